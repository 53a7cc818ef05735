// Forced into the benchmarks' Windows build: the one POSIX call they make, by its Windows name.
#pragma once

#include <io.h>

/** Flushes a file's data to disk: _commit is FlushFileBuffers on the file's handle. */
inline int fsync(int inFd) { return _commit(inFd); }
