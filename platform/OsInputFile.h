// Opening a file for reading by its UTF-8 name.
//   POSIX: fopen; the name's bytes are the name, as the file system takes them.
//   Win32: _wfopen of the name in UTF-16, so that every name the file system holds can be opened,
//   not only those of the ANSI code page; each maximal ill-formed subpart of the UTF-8 becomes
//   U+FFFD, as in the names the output file creates.
#pragma once

#include <cstdio>

namespace LmxOs {

/** inUtf8Path (zero-terminated) opened for reading in binary mode, or null with errno set. */
std::FILE* openForReading(const char* inUtf8Path);

}  // namespace LmxOs
