// The boundary's mapping from what a body throws to a status and a kept text (and, for a file
// failure, the kept file and reason).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "LmxAbiGuard.h"
#include "LmxFileError.h"

namespace {

// One row of the table: a body to run under `guard`, the status it must give and the exact text
// `LastError` must hold afterwards.
struct GuardCase {
    const char* name;
    std::function<void()> body;
    int status;
    std::string text;
};

TEST(LmxAbiGuard, EachKindOfFailureGivesItsStatusAndKeepsItsText) {
    // Several rows pin the order in which types are told apart. `range_error` and `overflow_error`
    // both derive from `runtime_error`, yet one shares its status 1 and the other has its own 2,
    // so the derived type must be recognised before its base. Likewise `length_error` is a
    // `logic_error` as `invalid_argument` is, but gives 5 and not 3.
    const GuardCase cases[] = {
        {"success", [] {}, 0, ""},
        {"runtime_error", [] { throw std::runtime_error("Can't create layer"); }, 1, "Can't create layer"},
        {"range_error is a runtime_error", [] { throw std::range_error("range"); }, 1, "range"},
        {"overflow_error before runtime_error",
         [] { throw std::overflow_error("kr_matrix44<Type>::invert() - Matrix cannot be inverted"); }, 2,
         "kr_matrix44<Type>::invert() - Matrix cannot be inverted"},
        {"invalid_argument", [] { throw std::invalid_argument("CLmxUtfTool::toUtf16 - inUtf8 is NULL"); }, 3,
         "CLmxUtfTool::toUtf16 - inUtf8 is NULL"},
        {"bad_alloc", [] { throw std::bad_alloc(); }, 4, std::bad_alloc().what()},
        {"bad_array_new_length is a bad_alloc", [] { throw std::bad_array_new_length(); }, 4,
         std::bad_array_new_length().what()},
        {"other logic_error", [] { throw std::length_error("too long"); }, 5, "too long"},
        {"not a std::exception", [] { throw 42; }, 5, "unknown exception (not derived from std::exception)"},
        {"null argument", [] { throw LmxAbi::NullArgument("lmx_exporter_end_mesh - e is NULL"); }, 6,
         "lmx_exporter_end_mesh - e is NULL"},
        {"empty text", [] { throw std::runtime_error(""); }, 1, ""},
        {"non-ASCII text", [] { throw std::runtime_error("Datei \xC3\xBC"); }, 1, "Datei \xC3\xBC"},
    };
    // The rows run in order on the same kept failure, so text left over from the row before would
    // show. The "empty text" row follows one with a text for that reason.
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LmxAbi::guard(c.body), c.status);
        EXPECT_EQ(std::string(LmxAbi::LastError::text()), c.text);
        // None of them names a file.
        EXPECT_STREQ(LmxAbi::LastError::path(), "");
        EXPECT_STREQ(LmxAbi::LastError::reason(), "");
    }
}

TEST(LmxAbiGuard, AFileFailureIsARuntimeErrorThatKeepsItsFileAndReason) {
    const std::string text =
        "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: 2";
    const std::string path = "/no/such/folder/Gr\xC3\xBCn.lmx";
    // The status is the 1 of any plain `runtime_error`; a caller tells a file failure by the path
    // that comes with it.
    EXPECT_EQ(LmxAbi::guard([&] { throw LmxFileError(text, path, "No such file or directory"); }), 1);
    EXPECT_EQ(std::string(LmxAbi::LastError::text()), text);
    EXPECT_EQ(std::string(LmxAbi::LastError::path()), path);
    EXPECT_STREQ(LmxAbi::LastError::reason(), "No such file or directory");

    // Each failure replaces the last one whole: one that names no file leaves neither, and a
    // success clears all three.
    EXPECT_EQ(LmxAbi::guard([&] { throw LmxFileError(text, path, "Is a directory"); }), 1);
    EXPECT_STREQ(LmxAbi::LastError::reason(), "Is a directory");
    EXPECT_EQ(LmxAbi::guard([] { throw std::runtime_error("Can't create layer"); }), 1);
    EXPECT_STREQ(LmxAbi::LastError::text(), "Can't create layer");
    EXPECT_STREQ(LmxAbi::LastError::path(), "");
    EXPECT_STREQ(LmxAbi::LastError::reason(), "");
    // The step before left the path empty, so the path seen here comes from this throw and is kept
    // even without a reason.
    EXPECT_EQ(LmxAbi::guard([&] { throw LmxFileError(text, path, ""); }), 1);
    EXPECT_EQ(std::string(LmxAbi::LastError::path()), path);
    EXPECT_STREQ(LmxAbi::LastError::reason(), "");
    // A path is still held from the failure just above, so finding it empty below shows that
    // success clears it.
    EXPECT_EQ(LmxAbi::guard([] {}), 0);
    EXPECT_STREQ(LmxAbi::LastError::text(), "");
    EXPECT_STREQ(LmxAbi::LastError::path(), "");
    EXPECT_STREQ(LmxAbi::LastError::reason(), "");
}

TEST(LmxAbiGuard, ASuccessClearsTheLastFailure) {
    EXPECT_EQ(LmxAbi::guard([] { throw std::runtime_error("first"); }), 1);
    EXPECT_STREQ(LmxAbi::LastError::text(), "first");
    EXPECT_EQ(LmxAbi::guard([] {}), 0);
    EXPECT_STREQ(LmxAbi::LastError::text(), "");
}

TEST(LmxAbiGuard, LongTextsAreKeptWhole) {
    // A text copied into a small fixed buffer would be cut; comparing as `std::string` checks the
    // length as well as the characters.
    const std::string longText(100000, 'x');
    EXPECT_EQ(LmxAbi::guard([&] { throw std::runtime_error(longText); }), 1);
    EXPECT_EQ(std::string(LmxAbi::LastError::text()), longText);
}

}  // namespace
