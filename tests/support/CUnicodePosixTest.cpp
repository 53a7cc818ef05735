// CUnicode on POSIX: the stand-in code pages (0 is UTF-8 here) and no short names.
#include "CUnicode.h"

#include <gtest/gtest.h>

#include <string>

using Korvane::CUnicode;

// Runs CUnicode's code page conversions in both directions over tables of short texts, then its
// system and short name variants, which behave as page 0, here UTF-8. Ill-formed input is
// replaced, and an unknown page gives an empty string instead of an exception.
TEST(CUnicode, ConvertsCodePages) {
    struct Case {
        int codePage;
        const char* bytes;
        const char* utf8;
    };
    const Case cases[] = {
        {0, "caf\xc3\xa9", "caf\xc3\xa9"},
        {0, "a\xff", "a\xef\xbf\xbd"},
        {65001, "\xe2\x82\xac", "\xe2\x82\xac"},
        {1252, "\x80 caf\xe9", "\xe2\x82\xac caf\xc3\xa9"},
        {28591, "caf\xe9\x80", "caf\xc3\xa9\xc2\x80"},
        {20127, "cafe\xe9", "cafe\xef\xbf\xbd"},
        {437, "cafe", ""},  // unknown: fails as a failed conversion does
        {-1, "cafe", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CUnicode::CodeToUTF8(c.bytes, c.codePage), c.utf8) << c.codePage;

    // The fields swap roles here: bytes holds the UTF-8 input and utf8 the expected text in the
    // code page. U+0100 and U+1F600 take six bytes of input but give one question mark each.
    const Case back[] = {
        {0, "caf\xc3\xa9", "caf\xc3\xa9"},
        {0, "a\xff", "a\xef\xbf\xbd"},
        {1252, "\xe2\x82\xac caf\xc3\xa9", "\x80 caf\xe9"},
        {1252, "\xc4\x80\xf0\x9f\x98\x80", "??"},
        {28591, "caf\xc3\xa9\xe2\x82\xac", "caf\xe9?"},
        {20127, "caf\xc3\xa9", "caf?"},
        {437, "cafe", ""},
    };
    for (const Case& c : back) EXPECT_EQ(CUnicode::UTF8ToCode(c.bytes, c.codePage), c.utf8) << c.codePage;

    EXPECT_EQ(CUnicode::SystemToUTF8("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(CUnicode::UTF8ToSystem("x\xc3"), "x\xef\xbf\xbd");
}

TEST(CUnicode, ShortNamesFallBackToTheSystemCodePage) {
    EXPECT_EQ(CUnicode::UTF8ToShortName("/tmp/Long Folder Name/caf\xc3\xa9.lmx"), "/tmp/Long Folder Name/caf\xc3\xa9.lmx");
    // Even the fallback converts: the stray byte comes out as U+FFFD.
    EXPECT_EQ(CUnicode::UTF8ToShortName("a\xff"), "a\xef\xbf\xbd");
}
