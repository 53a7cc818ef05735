// Short (8.3) path names.
//   POSIX: file systems have no short names; the call always fails (last error ENOTSUP) and
//   callers take their fallback.
//   Win32: GetShortPathNameW.
#pragma once

#include <cstdint>

namespace LmxOs {

/**
 * Writes the short form of inLongPath (zero-terminated UTF-16) into outShortPath and returns its
 * length in units without the terminator, or, when inCapacity is too small, the size needed with
 * it. Returns 0 and sets the last error on failure (a path that does not exist, for one); then
 * outShortPath, when not null and inCapacity > 0, holds an empty text.
 */
uint32_t shortPathName(const char16_t* inLongPath, char16_t* outShortPath, uint32_t inCapacity);

}  // namespace LmxOs
