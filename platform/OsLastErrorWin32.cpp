// See OsLastError.h: GetLastError and FormatMessageA.
#include "OsLastError.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace LmxOs {

// The extern declarations in OsLastError.h give these constants external linkage; without that
// include, const would keep them private to this file.
const int kErrorInvalidParameter = ERROR_INVALID_PARAMETER;
const int kErrorInvalidFlags = ERROR_INVALID_FLAGS;
const int kErrorInsufficientBuffer = ERROR_INSUFFICIENT_BUFFER;
const int kErrorOverflow = ERROR_ARITHMETIC_OVERFLOW;
const int kErrorFileNotFound = ERROR_FILE_NOT_FOUND;

int lastError() { return static_cast<int>(GetLastError()); }

void setLastError(int inCode) { SetLastError(static_cast<DWORD>(inCode)); }

size_t systemErrorText(int inCode, char* outBuffer, size_t inCapacity) {
    if (outBuffer == nullptr || inCapacity == 0) return 0;
    outBuffer[0] = '\0';
    // FormatMessageA takes a 32-bit size, so a larger capacity is clamped rather than cut: 2^32 +
    // 10 would otherwise become 10.
    const DWORD capacity = inCapacity > static_cast<size_t>(INT_MAX) ? static_cast<DWORD>(INT_MAX)
                                                                       : static_cast<DWORD>(inCapacity);
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(inCode), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        outBuffer, capacity, nullptr);
    // The returned length leaves out the terminator, so a text that fits is always shorter than
    // capacity.
    if (length == 0 || length >= capacity) {
        outBuffer[0] = '\0';
        return 0;
    }
    return length;
}

// Does not go through systemErrorText, because errno and Win32 codes number errors differently: 13
// is EACCES here but ERROR_INVALID_DATA there.
std::string errnoText(int inError) {
    // The C runtime's own table, which knows only its errno values ("Unknown error" otherwise).
    char text[256] = {};
    if (inError <= 0 || strerror_s(text, sizeof text, inError) != 0 || text[0] == '\0' ||
        std::strcmp(text, "Unknown error") == 0)
        return "error " + std::to_string(inError);
    return text;
}

}  // namespace LmxOs
