// KrThrow and XCAssert: the texts thrown, the cuts at 1023 and 2047 characters, the defaults.
#include "KrThrow.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

#include "OsHeap.h"
#include "OsLastError.h"
#include "XCAssert.h"

using Korvane::KrThrow;

namespace {

// Checks the exact text of the exceptions that KrThrow and XCAssert throw. Tables of ThrowCase
// pair a call with its expected text, and runtimeErrorText makes the call and returns what it
// caught for comparison. Two pieces of state lie outside the cases: the last error, which each
// case that depends on it sets itself, and the forced heap corruption, which HeapCorruption
// switches on and off.
struct ThrowCase {
    const char* name;
    std::function<void()> call;
    std::string text;
};

/** The what() of the std::runtime_error that inCall throws; fails the test when it throws nothing else. */
std::string runtimeErrorText(const std::function<void()>& inCall) {
    try {
        inCall();
    } catch (const std::runtime_error& e) {
        // Handlers often catch std::exception, so the text must be the same when read through the
        // base class.
        const std::exception& asBase = e;
        EXPECT_STREQ(asBase.what(), e.what());
        // Copied into the returned string before the exception object is destroyed.
        return e.what();
    } catch (...) {
        // ADD_FAILURE records the failure without stopping, so a placeholder is returned and the
        // remaining cases still run.
        ADD_FAILURE() << "threw something other than std::runtime_error";
        return "<other>";
    }
    ADD_FAILURE() << "threw nothing";
    return "<nothing>";
}

// Forces heapValidate to fail for as long as the object lives. The destructor undoes it even when
// an exception leaves the scope, so later tests find the heap valid again.
class HeapCorruption {
public:
    HeapCorruption() { LmxOs::forceHeapCorruptedForTesting(true); }
    ~HeapCorruption() { LmxOs::forceHeapCorruptedForTesting(false); }
};

}  // namespace

TEST(KrThrow, ThrowsTheTextOfEachOperation) {
    // A null message becomes "exception" in KrThrow but an empty text in XCAssert::Failed, and an
    // empty message stays empty. The extreme numbers check signedness: error codes print as
    // signed, down to -2147483648, and line numbers as unsigned, so 4294967295 does not turn into
    // -1.
    const ThrowCase cases[] = {
        {"Signal", [] { KrThrow::Signal("open"); }, "open"},
        {"Signal null", [] { KrThrow::Signal(nullptr); }, "exception"},
        {"Signal empty", [] { KrThrow::Signal(""); }, ""},
        {"Signale", [] { KrThrow::Signale(); }, "exception"},
        {"SignalFalse", [] { KrThrow::SignalFalse("x > 0"); }, "x > 0 (assertion failed)"},
        {"SignalFalse null", [] { KrThrow::SignalFalse(nullptr); }, "exception (assertion failed)"},
        {"SignalNULL", [] { KrThrow::SignalNULL("buffer"); }, "buffer (pointer is NULL)"},
        {"IfNULL null", [] { KrThrow::IfNULL(nullptr); }, "exception (pointer is NULL)"},
        {"SignalError", [] { KrThrow::SignalError(5, "open"); }, "open (error #5)"},
        {"SignalError negative null", [] { KrThrow::SignalError(-1, nullptr); }, "exception (error #-1)"},
        {"SignalError min", [] { KrThrow::SignalError(INT32_MIN, "x"); }, "x (error #-2147483648)"},
        {"FailedAssertion", [] { KrThrow::FailedAssertion("p != 0", "stream", 42); },
         "stream:42: failed assertion 'p != 0'"},
        {"FailedAssertion max line", [] { KrThrow::FailedAssertion("c", "f.cpp", 4294967295u); },
         "f.cpp:4294967295: failed assertion 'c'"},
        {"FailedAssertion nulls", [] { KrThrow::FailedAssertion(nullptr, nullptr, 1); },
         "exception:1: failed assertion 'exception'"},
        {"SignalFmt", [] { KrThrow::SignalFmt("%s has %d points", "mesh", 3); }, "mesh has 3 points"},
        {"SignalFmt null", [] { KrThrow::SignalFmt(static_cast<const char*>(nullptr)); }, "exception"},
        {"SignalFmt keeps percent literal", [] { KrThrow::SignalFmt("100%%"); }, "100%"},
        {"XCAssert::Failed", [] { XCAssert::Failed("Can't create layer"); }, "Can't create layer"},
        {"XCAssert::Failed null", [] { XCAssert::Failed(nullptr); }, ""},
        {"XCAssert::Ptr null", [] { XCAssert::Ptr(nullptr, "Can't create camera"); }, "Can't create camera"},
    };
    for (const ThrowCase& c : cases) EXPECT_EQ(runtimeErrorText(c.call), c.text) << c.name;
}

TEST(KrThrow, ChecksReturnWhenThereIsNothingToSignal) {
    // Zero on purpose: the checks look at the pointer, not at what it points to.
    int value = 0;
    EXPECT_NO_THROW(KrThrow::IfNULL(&value));
    EXPECT_NO_THROW(XCAssert::Ptr(&value, "never"));
    EXPECT_NO_THROW(KrThrow::IfHeapCorrupted("intact"));
    EXPECT_NO_THROW(KrThrow::IfHeapCorrupted(nullptr));
}

TEST(KrThrow, IfHeapCorruptedSignalsAHeapThatFailsValidation) {
    // Must stay in scope for both checks. With a null message the parentheses are dropped too,
    // unlike the other operations, which put "exception" in its place.
    HeapCorruption corrupted;
    EXPECT_EQ(runtimeErrorText([] { KrThrow::IfHeapCorrupted("after export"); }), "Heap corrupted (after export)");
    EXPECT_EQ(runtimeErrorText([] { KrThrow::IfHeapCorrupted(nullptr); }), "Heap corrupted");
}

TEST(KrThrow, CutsPatternTextsAt1023AndFormattedTextsAt2047) {
    const std::string message2000(2000, 'm');
    const std::string message3000(3000, 'm');
    // Appended suffixes count towards the limit of 1023: 1010 characters leave 13, just enough for
    // " (pointer is ". FailedAssertion follows the formatted limit of 2047 instead; its opening
    // "f:1: failed assertion '" takes 23, so 2024 characters of the condition remain.
    const ThrowCase cases[] = {
        {"SignalNULL", [&] { KrThrow::SignalNULL(message2000.c_str()); }, message2000.substr(0, 1023)},
        {"SignalFalse", [&] { KrThrow::SignalFalse(message2000.c_str()); }, message2000.substr(0, 1023)},
        {"SignalError", [&] { KrThrow::SignalError(7, message2000.c_str()); }, message2000.substr(0, 1023)},
        {"SignalWindowsErr", [&] { KrThrow::SignalWindowsErr(message2000.c_str()); }, message2000.substr(0, 1023)},
        // The suffix is cut, not the message.
        {"SignalNULL at the edge", [&] { KrThrow::SignalNULL(message2000.substr(0, 1010).c_str()); },
         message2000.substr(0, 1010) + " (pointer is "},
        {"SignalFmt", [&] { KrThrow::SignalFmt("%s", message2000.c_str()); }, message2000},
        {"SignalFmt cut", [&] { KrThrow::SignalFmt("%s", message3000.c_str()); }, message3000.substr(0, 2047)},
        {"FailedAssertion cut", [&] { KrThrow::FailedAssertion(message3000.c_str(), "f", 1); },
         ("f:1: failed assertion '" + message3000).substr(0, 2047)},
        // Signal composes nothing, so nothing is cut.
        {"Signal", [&] { KrThrow::Signal(message3000.c_str()); }, message3000},
        {"XCAssert::Failed", [&] { XCAssert::Failed(message3000.c_str()); }, message3000},
    };
    for (const ThrowCase& c : cases) EXPECT_EQ(runtimeErrorText(c.call), c.text) << c.name;
}

TEST(KrThrow, SignalWindowsErrAddsTheSystemTextOfTheLastError) {
    // The system's own text, as the system gives it (its wording differs between platforms).
    const auto systemText = [](int inCode) {
        char text[1024];
        EXPECT_GT(LmxOs::systemErrorText(inCode, text, sizeof text), 0u) << inCode;
        return std::string(text);
    };
    // A customer-defined code on Windows, far beyond errno values elsewhere: no text anywhere.
    constexpr int kCodeWithoutText = 0x2000FFFF;
    // The last error is set inside each lambda, right before the throw, because the calls run only
    // after the whole table is built, and building it calls systemText. A code without text falls
    // back to its number, here "open (error #536936447)".
    const ThrowCase cases[] = {
        {"known code", [] { LmxOs::setLastError(LmxOs::kErrorFileNotFound); KrThrow::SignalWindowsErr("open"); },
         "open (" + systemText(LmxOs::kErrorFileNotFound) + ")"},
        {"null message", [] { LmxOs::setLastError(LmxOs::kErrorInvalidParameter); KrThrow::SignalWindowsErr(nullptr); },
         "exception (" + systemText(LmxOs::kErrorInvalidParameter) + ")"},
        {"code without text", [] { LmxOs::setLastError(kCodeWithoutText); KrThrow::SignalWindowsErr("open"); },
         "open (error #" + std::to_string(kCodeWithoutText) + ")"},
        {"negative code", [] { LmxOs::setLastError(-3); KrThrow::SignalWindowsErr("open"); }, "open (error #-3)"},
    };
    for (const ThrowCase& c : cases) EXPECT_EQ(runtimeErrorText(c.call), c.text) << c.name;
}
