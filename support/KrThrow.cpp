// See KrThrow.h.
#include "KrThrow.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "OsHeap.h"
#include "OsLastError.h"

namespace Korvane {

namespace {

// Turns a failure into a std::runtime_error, which copies its text, so messages can be built in
// stack buffers that unwinding destroys. A plain message is thrown whole, without a buffer. Fixed
// patterns pass through compose and caller formats through SignalFmt, and both end in composeV,
// which bounds the text.
constexpr size_t kPatternBufferSize = 1024;
constexpr size_t kFormatBufferSize = 2048;
constexpr const char* kDefaultMessage = "exception";

const char* orDefault(const char* inMsg) { return inMsg != nullptr ? inMsg : kDefaultMessage; }

/** Formats into outBuffer, cut to inSize - 1 characters and always terminated. */
void composeV(char* outBuffer, size_t inSize, const char* inFormat, va_list inArgs) {
    // A cut text is no failure here: vsnprintf then returns the full length, and only a negative
    // result clears the buffer.
    if (std::vsnprintf(outBuffer, inSize, inFormat, inArgs) < 0) outBuffer[0] = '\0';  // refused: no text
}

LMX_PRINTF_FORMAT(3, 4) void compose(char* outBuffer, size_t inSize, const char* inFormat, ...) {
    va_list args;
    va_start(args, inFormat);
    composeV(outBuffer, inSize, inFormat, args);
    va_end(args);
}

/** Composes "<inMsg><inSuffix>" cut to the pattern buffer and throws it. */
[[noreturn]] void throwPattern(const char* inMsg, const char* inSuffix) {
    char buffer[kPatternBufferSize];
    // The suffix comes last, so a long message crowds it out: after 1020 characters only 3 of the
    // suffix remain.
    compose(buffer, sizeof buffer, "%s%s", orDefault(inMsg), inSuffix);
    throw std::runtime_error(buffer);
}

}  // namespace

void KrThrow::Signal(const char* inMsg) { throw std::runtime_error(orDefault(inMsg)); }

void KrThrow::Signale() { Signal(nullptr); }

void KrThrow::SignalFalse(const char* inMsg) { throwPattern(inMsg, " (assertion failed)"); }

void KrThrow::SignalNULL(const char* inMsg) { throwPattern(inMsg, " (pointer is NULL)"); }

void KrThrow::IfNULL(const void* p) {
    if (p == nullptr) SignalNULL(nullptr);
}

void KrThrow::SignalError(int32_t inErr, const char* inMsg) {
    char buffer[kPatternBufferSize];
    compose(buffer, sizeof buffer, "%s (error #%d)", orDefault(inMsg), static_cast<int>(inErr));
    throw std::runtime_error(buffer);
}

void KrThrow::SignalWindowsErr(const char* inMsg) {
    const int code = LmxOs::lastError();
    char systemText[kPatternBufferSize];
    // On 0 no system text is in use, so the same buffer can take the numeric substitute.
    if (LmxOs::systemErrorText(code, systemText, sizeof systemText) == 0)
        compose(systemText, sizeof systemText, "error #%d", code);
    char buffer[kPatternBufferSize];
    compose(buffer, sizeof buffer, "%s (%s)", orDefault(inMsg), systemText);
    throw std::runtime_error(buffer);
}

void KrThrow::FailedAssertion(const char* inFail, const char* inFile, uint32_t inLine) {
    // The expression is an argument, not the format, so a percent sign in it, as in "n % 2 == 0",
    // prints unchanged.
    SignalFmt("%s:%u: failed assertion '%s'", orDefault(inFile), static_cast<unsigned>(inLine), orDefault(inFail));
}

void KrThrow::IfHeapCorrupted(const char* inWhere) {
    if (LmxOs::heapValidate()) return;
    // SignalFmt does not return, so a null inWhere never reaches the %s below.
    if (inWhere == nullptr) SignalFmt("Heap corrupted");
    SignalFmt("Heap corrupted (%s)", inWhere);
}

void KrThrow::SignalFmt(const char* inFormat, ...) {
    if (inFormat == nullptr) Signal(nullptr);
    char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, inFormat);
    composeV(buffer, sizeof buffer, inFormat, args);
    // Must precede the throw, which leaves the function that called va_start.
    va_end(args);
    throw std::runtime_error(buffer);
}

}  // namespace Korvane
