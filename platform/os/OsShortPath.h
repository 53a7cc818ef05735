// Short (8.3) path names. File systems here have no short names, so the call always fails and
// callers take their fallback.
#pragma once

#include <cstdint>

namespace LmxOs {

/**
 * Would write the short form of inLongPath (zero-terminated UTF-16) into outShortPath and return
 * its length in units (or the size needed when inCapacity is too small). Here it always returns 0
 * and sets the last error to ENOTSUP; outShortPath, when not null and inCapacity > 0, holds an
 * empty text.
 */
uint32_t shortPathName(const char16_t* inLongPath, char16_t* outShortPath, uint32_t inCapacity);

}  // namespace LmxOs
