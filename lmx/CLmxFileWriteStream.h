// CLmxFileWriteStream: the output file of an export, written through ILmxWriteStream.
//
// The target is replaced only by a complete document. The constructor opens a new, uniquely named
// file in the target's folder; write() appends to it; finish() flushes, syncs and closes it and
// renames it over the target. A stream destroyed without finish(), or whose finish() fails,
// removes that file and leaves the target exactly as it was.
//
// Opening. The UTF-8 name goes to UTF-16 and back, so ill-formed bytes open as U+FFFD. Failures
// throw std::runtime_error with "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with
// wb permission - _wfopen_s returned error: <errno>" (2 for a missing folder). A target that a
// plain "wb" open could not write (a directory, a file without write permission) fails the same
// way with the errno that open gives. The same holds when the folder allows no new file, even if
// the target itself is writable. A symbolic link is followed: the file it names is replaced.
// A target that exists but is no regular file (a device, a pipe) is written directly, as a plain
// "wb" open would.
//
// Permissions. A new target gets those of a plain open (0666 less the umask); an existing one
// keeps its mode. Its owner, extra links and extended attributes are not carried over.
//
// Writing. write() never throws. The first write that comes up short prints "CLmxFileWriteStream::
// write - Unable to write in file" and a line break on standard output and marks the stream
// failed; from then on writes add nothing. finish() then throws.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "lmx/ILmxWriteStream.h"

namespace KrLmx {

class CLmxFileWriteStream final : public ILmxWriteStream {
public:
    /** Opens the output for inFilename (UTF-8). Throws std::invalid_argument for null. */
    explicit CLmxFileWriteStream(const char* inFilename);
    /** Closes the file; without a successful finish() removes it, leaving the target as it was. */
    ~CLmxFileWriteStream();

    CLmxFileWriteStream(const CLmxFileWriteStream&) = delete;
    CLmxFileWriteStream& operator=(const CLmxFileWriteStream&) = delete;

    /** Appends inNbBytes bytes; see the header comment for a short write. */
    void write(const void* inBuffer, size_t inNbBytes) override;

    /**
     * Flushes, syncs and closes the file, then puts it in place of the target and syncs the folder.
     * After a short write, or when the flush, sync or close fails, throws std::runtime_error with
     * "CLmxFileWriteStream::write - Unable to write in file" (printing the line first unless a write
     * printed it). A failed rename throws a text naming the target. Either way the new file is
     * removed and the target is untouched. Call it once.
     */
    void finish();

    /** True once a write came up short (or finish() found the file could not be completed). */
    bool hasWriteFailed() const { return m_writeFailed; }

private:
    /** Opens m_file; returns the errno of a failure, or 0. */
    int open(const std::string& inTarget);
    void reportWriteFailure();
    void removeTemporary();

    std::FILE* m_file = nullptr;
    bool m_writeFailed = false;
    std::string m_target;     // the file replaced by finish()
    std::string m_temporary;  // the file written; empty when the target is written directly
};

}  // namespace KrLmx
