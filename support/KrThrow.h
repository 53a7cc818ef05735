// Korvane::KrThrow: the support library's failure signalling. Every operation that throws, throws
// std::runtime_error and does not return. A null message is replaced by "exception". Texts composed
// from a fixed pattern are cut to 1023 characters; SignalFmt's texts to 2047. No text is
// translated.
#pragma once

#include <cstdint>

#include "LmxCompiler.h"

namespace Korvane {

class KrThrow {
public:
    KrThrow() = delete;

    /** Throws inMsg, or "exception" when it is null. */
    [[noreturn]] static void Signal(const char* inMsg);
    /** Throws "exception". */
    [[noreturn]] static void Signale();
    /** Throws "<inMsg> (assertion failed)". */
    [[noreturn]] static void SignalFalse(const char* inMsg);
    /** Throws "<inMsg> (pointer is NULL)". */
    [[noreturn]] static void SignalNULL(const char* inMsg);
    /** Throws "exception (pointer is NULL)" when p is null; otherwise returns. */
    static void IfNULL(const void* p);
    /** Throws "<inMsg> (error #<inErr>)". */
    [[noreturn]] static void SignalError(int32_t inErr, const char* inMsg);
    /**
     * Throws "<inMsg> (<text>)" where text is the system's text for the calling thread's last error,
     * or "error #<code>" when the system has none. The last error is read first.
     */
    [[noreturn]] static void SignalWindowsErr(const char* inMsg);
    /** Throws "<inFile>:<inLine>: failed assertion '<inFail>'" (a null text reads "exception"). */
    [[noreturn]] static void FailedAssertion(const char* inFail, const char* inFile, uint32_t inLine);
    /** Throws "Heap corrupted (<inWhere>)", or "Heap corrupted", when the heap fails validation. */
    static void IfHeapCorrupted(const char* inWhere);
    /** Throws the printf-style formatted text, cut to 2047 characters; a null format reads "exception". */
    [[noreturn]] static void SignalFmt(const char* inFormat, ...) LMX_PRINTF_FORMAT(1, 2);
};

}  // namespace Korvane
