// The POSIX stand-ins: errno and its English text, no short names, the few numbered code pages.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <string>

#include "OsCodePage.h"
#include "OsLastError.h"
#include "OsShortPath.h"

// Pins down what the LmxOs functions do on POSIX: errors travel through errno, short names fail,
// and a fixed set of code pages converts both ways. The conversion tests walk a table and call
// twice, first with a null output to learn the size, then with a buffer of exactly that size.
// errno is shared by the tests, so those that expect a failure code clear it before the call.
TEST(OsLastError, IsTheThreadsErrno) {
    LmxOs::setLastError(EACCES);
    EXPECT_EQ(errno, EACCES);
    errno = ENOENT;
    EXPECT_EQ(LmxOs::lastError(), ENOENT);
}

TEST(OsLastError, SystemTextIsUntranslatedAndAbsentForUnknownCodes) {
    char text[64];
    EXPECT_EQ(LmxOs::systemErrorText(ENOENT, text, sizeof text), std::string("No such file or directory").size());
    EXPECT_STREQ(text, "No such file or directory");

    for (const int unknown : {4242, -1, INT_MAX, INT_MIN}) {
        // The buffer still holds text from the call before, so a marker is planted: an empty
        // string afterwards proves that the function wrote a terminator even though it returned 0.
        text[0] = 'x';
        EXPECT_EQ(LmxOs::systemErrorText(unknown, text, sizeof text), 0u) << unknown;
        EXPECT_STREQ(text, "") << unknown;
    }
    // A text that does not fit with its terminator is no text, as with the platform call.
    char small[25];
    EXPECT_EQ(LmxOs::systemErrorText(ENOENT, small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(LmxOs::systemErrorText(ENOENT, nullptr, 0), 0u);
}

TEST(OsShortPath, AlwaysFails) {
    // Starts with text so that the last check shows the failing call emptied the buffer.
    char16_t buffer[16] = u"junk";
    errno = 0;
    EXPECT_EQ(LmxOs::shortPathName(u"/tmp/some file.lmx", buffer, 16), 0u);
    EXPECT_EQ(errno, ENOTSUP);
    EXPECT_EQ(buffer[0], u'\0');
}

TEST(OsCodePage, DecodesEachKnownPage) {
    struct Case {
        int codePage;
        std::string bytes;
        std::u16string units;
    };
    // In 1252 the bytes 81, 8d, 8f, 90 and 9d become the control characters of the same value,
    // while 80 is the euro sign. 20127 has nothing above 7f, so 80 and ff each become U+FFFD.
    const Case cases[] = {
        {0, "\xc3\xa9\xff", u"\x00e9\xfffd"},
        {65001, "\xe2\x82\xac", u"\x20ac"},
        {1252, "\x80\x81\x8d\x8f\x90\x9d\x9f\xa0\xe9\xff", u"\x20ac\x0081\x008d\x008f\x0090\x009d\x0178\x00a0\x00e9\x00ff"},
        {28591, "\x80\x9f\xe9\xff", u"\x0080\x009f\x00e9\x00ff"},
        {20127, "A\x7f\x80\xff", u"A\x007f\xfffd\xfffd"},
    };
    for (const Case& c : cases) {
        const int length = static_cast<int>(c.bytes.size());
        // The size is asked with the precomposed flag and the conversion runs without it, so the
        // two must agree. A mismatch has to stop the test, because the size goes on to allocate
        // the output.
        const int size = LmxOs::multiByteToWide(c.codePage, LmxOs::kMultiBytePrecomposed, c.bytes.data(), length,
                                                nullptr, 0);
        ASSERT_EQ(size, static_cast<int>(c.units.size())) << c.codePage;
        std::u16string out(static_cast<size_t>(size), u'\0');
        EXPECT_EQ(LmxOs::multiByteToWide(c.codePage, 0, c.bytes.data(), length, out.data(), size), size);
        EXPECT_EQ(out, c.units) << c.codePage;
    }
}

TEST(OsCodePage, EncodesEachKnownPageWithQuestionMarksForTheUnmappable) {
    struct Case {
        int codePage;
        std::u16string units;
        std::string bytes;
    };
    // U+0080 has no place in 1252, where byte 80 is the euro sign, so it becomes a question mark
    // although U+0081 maps to 81. The UTF-8 pages write U+FFFD for a lone surrogate instead of a
    // question mark.
    const Case cases[] = {
        {0, u"\x00e9\xd800", "\xc3\xa9\xef\xbf\xbd"},
        {65001, u"\xd83d\xde00", "\xf0\x9f\x98\x80"},
        {1252, u"\x20ac\x0081\x0080\x00e9\x0178\x0100", "\x80\x81?\xe9\x9f?"},
        {1252, u"\xd83d\xde00\xdc00", "??"},  // a character above U+FFFF counts once
        {28591, u"\x00ff\x0100\x20ac", "\xff??"},
        {20127, u"A\x007f\x0080\x00e9", "A\x7f??"},
    };
    for (const Case& c : cases) {
        const int length = static_cast<int>(c.units.size());
        const int size = LmxOs::wideToMultiByte(c.codePage, 0, c.units.data(), length, nullptr, 0);
        ASSERT_EQ(size, static_cast<int>(c.bytes.size())) << c.codePage;
        std::string out(static_cast<size_t>(size), '\0');
        EXPECT_EQ(LmxOs::wideToMultiByte(c.codePage, 0, c.units.data(), length, out.data(), size), size);
        EXPECT_EQ(out, c.bytes) << c.codePage;
    }
}

// The shared cases (OsTest.cpp) hold on both platforms; these fail only here, where the pages are
// our own tables and no flag but the precomposed one is taken.
TEST(OsCodePage, FailsAsThePlatformCallDoes) {
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    // Each call is a size query with valid text, so only the page number or the flag can make it
    // fail.
    const Case cases[] = {
        {"unknown page", [] { return LmxOs::multiByteToWide(437, 0, "A", 1, nullptr, 0); }},
        {"unknown page back", [] { return LmxOs::wideToMultiByte(932, 0, u"A", 1, nullptr, 0); }},
        {"unknown flag", [] { return LmxOs::multiByteToWide(65001, 8, "A", 1, nullptr, 0); }},
        {"flag on the way back", [] { return LmxOs::wideToMultiByte(65001, 1, u"A", 1, nullptr, 0); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or EINVAL left by the previous one would satisfy the check.
        errno = 0;
        EXPECT_EQ(c.call(), 0) << c.name;
        EXPECT_EQ(errno, EINVAL) << c.name;
    }
    EXPECT_FALSE(LmxOs::isCodePageKnown(437));
}
