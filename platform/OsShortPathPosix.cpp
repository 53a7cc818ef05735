// See OsShortPath.h: no short names here.
#include "OsShortPath.h"

#include <cerrno>

namespace LmxOs {

uint32_t shortPathName(const char16_t*, char16_t* outShortPath, uint32_t inCapacity) {
    if (outShortPath != nullptr && inCapacity > 0) outShortPath[0] = u'\0';
    errno = ENOTSUP;
    return 0;
}

}  // namespace LmxOs
