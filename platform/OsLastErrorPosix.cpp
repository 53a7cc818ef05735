// See OsLastError.h: errno and the C library's text.
#include "OsLastError.h"

#include <cerrno>
#include <cstring>

namespace LmxOs {

const int kErrorInvalidParameter = EINVAL;
const int kErrorInvalidFlags = EINVAL;
const int kErrorInsufficientBuffer = ENOBUFS;
const int kErrorOverflow = EOVERFLOW;
const int kErrorFileNotFound = ENOENT;

int lastError() { return errno; }

void setLastError(int inCode) { errno = inCode; }

size_t systemErrorText(int inCode, char* outBuffer, size_t inCapacity) {
    if (outBuffer != nullptr && inCapacity > 0) outBuffer[0] = '\0';
    // strerrordesc_np is thread-safe, never translated, and null for a code the system does not
    // know (strerror would invent "Unknown error N" instead).
    const char* text = strerrordesc_np(inCode);
    if (text == nullptr || outBuffer == nullptr) return 0;
    const size_t length = std::strlen(text);
    if (length + 1 > inCapacity) return 0;
    std::memcpy(outBuffer, text, length + 1);
    return length;
}

std::string errnoText(int inError) {
    char text[256];
    if (systemErrorText(inError, text, sizeof text) == 0) return "error " + std::to_string(inError);
    return text;
}

}  // namespace LmxOs
