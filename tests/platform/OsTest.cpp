// The OS layer's rules that hold on every platform: the last error of the thread, the system text's
// absence and fit, the heap check, and the UTF-8 code page through our own codec.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "OsCodePage.h"
#include "OsHeap.h"
#include "OsLastError.h"

namespace {
// A customer-defined code on Windows, far beyond errno values elsewhere: no text anywhere.
constexpr int kCodeWithoutText = 0x2000FFFF;
}  // namespace

TEST(OsLastError, ReadsWhatWasSet) {
    LmxOs::setLastError(LmxOs::kErrorInvalidParameter);
    EXPECT_EQ(LmxOs::lastError(), LmxOs::kErrorInvalidParameter);
    LmxOs::setLastError(LmxOs::kErrorFileNotFound);
    EXPECT_EQ(LmxOs::lastError(), LmxOs::kErrorFileNotFound);
}

TEST(OsLastError, SystemTextFitsWithItsTerminatorOrIsAbsent) {
    char text[1024];
    const size_t length = LmxOs::systemErrorText(LmxOs::kErrorFileNotFound, text, sizeof text);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(text), length);

    // A text that does not fit with its terminator is no text, as with the platform call.
    std::string small(length, 'x');
    EXPECT_EQ(LmxOs::systemErrorText(LmxOs::kErrorFileNotFound, small.data(), small.size()), 0u);
    EXPECT_STREQ(small.c_str(), "");
    EXPECT_EQ(LmxOs::systemErrorText(LmxOs::kErrorFileNotFound, nullptr, 0), 0u);

    text[0] = 'x';
    EXPECT_EQ(LmxOs::systemErrorText(kCodeWithoutText, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
}

TEST(OsHeap, ValidUnlessATestForcesCorruption) {
    EXPECT_TRUE(LmxOs::heapValidate());
    LmxOs::forceHeapCorruptedForTesting(true);
    EXPECT_FALSE(LmxOs::heapValidate());
    LmxOs::forceHeapCorruptedForTesting(false);
    EXPECT_TRUE(LmxOs::heapValidate());
}

TEST(OsCodePage, Utf8ReplacesEachMaximalIllFormedSubpart) {
    struct Case {
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        {"\xe2\x82\xac", u"\x20ac"},
        {"\xc3\xa9\xff", u"\x00e9\xfffd"},
        {"\xed\xa0\x80", u"\xfffd\xfffd\xfffd"},            // an encoded surrogate: three subparts
        {"\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd\xfffd"},  // above U+10FFFF
        {"\xf0\x9f\x98", u"\xfffd"},                        // a cut sequence is one subpart
        {"\xf0\x9f\x98\x80", u"\xd83d\xde00"},
        {"\xe0\x80\x80", u"\xfffd\xfffd\xfffd"},            // overlong: no byte starts a longer subpart
    };
    // The precomposed flag has nothing to compose in UTF-8 and changes nothing.
    for (const unsigned flags : {0u, LmxOs::kMultiBytePrecomposed}) {
        for (const Case& c : cases) {
            const int length = static_cast<int>(c.bytes.size());
            const int size = LmxOs::multiByteToWide(LmxOs::kCodePageUtf8, flags, c.bytes.data(), length, nullptr, 0);
            ASSERT_EQ(size, static_cast<int>(c.units.size())) << flags;
            std::u16string out(static_cast<size_t>(size), u'\0');
            EXPECT_EQ(LmxOs::multiByteToWide(LmxOs::kCodePageUtf8, flags, c.bytes.data(), length, out.data(), size),
                      size);
            EXPECT_EQ(out, c.units) << flags;
        }
    }
    // An unpaired surrogate on the way back.
    const std::u16string units = u"a\xd800" u"b\xdc00";
    char bytes[16];
    const int count = LmxOs::wideToMultiByte(LmxOs::kCodePageUtf8, 0, units.data(), 4, bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(count)), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}

TEST(OsCodePage, FailsWithTheLastErrorSet) {
    char16_t units[8];
    char bytes[8];
    struct Case {
        const char* name;
        std::function<int()> call;
        int error;
    };
    const int invalid = LmxOs::kErrorInvalidParameter;
    const int tooSmall = LmxOs::kErrorInsufficientBuffer;
    const Case cases[] = {
        {"unknown page", [] { return LmxOs::multiByteToWide(12345, 0, "A", 1, nullptr, 0); }, invalid},
        {"unknown page back", [] { return LmxOs::wideToMultiByte(12345, 0, u"A", 1, nullptr, 0); }, invalid},
        {"empty input", [] { return LmxOs::multiByteToWide(65001, 0, "", 0, nullptr, 0); }, invalid},
        {"negative length", [] { return LmxOs::wideToMultiByte(65001, 0, u"A", -1, nullptr, 0); }, invalid},
        {"null input", [] { return LmxOs::multiByteToWide(1252, 0, nullptr, 1, nullptr, 0); }, invalid},
        {"null output", [] { return LmxOs::multiByteToWide(65001, 0, "A", 1, nullptr, 4); }, invalid},
        {"negative capacity", [&] { return LmxOs::multiByteToWide(65001, 0, "A", 1, units, -1); }, invalid},
        {"too small", [&] { return LmxOs::multiByteToWide(65001, 0, "\xf0\x9f\x98\x80", 4, units, 1); }, tooSmall},
        {"too small back", [&] { return LmxOs::wideToMultiByte(65001, 0, u"\x20ac", 1, bytes, 2); }, tooSmall},
        {"too small single byte", [&] { return LmxOs::multiByteToWide(1252, 0, "AB", 2, units, 1); }, tooSmall},
        {"too small single byte back", [&] { return LmxOs::wideToMultiByte(20127, 0, u"AB", 2, bytes, 1); },
         tooSmall},
    };
    for (const Case& c : cases) {
        LmxOs::setLastError(0);
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(LmxOs::lastError(), c.error) << c.name;
    }
    EXPECT_FALSE(LmxOs::isCodePageKnown(12345));
    EXPECT_TRUE(LmxOs::isCodePageKnown(20127));
}
