// CLmxFileWriteStream: the output file of an export, written through ILmxWriteStream.
//
// The target is replaced only by a complete document. The constructor opens a new, uniquely named
// file in the target's folder; write() appends to it; finish() flushes, syncs and closes it and
// puts it in place of the target. A stream destroyed without finish(), or whose finish() fails,
// removes that file and leaves the target exactly as it was. How each platform does it
// (permissions, links, devices) is the OS layer's (platform/OsOutputFile.h).
//
// Opening. The UTF-8 name goes to UTF-16, so ill-formed bytes open as U+FFFD. Failures throw
// std::runtime_error with "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb
// permission - _wfopen_s returned error: <number>" (2 for a missing folder), the number a plain
// "wb" open would give. A target that such an open could not write (a folder, a file without write
// access) fails the same way, and so does a folder that allows no new file, even if the target
// itself is writable. A name that such an open would take for something else (on Windows a device
// such as "nul.lmx", or a name whose trailing dots or spaces Windows drops) fails with
// "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - " and the
// reason, before anything is written.
//
// Writing. write() never throws. The bytes reach the file on a writer thread of the OS layer's
// while the document library encodes the next ones, so a write that came up short is found at a
// later write() or at finish(): then "CLmxFileWriteStream::write - Unable to write in file" and a
// line break are printed on standard output, once, and the stream is failed; from then on writes
// add nothing. finish() then throws.
//
// Every failure that names the file (the open, a write, the flush or sync, the replace) is thrown
// as LmxFileError, a std::runtime_error whose what() is the text above and which carries the path
// as given and the system's reason in words ("No such file or directory").
#pragma once

#include <cstddef>
#include <string>

#include "ILmxWriteStream.h"
#include "OsOutputFile.h"

namespace KrLmx {

class CLmxFileWriteStream final : public ILmxWriteStream {
public:
    /**
     * Opens the output for inFilename (UTF-8). Throws std::invalid_argument for null, LmxFileError
     * when the file cannot be opened. inSeam: a test's view into the OS layer (OsOutputFileSeam.h).
     */
    explicit CLmxFileWriteStream(const char* inFilename, LmxOs::OutputFileSeam* inSeam = nullptr);
    /** Closes the file; without a successful finish() removes it, leaving the target as it was. */
    ~CLmxFileWriteStream();

    CLmxFileWriteStream(const CLmxFileWriteStream&) = delete;
    CLmxFileWriteStream& operator=(const CLmxFileWriteStream&) = delete;

    /** Appends inNbBytes bytes; see the header comment for a short write. */
    void write(const void* inBuffer, size_t inNbBytes) override;

    /**
     * Waits for every byte to reach the file, flushes, syncs and closes it, then puts it in place
     * of the target. After a short write, or when the flush, sync or close fails, throws
     * LmxFileError with "CLmxFileWriteStream::write - Unable to write in file" (printing the line
     * first unless a write printed it). A failed replace throws LmxFileError with a text naming the
     * target and the failed call. Either way the new file is removed and the target is untouched.
     * Call it once.
     */
    void finish();

    /** True once a write was found to have come up short (or finish() found the file incomplete). */
    bool hasWriteFailed() const { return m_writeFailed; }

private:
    void reportWriteFailure();

    LmxOs::OutputFile m_output;
    std::string m_filename;
    bool m_writeFailed = false;
};

}  // namespace KrLmx
