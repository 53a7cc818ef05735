// CUnicode: UTF-8 / UTF-16 against Python's "replace" decoding, code pages, validation.
#include "CUnicode.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Utf8Cases.h"

using Korvane::CUnicode;

namespace {

// Checks CUnicode's conversions between UTF-8, UTF-16 and code pages against shared case tables,
// every scalar value but U+0000, and empty and null texts. Validation is tested apart, since it
// follows a looser rule than decoding. hex renders the input of a failed case as byte pairs, so
// that ill-formed text stays readable in the message.
std::string hex(std::string_view inBytes) {
    std::string out;
    char digits[4];
    // Reading each char as unsigned keeps e9 from widening to ffffffe9, which would be cut to
    // "fff". The four-byte buffer holds two digits, a space and the terminator.
    for (const unsigned char b : inBytes) {
        std::snprintf(digits, sizeof digits, "%02x ", b);
        out += digits;
    }
    return out;
}

}  // namespace

TEST(CUnicode, DecodesIllFormedUtf8AsPythonDoes) {
    for (const Utf8Case& c : kUtf8Cases) {
        EXPECT_EQ(CUnicode::UTF8ToUTF16(c.utf8), std::u16string(c.utf16)) << hex(c.utf8);
        // This variant returns a bare array that the caller must release with delete[], hence the
        // array form of unique_ptr.
        const std::unique_ptr<char16_t[]> array(CUnicode::_UTF8ToUTF16_(c.utf8));
        EXPECT_EQ(std::u16string(array.get()), std::u16string(c.utf16)) << hex(c.utf8);
    }
}

// The UTF-8 code page goes through our codec everywhere, the precomposed flag of CodeToUTF8 included.
TEST(CUnicode, Utf8CodePageDecodesAsPythonDoes) {
    for (const Utf8Case& c : kUtf8Cases) {
        // The expected text is the case's UTF-16 encoded again, so this check relies on
        // UTF16ToUTF8 being right.
        EXPECT_EQ(CUnicode::CodeToUTF8(c.utf8, 65001), CUnicode::UTF16ToUTF8(c.utf16)) << hex(c.utf8);
        EXPECT_EQ(CUnicode::UTF8ToCode(c.utf8, 65001), CUnicode::UTF16ToUTF8(c.utf16)) << hex(c.utf8);
    }
}

TEST(CUnicode, EncodesUnpairedSurrogatesAsPythonDoes) {
    for (const Utf16Case& c : kUtf16Cases) {
        EXPECT_EQ(CUnicode::UTF16ToUTF8(c.utf16), c.utf8) << hex(c.utf8);
        EXPECT_EQ(CUnicode::_UTF16ToUTF8_(c.utf16), c.utf8) << hex(c.utf8);
    }
}

TEST(CUnicode, RoundTripsEveryScalarValue) {
    std::u16string all;
    // Starts at 1 because the text is passed as a terminated string, which U+0000 would end early.
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values; alone they would come back as U+FFFD and break the
        // round trip.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (c < 0x10000) {
            all += static_cast<char16_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give D83D and the lower
            // ten, 0x200, give DE00.
            all += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            all += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    const std::string utf8 = CUnicode::UTF16ToUTF8(all.c_str());
    EXPECT_TRUE(CUnicode::UTF8Validate(utf8.c_str()));
    EXPECT_EQ(CUnicode::UTF8ToUTF16(utf8.c_str()), all);
}

TEST(CUnicode, EmptyTextsStayEmpty) {
    EXPECT_EQ(CUnicode::UTF8ToUTF16(""), u"");
    EXPECT_EQ(CUnicode::UTF16ToUTF8(u""), "");
    const std::unique_ptr<char16_t[]> array(CUnicode::_UTF8ToUTF16_(""));
    // Empty input still yields an allocated array, holding just the terminator.
    EXPECT_EQ(array[0], u'\0');
    EXPECT_EQ(CUnicode::CodeToUTF8("", 1252), "");
    EXPECT_EQ(CUnicode::UTF8ToCode("", 1252), "");
    EXPECT_EQ(CUnicode::UTF8MakeValid(""), "");
    EXPECT_TRUE(CUnicode::UTF8Validate(""));
}

TEST(CUnicode, NullTextsAreInvalidArguments) {
    EXPECT_THROW(CUnicode::UTF16ToUTF8(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::_UTF16ToUTF8_(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::UTF8ToUTF16(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::_UTF8ToUTF16_(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::CodeToUTF8(nullptr, 0), std::invalid_argument);
    EXPECT_THROW(CUnicode::UTF8ToCode(nullptr, 0), std::invalid_argument);
    EXPECT_THROW(CUnicode::SystemToUTF8(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::UTF8ToSystem(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::UTF8Validate(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::UTF8MakeValid(nullptr), std::invalid_argument);
    EXPECT_THROW(CUnicode::UTF8ToShortName(nullptr), std::invalid_argument);
    // EXPECT_THROW checks only the type, so the call is repeated to read the message, which names
    // the function and its parameter.
    try {
        CUnicode::UTF16ToUTF8(nullptr);
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "CUnicode::UTF16ToUTF8 - inUtf16 is NULL");
    }
}

TEST(CUnicode, ValidatesByLeadingBitsOnly) {
    struct Case {
        const char* text;
        bool valid;
        const char* madeValid;
    };
    // The lead byte's high bits set the length: f8 announces five bytes and is accepted, while fe
    // announces none. UTF8MakeValid turns each run of bad bytes into one underscore, so ff fe
    // between two letters gives "a_b", but ff on both sides of a letter gives two.
    const Case cases[] = {
        {"plain text", true, "plain text"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a\xff\xfe" "b", false, "a_b"},
        {"a\xc3", false, "a_"},
        {"\xf8\x88\x80\x80\x80", true, "\xf8\x88\x80\x80\x80"},              // 5 bytes: allowed by the rule
        {"\xfc\x84\x80\x80\x80\x80", true, "\xfc\x84\x80\x80\x80\x80"},      // 6 bytes
        {"\xc0\x80", true, "\xc0\x80"},                                      // overlong: not checked
        {"\xed\xa0\x80", true, "\xed\xa0\x80"},                              // surrogate: not checked
        {"\xfe", false, "_"},
        {"\x80", false, "_"},
        {"x\xe2\x82y", false, "x_y"},               // a cut sequence is one run
        {"\xc3\xa9\x80\xc3\xa9", false, "\xc3\xa9_\xc3\xa9"},
        {"\xff" "a\xff", false, "_a_"},              // a copied character ends the run
        {"_\xff", false, "__"},                      // a literal "_" is no replacement
        {"\xe2\x82\xac\xe2\x82", false, "\xe2\x82\xac_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CUnicode::UTF8Validate(c.text), c.valid) << hex(c.text);
        // Valid text must come back unchanged, including the overlong and surrogate forms that the
        // rule lets through.
        EXPECT_EQ(CUnicode::UTF8MakeValid(c.text), c.madeValid) << hex(c.text);
    }
}
