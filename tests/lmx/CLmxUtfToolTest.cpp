// CLmxUtfTool and its containers TLmxMemBuffer and CLmxSimpleString.
#include "CLmxUtfTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "Utf8Cases.h"

using KrLmx::CLmxSimpleString;
using KrLmx::CLmxUtfTool;
using KrLmx::TLmxMemBuffer;

namespace {

// Returns the message of the expected exception type, or a marker text if nothing was thrown, so
// one comparison checks both type and wording. An exception of another type is not caught and
// fails the test.
template <typename Exception, typename Call>
std::string thrownText(Call inCall) {
    try {
        inCall();
    } catch (const Exception& e) {
        return e.what();
    }
    return "<nothing thrown>";
}

}  // namespace

TEST(CLmxUtfTool, ConvertsIllFormedInputToReplacementCharacters) {
    for (const Utf8Case& c : kUtf8Cases) {
        EXPECT_EQ(CLmxUtfTool::toUtf16(c.utf8), std::u16string(c.utf16));
        // This variant hands out a buffer that the caller must release with destroy(). It is read
        // below without a length, so it has to end in a NUL.
        TLmxMemBuffer<char16_t>* buffer = CLmxUtfTool::_toUtf16(c.utf8);
        EXPECT_EQ(std::u16string(buffer->getBuffer()), std::u16string(c.utf16));
        buffer->destroy();
    }
    for (const Utf16Case& c : kUtf16Cases) EXPECT_STREQ(CLmxUtfTool::toUtf8(c.utf16).getString(), c.utf8);
}

TEST(CLmxUtfTool, EmptyTextsGiveEmptyTexts) {
    EXPECT_EQ(CLmxUtfTool::toUtf16(""), u"");
    TLmxMemBuffer<char16_t>* buffer = CLmxUtfTool::_toUtf16("");
    EXPECT_EQ(buffer->getBuffer()[0], u'\0');
    buffer->destroy();
    const CLmxSimpleString empty = CLmxUtfTool::toUtf8(u"");
    // An empty text is a real string here, unlike the null of a default-constructed one.
    // EXPECT_STREQ tells the two apart as well.
    ASSERT_NE(empty.getString(), nullptr);
    EXPECT_STREQ(empty.getString(), "");
}

TEST(CLmxUtfTool, NullTextsAreInvalidArguments) {
    EXPECT_EQ(thrownText<std::invalid_argument>([] { CLmxUtfTool::toUtf16(nullptr); }),
              "CLmxUtfTool::toUtf16 - inUtf8 is NULL");
    // Both variants report the same text, without the leading underscore.
    EXPECT_EQ(thrownText<std::invalid_argument>([] { CLmxUtfTool::_toUtf16(nullptr); }),
              "CLmxUtfTool::toUtf16 - inUtf8 is NULL");
    EXPECT_EQ(thrownText<std::invalid_argument>([] { CLmxUtfTool::toUtf8(nullptr); }),
              "CLmxUtfTool::toUtf8 - inUtf16 is NULL");
}

TEST(TLmxMemBuffer, CopiesItsInitialDataOnly) {
    const char16_t units[] = {u'a', u'b', u'c'};
    TLmxMemBuffer<char16_t>* copy = new TLmxMemBuffer<char16_t>(3, units);
    // The source array has no terminator, so the length is passed explicitly.
    EXPECT_EQ(std::u16string(copy->getBuffer(), 3), u"abc");
    EXPECT_NE(copy->getBuffer(), units);
    copy->destroy();

    // A size of 0 without initial data is valid and still gives a non-null buffer.
    TLmxMemBuffer<char>* blank = new TLmxMemBuffer<char>(0, nullptr);
    EXPECT_NE(blank->getBuffer(), nullptr);
    blank->destroy();
}

TEST(CLmxSimpleString, OwnsADeepCopy) {
    const CLmxSimpleString none;
    EXPECT_EQ(none.getString(), nullptr);

    // The length 10 counts 5 characters, the embedded NUL and 4 more, so the std::string holds the
    // tail that the copy drops.
    CLmxSimpleString text(std::string("model\0tail", 10));
    EXPECT_STREQ(text.getString(), "model");  // up to the first NUL

    CLmxSimpleString copy(text);
    EXPECT_STREQ(copy.getString(), "model");
    EXPECT_NE(copy.getString(), text.getString());

    // Initialising with null keeps the current text, whereas assigning a string that holds null,
    // as below, clears it.
    text.InitWith(nullptr);
    EXPECT_STREQ(text.getString(), "model");
    text.InitWith("view");
    EXPECT_STREQ(text.getString(), "view");
    // The earlier copy keeps its text although its source has been given a new one.
    EXPECT_STREQ(copy.getString(), "model");

    copy = text;
    EXPECT_STREQ(copy.getString(), "view");
    copy = none;
    EXPECT_EQ(copy.getString(), nullptr);

    // Only the destination is checked, so nothing is promised about the source after the move.
    CLmxSimpleString moved(std::move(text));
    EXPECT_STREQ(moved.getString(), "view");
}
