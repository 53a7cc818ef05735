// The output file of an export: a new file in the target's folder, written through a C stream and
// put in place of the target only once it is complete. Until then, and after any failure, the
// target stays exactly as it was and the new file is removed.
//
// Temporaries. The file written has a short name of its own, ".lmx-" and 16 hex digits and ".tmp",
// whatever the target's length. Each open first removes from the folder the temporaries of that
// pattern that no live export holds (left by a process killed while exporting), and nothing else:
// the writer of a temporary holds it from its creation until it has replaced the target, and the
// removal takes only files no one holds (OsLeftoverTemporaries.h).
//
// POSIX: the new file is created with mode 0600, so that no one else can read it while it is
//   written; just before the rename it gets the target's mode, or for a new target that of a plain
//   open (0666 less the umask). On Linux it has no name at all while it is written (O_TMPFILE): a
//   process killed then leaves nothing behind; once complete it is linked under a temporary's name
//   and renamed over the target. Where the file system has no unnamed files it is named from the
//   start. The writer holds a flock on it throughout. Symbolic links are followed: the file they
//   name is replaced. A target that exists but is no regular file (a device, a pipe) is written
//   directly. Error numbers are errno values.
// Win32: the new file is opened with no sharing but delete, so no one else reads or writes it, and
//   marked for deletion until it is complete: a process killed leaves nothing behind. It is flushed
//   to disk (FlushFileBuffers) and moved over the target with MoveFileExW(MOVEFILE_REPLACE_EXISTING
//   | MOVEFILE_WRITE_THROUGH) while still held, and takes the access rules of its folder. Names that
//   Windows would not store as given are refused before anything is written: a device name (NUL,
//   COM1, "nul.txt"), a name ending in a dot or a space, a reserved character, a last part longer
//   than 255 units. A path too long for MAX_PATH, or whose temporary would be, reaches the system in
//   its \\?\ form, so that a host that is not long-path aware can still write it. A target that
//   exists and is no disk file (a device the system reports attributes for) is written directly.
//   Open errors are the C runtime's errno values, replace errors GetLastError codes.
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
     * file, an invalid name), without changing the target. A name that such an open would take for
     * something else (Windows: a device, a name that loses its trailing dots) is refused with EINVAL
     * and refusal() says why. Nothing is left behind by a failure.
     */
    int open(const char16_t* inTarget);

    /** Why open() refused the target's name before trying it (UTF-8), or "". */
    const std::string& refusal() const { return m_refusal; }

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
     * Test seam: inHook is called with a path of the new file (UTF-8; on Linux /proc/self/fd/N while
     * it has no name) right after the file is created, before anything is written to it or changed
     * about it. Null turns it off; affects every thread.
     */
    static void setCreatedHookForTesting(void (*inHook)(const char* inTemporary));

    /**
     * Test seam: inHook is called with the temporary's name (UTF-8) when it is complete and about to
     * replace the target, the moment another export's removal of leftovers must still spare it.
     */
    static void setReplacingHookForTesting(void (*inHook)(const char* inTemporary));

    /** Test seam (Linux): false makes every temporary a named one, as where O_TMPFILE is missing. */
    static void setUnnamedTemporariesForTesting(bool inEnabled);

    /**
     * Test seam (Win32): inHook is called with each file call's name and the path handed to it
     * (UTF-8), for the target, the temporary and the replace. Elsewhere never called.
     */
    static void setSystemCallHookForTesting(void (*inHook)(const char* inCall, const char* inPath));

private:
    struct Paths;

    std::FILE* m_file = nullptr;
    std::unique_ptr<Paths> m_paths;
    std::string m_refusal;
};

}  // namespace LmxOs
