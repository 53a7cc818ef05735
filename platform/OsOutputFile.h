// The output file of an export: a new file in the target's folder, put in place of the target
// only once it is complete. Until then, and after any failure, the target stays exactly as it was
// and the new file is removed.
//
// Writing. write() copies the bytes into one of a few buffers (a few MiB in all), and a writer
// thread of the output's own gives them to the system while the caller produces the next ones
// (OsWriteBehind.h); commit() waits for it, then syncs and replaces. A write that fails is found
// by the caller at a later write() or at commit(), which fail from then on.
//
// Temporaries. The file written has a short name of its own, ".lmx-" and 16 hex digits and ".tmp",
// whatever the target's length. Each open first removes from the folder the temporaries of that
// pattern that are surely left over (by a process killed while exporting): no one holds them and
// no one has written them for a day (OsLeftoverTemporaries.h). The writer of a temporary holds it
// from its creation until it has replaced the target. A folder whose writers' locks this process
// cannot see (a network folder without coherent locks, writers on another system) keeps a killed
// export's temporary for a day, never losing a live one.
//
// POSIX: the new file is created with mode 0600, so that no one else can read it while it is
//   written; just before the rename it gets the target's mode (without set-user-ID, set-group-ID
//   and sticky bits) and group, or for a new target the mode of a plain open (0666 less the umask).
//   Where the exporter may not give it the target's group, its group bits are cut to what others
//   may do. It cannot keep the target's owner (the exporter owns it) or its other hard links (they
//   keep the old contents). On Linux it has no name at all while it is written (O_TMPFILE): a
//   process killed then leaves nothing behind; once complete it is linked under a temporary's name
//   and renamed over the target. Where the file system has no unnamed files it is named from the
//   start. The writer holds a flock on it throughout. Symbolic links are followed where the kernel
//   would follow them for a plain open (fs.protected_symlinks: in a sticky folder open to all, only
//   the follower's own link or the folder owner's), and the file they name is replaced; another
//   link fails with EACCES. Another user's file in a sticky folder, which the rename could not
//   replace, is refused at the open (EPERM). A target that exists but is no regular file (a device,
//   a pipe) is written directly. Error numbers are errno values.
// Win32: the new file is opened with no sharing but delete, so no one else reads or writes it, and
//   marked for deletion until it is complete: a process killed leaves nothing behind. It is flushed
//   to disk (FlushFileBuffers) and moved over the target with MoveFileExW(MOVEFILE_REPLACE_EXISTING
//   | MOVEFILE_WRITE_THROUGH) while still held, and takes the access rules of its folder. The path
//   is read as Windows reads it: made whole first (GetFullPathNameW: the current folder, "." and
//   "..", trailing dots and spaces), \\.\ paths too; only \\?\ paths are taken as spelt. Names that
//   Windows would not store as given are refused before anything is written, in the last part given
//   and in the last part of the whole path: a device name (NUL, COM0 to COM9, "nul.txt", "CON\."),
//   a name ending in a dot or a space, a reserved character, a last part longer than 255 units. A
//   path too long for MAX_PATH, or whose temporary would be, reaches the system in its \\?\ form, so
//   that a host that is not long-path aware can still write it. A target that exists and is no disk
//   file (a device the system reports attributes for) is written directly. Open errors are the C
//   runtime's errno values, replace errors GetLastError codes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace LmxOs {

class OutputFileSeam;
class WriteBehind;

class OutputFile {
public:
    /** inSeam: where a test looks in and makes the system fail (OsOutputFileSeam.h); null otherwise. It outlives the output. */
    explicit OutputFile(OutputFileSeam* inSeam = nullptr);
    /** Discards an output that was not committed. */
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /**
     * Opens the output for inTarget (zero-terminated UTF-16). Returns 0, or the error number of the
     * failed open, which is the one a plain "wb" open of the target would give: it fails where such
     * an open could not write (a folder, a file without write access, a folder that allows no new
     * file, an invalid name), without changing the target. Where such an open would write but the
     * output would not be what it writes, the target is refused before anything is written, and
     * refusal() says why: a name it would take for something else (Windows: a device, a name that
     * loses its trailing dots; EINVAL), a file that could not be replaced (POSIX: another user's in
     * a sticky folder; EPERM). Nothing is left behind by a failure.
     */
    int open(const char16_t* inTarget);

    /** Why open() refused the target before trying it (UTF-8), or "". */
    const std::string& refusal() const { return m_refusal; }

    /**
     * Why the last failure of open(), write() or commit() happened, in words (UTF-8): the refusal,
     * or the system's text for the error number ("No such file or directory"); "" while nothing
     * failed. What a person reads beside the caller's own message.
     */
    const std::string& reason() const { return m_reason; }

    /**
     * Appends inLength bytes. They are copied, and reach the file on a thread of the output's own
     * while the caller goes on (OsWriteBehind.h); on Linux every kWritebackStep bytes are handed to
     * the disk at once, so that commit's sync finds little left to wait for. False once a write
     * failed, maybe an earlier one that the thread has just found (reason() says why): the bytes
     * given since are dropped, nothing more reaches the file, and commit() fails.
     */
    bool write(const void* inData, size_t inLength);
    // 4 MiB steps measured faster than 8 MiB ones (and than 2, 32 or none) at 64M triangles.
    static constexpr size_t kWritebackStep = size_t(4) << 20;
    // The most one system write is given. Larger writes let the system take large page-cache
    // pages for the file, which measured from as fast to ten times slower (a 16M-triangle export:
    // 0.3 s or 1.5 s), where 256 KiB writes took the same time every run.
    static constexpr size_t kSystemWriteBytes = 256 * 1024;

    enum class Commit {
        Done,         // the target now holds the written bytes
        Incomplete,   // a write, or the flush, sync or close failed
        NotReplaced,  // the file is complete but could not take the target's place
    };

    /** How commit() ended. */
    struct CommitResult {
        Commit outcome = Commit::Done;
        // The failed call, "" when done: "write", "fsync", "rename" and the like.
        const char* call = "";
        // Its error number: an errno value; on Windows the replace's is a GetLastError code.
        int error = 0;
        // The system's text for it, as reason() gives it.
        std::string reason;
    };

    /**
     * Waits for every byte written, flushes, syncs and closes the file, checking each, then puts it
     * in place of the target. Any failure removes the written file. Call it once, on an open output.
     */
    CommitResult commit();

    /** Closes the file and removes it; the target stays as it was. */
    void discard();

    /** The file replaced, as UTF-8, for messages. */
    std::string targetName() const;

    /** True from a successful open() until commit() or discard(). */
    bool isOpen() const { return m_file != nullptr; }

private:
    struct Paths;

    /** The writer thread's sink: writes inLength bytes whole, then the write-back; 0 or the errno. */
    int writeWhole(const unsigned char* inData, size_t inLength);
    /** Records inError's text as the reason and returns inError. */
    int failed(int inError);
    /** Starts the writer thread's buffers for write(). */
    void startWriting();
    /** Waits for every byte given to write(); 0 or the errno of the first write that failed. */
    int finishWriting();
    /** Discards the output and says why the commit failed. */
    CommitResult commitFailed(Commit inOutcome, const char* inCall, int inError, std::string inReason);

    OutputFileSeam* m_seam;
    std::FILE* m_file = nullptr;
    std::unique_ptr<WriteBehind> m_writer;  // while open for write()
    std::unique_ptr<Paths> m_paths;
    std::string m_refusal;
    std::string m_reason;
};

}  // namespace LmxOs
