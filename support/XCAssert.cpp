// See XCAssert.h.
#include "XCAssert.h"

#include <stdexcept>

// std::runtime_error cannot be built from a null pointer.
void XCAssert::Failed(const char* inMsg) { throw std::runtime_error(inMsg != nullptr ? inMsg : ""); }

void XCAssert::Ptr(const void* inPtr, const char* inMsg) {
    // Failed throws, so returning means non-null.
    if (inPtr == nullptr) Failed(inMsg);
}
