// See OsShortPath.h: GetShortPathNameW.
#include "OsShortPath.h"

#include <windows.h>

namespace LmxOs {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");

uint32_t shortPathName(const char16_t* inLongPath, char16_t* outShortPath, uint32_t inCapacity) {
    const DWORD length = GetShortPathNameW(reinterpret_cast<const wchar_t*>(inLongPath),
                                           reinterpret_cast<wchar_t*>(outShortPath), inCapacity);
    // Zero means failure, and the plain store leaves the last error untouched for the caller. A
    // buffer that is too small yields the needed size instead, so it skips this line.
    if (length == 0 && outShortPath != nullptr && inCapacity > 0) outShortPath[0] = u'\0';
    return length;
}

}  // namespace LmxOs
