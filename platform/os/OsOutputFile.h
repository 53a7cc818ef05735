// The output file of an export: a new, uniquely named file in the target's folder, written through
// a C stream and put in place of the target only once it is complete. Until then, and after any
// failure, the target stays exactly as it was and the new file is removed.
//
// POSIX: the new file is created with mode 0600, so that no one else can read it while it is
//   written; just before the rename it gets the target's mode, or for a new target that of a plain
//   open (0666 less the umask). Symbolic links are followed: the file they name is replaced.
//   A target that exists but is no regular file (a device, a pipe) is written directly.
//   Error numbers are errno values.
// Win32: the new file is created through the C runtime (so open failures carry the error numbers
//   _wfopen_s gives) without sharing, and takes the access rules of its folder; it is flushed to
//   disk (FlushFileBuffers) and moved over the target with MoveFileExW(MOVEFILE_REPLACE_EXISTING |
//   MOVEFILE_WRITE_THROUGH). A target that is no disk file (NUL, a console) is written directly.
//   Open errors are C runtime errno values, replace errors GetLastError codes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace LmxOs {

class OutputFile {
public:
    OutputFile();
    /** Discards an output that was not committed. */
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /**
     * Opens the output for inTarget (zero-terminated UTF-16). Returns 0, or the error number of the
     * failed open, which is the one a plain "wb" open of the target would give: it fails where such
     * an open could not write (a folder, a file without write access, a folder that allows no new
     * file), without changing the target. Nothing is left behind by a failure.
     */
    int open(const char16_t* inTarget);

    /** The C stream to write to; null unless open. */
    std::FILE* stream() const { return m_file; }

    /**
     * Tells the output that inNbBytes more bytes went to stream(). On Linux, after every
     * kWritebackStep bytes the stream is flushed and the system starts writing them to disk while the
     * export goes on, so that commit's sync finds little left to wait for. False when that flush or
     * the writing failed: the bytes given so far did not all reach the file. Elsewhere always true.
     */
    bool wrote(size_t inNbBytes);
    static constexpr size_t kWritebackStep = size_t(8) << 20;

    enum class Commit {
        Done,         // the target now holds the written bytes
        Incomplete,   // the flush, sync or close failed
        NotReplaced,  // the file is complete but could not take the target's place
    };

    /**
     * Flushes, syncs and closes the stream, checking each, then puts the file in place of the
     * target. On NotReplaced, outCall names the platform call that failed and outError holds its
     * error number. Any failure removes the written file. Call it once, on an open output.
     */
    Commit commit(int& outError, const char*& outCall);

    /** Closes the stream and removes the written file. */
    void discard();

    /** The file replaced, as UTF-8, for messages. */
    std::string targetName() const;

    /**
     * Test seam: inHook is called with the new file's name (UTF-8) right after the file is created,
     * before anything is written to it or changed about it. Null turns it off; affects every thread.
     */
    static void setCreatedHookForTesting(void (*inHook)(const char* inTemporary));

private:
    struct Paths;

    std::FILE* m_file = nullptr;
    std::unique_ptr<Paths> m_paths;
};

}  // namespace LmxOs
