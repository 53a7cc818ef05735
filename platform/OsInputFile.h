// Opening a file for reading by its UTF-8 name.
//   POSIX: fopen; the name's bytes are the name, as the file system takes them.
//   Win32: _wfopen of the name in UTF-16, so that every name the file system holds can be opened,
//   not only those of the ANSI code page; each maximal ill-formed subpart of the UTF-8 becomes
//   U+FFFD, as in the names the output file creates.
//   The size of an open file: POSIX fstat; Win32 GetFileType and GetFileSizeEx of the file's handle.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace LmxOs {

/** inUtf8Path (zero-terminated) opened for reading in binary mode, or null with errno set. */
std::FILE* openForReading(const char* inUtf8Path);

/**
 * The size in bytes of the file open in inFile when it is a regular file, whose size bounds what
 * can be read from it; nothing for a pipe, a device, or a file whose size the system cannot say.
 */
std::optional<uint64_t> regularFileSize(std::FILE* inFile);

}  // namespace LmxOs
