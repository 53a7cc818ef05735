// See CUnicode.h.
#include "CUnicode.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "OsCodePage.h"
#include "OsShortPath.h"
#include "OsTwoPassConversion.h"
#include "KrThrow.h"

namespace Korvane {

namespace {

constexpr uint32_t kShortPathCapacity = 4096;

void requireText(const void* inText, const char* inWhat) {
    if (inText == nullptr) throw std::invalid_argument(std::string("CUnicode::") + inWhat + " is NULL");
}

/** The length as the platform calls count it; longer texts cannot be converted at all. */
int platformLength(size_t inLength, const char* inOperation) {
    const int length = LmxOs::conversionLength(inLength);
    if (length < 0) throw std::runtime_error(std::string("CUnicode::") + inOperation + " - text too long");
    return length;
}

size_t unitLength(const char16_t* inText) {
    size_t length = 0;
    while (inText[length] != u'\0') ++length;
    return length;
}

/** Converts to a new UTF-16 array, terminated after the converted units (outCount of them). */
std::unique_ptr<char16_t[]> toWideArray(int inCodePage, unsigned inFlags, const char* inText, int inLength,
                                        int& outCount) {
    std::unique_ptr<char16_t[]> array;
    outCount = LmxOs::convertInTwoPasses(inCodePage, inFlags, inText, inLength, [&](int inRoom) {
        array.reset(new (std::nothrow) char16_t[static_cast<size_t>(inRoom)]);
        if (!array) KrThrow::SignalNULL(nullptr);
        return array.get();
    });
    return array;
}

/**
 * Converts to bytes through a new array. The text is taken by the count the conversion returns: a
 * code page may give U+0000, which a NUL search would cut at.
 */
std::string toBytes(int inCodePage, const char16_t* inText, int inLength) {
    std::unique_ptr<char[]> array;
    const int count = LmxOs::convertInTwoPasses(inCodePage, 0, inText, inLength, [&](int inRoom) {
        array.reset(new (std::nothrow) char[static_cast<size_t>(inRoom)]);
        if (!array) KrThrow::Signal(nullptr);
        return array.get();
    });
    return std::string(array.get(), static_cast<size_t>(count));
}

/** Leading 1 bits of a byte. */
int leadingOnes(unsigned char inByte) {
    int count = 0;
    while (count < 8 && (inByte & (0x80 >> count)) != 0) ++count;
    return count;
}

/** Bytes of the character at inText by UTF8Validate's rule, or 0 when it is not one. */
size_t validSequenceLength(const unsigned char* inText) {
    if (inText[0] < 0x80) return 1;
    const int ones = leadingOnes(inText[0]);
    if (ones < 2 || ones > 6) return 0;
    // The terminator is not of the form 10xxxxxx, so the walk stops at the end of the text.
    for (int i = 1; i < ones; ++i)
        if ((inText[i] & 0xC0) != 0x80) return 0;
    return static_cast<size_t>(ones);
}

}  // namespace

std::string CUnicode::UTF16ToUTF8(const char16_t* inUtf16) {
    requireText(inUtf16, "UTF16ToUTF8 - inUtf16");
    const int length = platformLength(unitLength(inUtf16), "UTF16ToUTF8");
    std::string array;
    const int count = LmxOs::convertInTwoPasses(LmxOs::kCodePageUtf8, 0, inUtf16, length, [&](int inRoom) {
        array.resize(static_cast<size_t>(inRoom));
        return array.data();
    });
    array.resize(static_cast<size_t>(count));
    return array;
}

std::string CUnicode::_UTF16ToUTF8_(const void* inUtf16) {
    requireText(inUtf16, "_UTF16ToUTF8_ - inUtf16");
    return UTF16ToUTF8(static_cast<const char16_t*>(inUtf16));
}

std::u16string CUnicode::UTF8ToUTF16(const char* inUtf8) {
    requireText(inUtf8, "UTF8ToUTF16 - inUtf8");
    std::unique_ptr<char16_t[]> array(_UTF8ToUTF16_(inUtf8));
    return std::u16string(array.get());
}

char16_t* CUnicode::_UTF8ToUTF16_(const char* inUtf8) {
    requireText(inUtf8, "_UTF8ToUTF16_ - inUtf8");
    const int length = platformLength(std::strlen(inUtf8), "_UTF8ToUTF16_");
    int count = 0;
    return toWideArray(LmxOs::kCodePageUtf8, 0, inUtf8, length, count).release();
}

std::string CUnicode::CodeToUTF8(const char* s, int codeValue) {
    requireText(s, "CodeToUTF8 - s");
    const int length = platformLength(std::strlen(s), "CodeToUTF8");
    int count = 0;
    const std::unique_ptr<char16_t[]> wide = toWideArray(codeValue, LmxOs::kMultiBytePrecomposed, s, length, count);
    return toBytes(LmxOs::kCodePageUtf8, wide.get(), count);
}

std::string CUnicode::UTF8ToCode(const char* u, int codeValue) {
    requireText(u, "UTF8ToCode - u");
    const int length = platformLength(std::strlen(u), "UTF8ToCode");
    int count = 0;
    const std::unique_ptr<char16_t[]> wide = toWideArray(LmxOs::kCodePageUtf8, 0, u, length, count);
    return toBytes(codeValue, wide.get(), count);
}

std::string CUnicode::SystemToUTF8(const char* system) {
    requireText(system, "SystemToUTF8 - system");
    return CodeToUTF8(system, LmxOs::kCodePageSystem);
}

std::string CUnicode::UTF8ToSystem(const char* utf8) {
    requireText(utf8, "UTF8ToSystem - utf8");
    return UTF8ToCode(utf8, LmxOs::kCodePageSystem);
}

bool CUnicode::UTF8Validate(const char* utf8) {
    requireText(utf8, "UTF8Validate - utf8");
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        const size_t length = validSequenceLength(p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

std::string CUnicode::UTF8MakeValid(const char* utf8) {
    requireText(utf8, "UTF8MakeValid - utf8");
    if (UTF8Validate(utf8)) return utf8;
    std::string result;
    bool inBadRun = false;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        const size_t length = validSequenceLength(p);
        if (length == 0) {
            if (!inBadRun) result += '_';
            inBadRun = true;
            ++p;
            continue;
        }
        result.append(reinterpret_cast<const char*>(p), length);
        inBadRun = false;
        p += length;
    }
    return result;
}

std::string CUnicode::UTF8ToShortName(const char* utf8) {
    requireText(utf8, "UTF8ToShortName - utf8");
    const std::u16string longPath = UTF8ToUTF16(utf8);
    const std::unique_ptr<char16_t[]> shortPath(new char16_t[kShortPathCapacity]);
    const uint32_t length = LmxOs::shortPathName(longPath.c_str(), shortPath.get(), kShortPathCapacity);
    // 0 is a failure; a length of the capacity or more is the size a short path that did not fit needs.
    if (length == 0 || length >= kShortPathCapacity) return UTF8ToSystem(utf8);
    std::string result;
    for (uint32_t i = 0; i < length && shortPath[i] != u'\0'; ++i)
        result += static_cast<char>(shortPath[i] & 0xFF);
    return result;
}

}  // namespace Korvane
