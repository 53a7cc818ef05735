// XCAssert: the exporter's checks of creation steps. Failures throw std::runtime_error with the
// caller's text, unchanged.
#pragma once

class XCAssert {
public:
    XCAssert() = delete;

    /** Throws std::runtime_error whose what() is inMsg exactly (an empty text for null). */
    [[noreturn]] static void Failed(const char* inMsg);

    /** Calls Failed(inMsg) when inPtr is null; otherwise does nothing. */
    static void Ptr(const void* inPtr, const char* inMsg);
};
