// See OsCodePage.h: the stand-ins for a few numbered pages.
#include "OsCodePage.h"

#include <climits>
#include <cstddef>

#include "OsLastError.h"
#include "OsUtf8Codec.h"

namespace LmxOs {

namespace {

// Windows Latin-1, bytes 0x80 to 0x9F; the rest of the page is ISO 8859-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char kUnmappable = '?';

bool isUtf8Page(int inCodePage) { return inCodePage == kCodePageSystem || inCodePage == kCodePageUtf8; }

// Bytes below 0x80 are the same in all three single-byte pages, so only the upper half depends on
// the page. For example, 0x80 reads as U+20AC in 1252 (table index 0) but as U+0080 in 28591.
char16_t singleByteToUnit(int inCodePage, unsigned char inByte) {
    if (inByte < 0x80) return inByte;
    if (inCodePage == kCodePageUsAscii) return 0xFFFD;
    if (inCodePage == kCodePageWindowsLatin1 && inByte < 0xA0) return kWindows1252High[inByte - 0x80];
    return inByte;
}

char codePointToSingleByte(int inCodePage, char32_t inCodePoint) {
    if (inCodePoint < 0x80) return static_cast<char>(inCodePoint);
    // US-ASCII goes straight to the question mark, as does a code point above 0xFF in 28591. Only
    // 1252 has bytes for some code points above 0xFF, so its table is searched backwards: U+20AC
    // is found at index 0 and becomes byte 0x80.
    if (inCodePage == kCodePageUsAscii || inCodePoint > 0xFF) {
        if (inCodePage == kCodePageWindowsLatin1) {
            for (int i = 0; i < 32; ++i)
                if (kWindows1252High[i] == inCodePoint) return static_cast<char>(0x80 + i);
        }
        return kUnmappable;
    }
    // A code point in this range keeps its value only if the table maps that byte to itself:
    // U+0081 becomes 0x81, but U+0080 becomes a question mark because byte 0x80 means U+20AC.
    if (inCodePage == kCodePageWindowsLatin1 && inCodePoint < 0xA0) {
        // Only the five undefined bytes map to themselves.
        return kWindows1252High[inCodePoint - 0x80] == inCodePoint ? static_cast<char>(inCodePoint) : kUnmappable;
    }
    return static_cast<char>(inCodePoint);
}

/** Shared argument checks; false (last error set) when the call cannot go ahead. */
bool checkArguments(int inCodePage, const void* inText, int inLength, const void* outText, int inCapacity) {
    if (!isCodePageKnown(inCodePage) || inText == nullptr || inLength < 1 || inCapacity < 0 ||
        (inCapacity > 0 && outText == nullptr)) {
        setLastError(kErrorInvalidParameter);
        return false;
    }
    return true;
}

/** Turns a codec count into the int result of a conversion call. */
int finish(size_t inCount) {
    // Tested before the range check, so that the codec's marker is never taken for a real count.
    if (inCount == kCodecTooSmall) {
        setLastError(kErrorInsufficientBuffer);
        return 0;
    }
    if (inCount > static_cast<size_t>(INT_MAX)) {
        setLastError(kErrorOverflow);
        return 0;
    }
    return static_cast<int>(inCount);
}

}  // namespace

bool isCodePageKnown(int inCodePage) {
    return isUtf8Page(inCodePage) || inCodePage == kCodePageWindowsLatin1 || inCodePage == kCodePageIsoLatin1 ||
           inCodePage == kCodePageUsAscii;
}

int multiByteToWide(int inCodePage, unsigned inFlags, const char* inText, int inLength, char16_t* outText,
                    int inCapacity) {
    if (!checkArguments(inCodePage, inText, inLength, outText, inCapacity)) return 0;
    if ((inFlags & ~kMultiBytePrecomposed) != 0) {
        setLastError(kErrorInvalidFlags);
        return 0;
    }
    // A null out marks a size query from here on, even if the caller passed a buffer along with
    // capacity 0.
    char16_t* out = inCapacity == 0 ? nullptr : outText;
    const auto length = static_cast<size_t>(inLength);
    if (isUtf8Page(inCodePage)) return finish(utf8ToUtf16(inText, length, out, static_cast<size_t>(inCapacity)));

    // One unit per byte.
    if (out == nullptr) return inLength;
    // Checked before the loop, so a buffer that is too small is left untouched.
    if (inCapacity < inLength) {
        setLastError(kErrorInsufficientBuffer);
        return 0;
    }
    for (size_t i = 0; i < length; ++i) out[i] = singleByteToUnit(inCodePage, static_cast<unsigned char>(inText[i]));
    return inLength;
}

int wideToMultiByte(int inCodePage, unsigned inFlags, const char16_t* inText, int inLength, char* outText,
                    int inCapacity) {
    if (!checkArguments(inCodePage, inText, inLength, outText, inCapacity)) return 0;
    if (inFlags != 0) {
        setLastError(kErrorInvalidFlags);
        return 0;
    }
    char* out = inCapacity == 0 ? nullptr : outText;
    const auto length = static_cast<size_t>(inLength);
    // The result can outgrow the int range although the input length fits: 800,000,000 units of
    // U+20AC need three bytes each, 2,400,000,000 in all, which finish reports as an overflow.
    if (isUtf8Page(inCodePage)) return finish(utf16ToUtf8(inText, length, out, static_cast<size_t>(inCapacity)));

    // One byte per code point.
    const char16_t* p = inText;
    const char16_t* end = p + length;
    size_t count = 0;
    while (p != end) {
        char32_t codePoint = 0;
        // A surrogate pair advances p by two units but yields one byte: 0x0041 0xD83D 0xDE00 gives
        // "A?", a count of 2.
        p += utf16DecodeOne(p, end, codePoint);
        if (out != nullptr) {
            // Reached only while a code point is still left, so a result that fills the buffer
            // exactly succeeds. On failure the bytes already written stay in outText.
            if (count == static_cast<size_t>(inCapacity)) return finish(kCodecTooSmall);
            out[count] = codePointToSingleByte(inCodePage, codePoint);
        }
        ++count;
    }
    return finish(count);
}

}  // namespace LmxOs
