// See OsOutputFile.h: open(2) with O_TMPFILE (Linux) or O_EXCL, flock, sync_file_range (Linux),
// fsync, fchmod, linkat and rename(2).
#include "OsOutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "OsLastError.h"
#include "OsLeftoverTemporaries.h"
#include "OsOutputFileSeam.h"
#include "OsUtf8Codec.h"
#include "OsWriteBehind.h"

namespace LmxOs {

namespace {

constexpr int kMaxLinkDepth = 40;
constexpr int kMaxNameAttempts = 100;
constexpr mode_t kPrivateMode = 0600;

std::string folderOf(const std::string& inPath) {
    const size_t slash = inPath.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return inPath.substr(0, slash);
}

/**
 * Whether the kernel follows the link inLink (its lstat in inInfo) for a plain open by this
 * process where links are protected (fs.protected_symlinks, the usual setting): in a sticky folder
 * that everyone may write, only a link of the follower's own or of the folder's owner.
 */
bool kernelFollows(const std::string& inLink, const struct stat& inInfo) {
    struct stat folder {};
    if (stat(folderOf(inLink).c_str(), &folder) != 0) return false;
    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
    return inInfo.st_uid == geteuid() || inInfo.st_uid == folder.st_uid;
}

/**
 * ioPath with its symbolic links followed, so that the file they name is the one replaced; a link
 * is followed only where the kernel would follow it (0 or EACCES, as such an open gives). The
 * folders on the way are the kernel's to follow, with its own rule.
 */
int followLinks(std::string& ioPath) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info {};
        if (lstat(ioPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
        if (!kernelFollows(ioPath, info)) return EACCES;
        char link[PATH_MAX];
        const ssize_t length = readlink(ioPath.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return 0;
        const std::string target(link, static_cast<size_t>(length));
        ioPath = target[0] == '/' ? target : folderOf(ioPath) + "/" + target;
    }
    return 0;  // a loop: the open reports it
}

/**
 * Why a rename over inTarget (its stat in inInfo) would be refused, or "": in a sticky folder only
 * the file's owner, the folder's owner or a privileged process may replace a file (root is taken
 * for one).
 */
std::string replaceRefused(const std::string& inTarget, const struct stat& inInfo) {
    struct stat folder {};
    const uid_t self = geteuid();
    if (self == 0 || stat(folderOf(inTarget).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return "";
    if (inInfo.st_uid == self || folder.st_uid == self) return "";
    return "\"" + inTarget + "\" belongs to another user, in a folder that lets only a file's owner replace it";
}

/** inMode's group bits cut to what everyone else may do: for a group that is not the target's. */
mode_t withoutGroupGrants(mode_t inMode) { return (inMode & ~mode_t(070)) | (inMode & 070 & ((inMode & 07) << 3)); }

uint64_t uniqueNumber() {
    static std::atomic<uint64_t> counter{0};
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        value = (static_cast<uint64_t>(now.tv_sec) << 30) ^ static_cast<uint64_t>(now.tv_nsec) ^
                (static_cast<uint64_t>(getpid()) << 40);
    }
    return value ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
}

std::string temporaryName(const std::string& inFolder) {
    char name[kTemporaryNameLength + 1];
    formatTemporaryName(uniqueNumber(), name);
    return (inFolder == "/" ? std::string("/") : inFolder + "/") + name;
}

std::string descriptorPath(int inFd) { return "/proc/self/fd/" + std::to_string(inFd); }

/**
 * A file in inFolder, open for writing, private, locked and with no name: a process killed while
 * writing it leaves nothing. -1 where the system or the file system has no such files, or where
 * it could not be linked once complete (no /proc to name it by).
 */
int createUnnamed(const std::string& inFolder, OutputFileSeam* inSeam) {
#if defined(O_TMPFILE)
    if (inSeam != nullptr && !inSeam->unnamedTemporaries()) return -1;
    if (inSeam != nullptr) inSeam->call("open", inFolder);
    const int fd = ::open(inFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kPrivateMode);
    if (fd < 0) return -1;  // the named file's open gives the error number, if it fails too
    if (::access(descriptorPath(fd).c_str(), F_OK) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    (void)inFolder;
    (void)inSeam;
    return -1;
#endif
}

/**
 * A new named file in inFolder, open for writing, private and, where the file system has flock,
 * locked; its name in outName. -1 with outError set when none could be created.
 */
int createNamed(const std::string& inFolder, OutputFileSeam* inSeam, std::string& outName, int& outError) {
    outError = EEXIST;
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        outName = temporaryName(inFolder);
        if (inSeam != nullptr) inSeam->call("open", outName);
        // Private while it is written: the target's mode comes only with the complete contents.
        const int fd = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kPrivateMode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            outError = errno;
            break;
        }
        // Between the creation and the lock, another export may have taken the file for a leftover:
        // while it holds the lock, or once it has removed the name, this file is not ours to use.
        // Without flock, no removal can lock it either, so it is never taken.
        const bool taken = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat info {};
        if (!taken && fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    outName.clear();
    return -1;
}

/**
 * Gives the complete unnamed file inFd a temporary's name in inFolder, its name in outName: a
 * link cannot replace the target, so the rename that follows does. Returns 0 or the errno.
 */
int linkUnderTemporaryName(int inFd, const std::string& inFolder, std::string& outName) {
    const std::string source = descriptorPath(inFd);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        outName = temporaryName(inFolder);
        if (linkat(AT_FDCWD, source.c_str(), AT_FDCWD, outName.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    outName.clear();
    return error;
}

/** The process's umask, read without changing it (Linux names it in /proc/self/status). */
mode_t currentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[128];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    // Without /proc: the only portable way, which changes the mask for a moment.
    const mode_t mask = umask(022);
    umask(mask);
    return mask;
}

/** Makes a rename inside inFolder durable; a folder that cannot be synced is left as it is. */
void syncFolder(const std::string& inFolder) {
    const int fd = ::open(inFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    ::close(fd);
}

/**
 * The write-back of a file written in order. Without it the system writes the file's pages back
 * only long after, and the final fsync would wait for the whole document after all of the
 * encoding. Each step is handed to the disk as soon as it is written, so that the disk works while
 * the export encodes the next ones; waiting for the step before keeps at most two steps dirty,
 * which measured faster than letting them pile up. The waiting is the writer thread's, never the
 * encoder's. The final fsync stays: it alone makes the file durable. A wait that reports a write
 * error has taken it from that fsync, so it fails here.
 */
struct Writeback {
    bool enabled = false;  // the file's bytes are handed to the disk as they come
    off_t given = 0;       // bytes given to the file
    off_t handedOver = 0;  // of those, the bytes flushed and being written to disk
    off_t previous = 0;    // where the step before the last one began

    /** Counts inLength more bytes written to inFd; hands a step to the disk when one is full. 0 or the errno. */
    int wrote(int inFd, size_t inLength) {
        given += static_cast<off_t>(inLength);
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
        if (!enabled || given - handedOver < static_cast<off_t>(OutputFile::kWritebackStep)) return 0;
        const int fd = inFd;
        const off_t from = handedOver;
        int result = sync_file_range(fd, from, given - from, SYNC_FILE_RANGE_WRITE);
        if (result == 0 && from > previous)
            result = sync_file_range(fd, previous, from - previous,
                                     SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        previous = from;
        handedOver = given;
        if (result == 0) return 0;
        // A file system that cannot do it has the whole file written at the sync, as elsewhere.
        if (errno == EINVAL || errno == ENOSYS || errno == ESPIPE || errno == EOPNOTSUPP) {
            enabled = false;
            return 0;
        }
        return errno;
#else
        (void)inFd;
        return 0;
#endif
    }
};

}  // namespace

struct OutputFile::Paths {
    std::string target;     // the file replaced by commit()
    std::string temporary;  // the written file's name; empty while it has none or the target is written directly
    std::string written;    // the written file, for the seam: its name, or /proc/self/fd/N while it has none
    int holder = -1;        // the written file, open until it has replaced the target: it holds the lock
    bool replacing = false; // false when the target is written directly
    mode_t finalMode = 0;   // the mode the written file takes before it replaces the target
    gid_t finalGroup = static_cast<gid_t>(-1);  // the target's group, kept where the exporter may
    Writeback writeback;
    int replaced = -1;      // the target, until the writer thread has let go of its cached pages
};

OutputFile::OutputFile(OutputFileSeam* inSeam) : m_seam(inSeam), m_paths(std::make_unique<Paths>()) {}

OutputFile::~OutputFile() { discard(); }

int OutputFile::open(const char16_t* inTarget) {
    Paths& paths = *m_paths;
    m_reason.clear();
    m_refusal.clear();
    const std::string name = utf16ToUtf8(std::u16string_view(inTarget));
    if (name.empty()) return failed(ENOENT);
    paths.target = name;
    if (const int refused = followLinks(paths.target)) return failed(refused);

    struct stat info {};
    const bool exists = stat(paths.target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return failed(errno);
    if (exists && S_ISDIR(info.st_mode)) return failed(EISDIR);
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe cannot be replaced by a file: write it as a plain open would.
        m_file = std::fopen(paths.target.c_str(), "wbe");
        if (m_file == nullptr) return failed(errno);
        paths.written = paths.target;
        startWriting();
        return 0;
    }
    if (exists) {
        // Fail where a plain open would, without truncating anything.
        const int probe = ::open(paths.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) return failed(errno);
        paths.replaced = probe;
        // And where the rename will fail, before anything is written.
        m_refusal = replaceRefused(paths.target, info);
        if (!m_refusal.empty()) {
            discard();
            m_reason = m_refusal;
            return EPERM;
        }
        // Never the set-user-ID, set-group-ID and sticky bits: a document is no program.
        paths.finalMode = info.st_mode & 0777;
        paths.finalGroup = info.st_gid;
    } else if (paths.target.back() == '/') {
        return failed(EISDIR);  // a new file cannot be named like a folder
    } else {
        paths.finalMode = 0666 & ~currentUmask();
    }

    const std::string folder = folderOf(paths.target);
    removeLeftoverTemporaries(folder);
    int error = 0;
    int fd = createUnnamed(folder, m_seam);
    if (fd < 0) fd = createNamed(folder, m_seam, paths.temporary, error);
    if (fd < 0) {
        discard();
        return failed(error);
    }
    paths.replacing = true;
    paths.written = paths.temporary.empty() ? descriptorPath(fd) : paths.temporary;
    // A second descriptor keeps the file and its lock once the stream is closed.
    paths.holder = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (paths.holder < 0) {
        error = errno;
        ::close(fd);
        discard();
        return failed(error);
    }
    if (m_seam != nullptr && (error = m_seam->step(OutputStep::Create, paths.written)) != 0) {
        ::close(fd);
        discard();
        return failed(error);
    }
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        error = errno;
        ::close(fd);
        discard();
        return failed(error);
    }
    paths.writeback.enabled = true;
    startWriting();
    return 0;
}

int OutputFile::writeWhole(const unsigned char* inData, size_t inLength) {
    if (m_seam != nullptr)
        if (const int error = m_seam->step(OutputStep::Write, m_paths->written)) return error;
    if (m_paths->replaced >= 0) {
        // A plain write lets go of the old contents before it writes the new; the replace keeps
        // the old file until the rename, so its cached pages are let go before the first write,
        // and a large document needs no more memory than a plain write of it would. The file
        // stays as it is; letting go takes a while for a large one, here beside the encoding.
        (void)posix_fadvise(m_paths->replaced, 0, 0, POSIX_FADV_DONTNEED);
        ::close(m_paths->replaced);
        m_paths->replaced = -1;
    }
    const int fd = fileno(m_file);
    while (inLength > 0) {
        const ssize_t written = ::write(fd, inData, std::min(inLength, kSystemWriteBytes));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written < 0 ? errno : EIO;
        inData += written;
        inLength -= static_cast<size_t>(written);
        if (const int error = m_paths->writeback.wrote(fd, static_cast<size_t>(written))) return error;
    }
    return 0;
}

OutputFile::CommitResult OutputFile::commit() {
    Paths& paths = *m_paths;
    const auto failure = [&](Commit inOutcome, const char* inCall, int inError) {
        return commitFailed(inOutcome, inCall, inError, errnoText(inError));
    };
    if (const int error = finishWriting()) return failure(Commit::Incomplete, "write", error);
    if (m_file == nullptr) return failure(Commit::Incomplete, "write", EBADF);
    if (std::fflush(m_file) != 0) return failure(Commit::Incomplete, "fflush", errno);
    // Devices and pipes written directly have nothing to sync and keep their mode.
    int modeError = 0;
    if (paths.replacing) {
        // The group first (a change of group may clear mode bits). Where it cannot be kept, the
        // group the file has gets no more than the target's group and everyone else had.
        mode_t mode = paths.finalMode;
        struct stat written {};
        if (paths.finalGroup != static_cast<gid_t>(-1) && fstat(fileno(m_file), &written) == 0 &&
            written.st_gid != paths.finalGroup && fchown(fileno(m_file), static_cast<uid_t>(-1), paths.finalGroup) != 0)
            mode = withoutGroupGrants(mode);
        if (fchmod(fileno(m_file), mode) != 0) modeError = errno;
    }
    if (paths.replacing) {
        int error = m_seam != nullptr ? m_seam->step(OutputStep::Sync, paths.written) : 0;
        if (error == 0 && fsync(fileno(m_file)) != 0) error = errno;
        if (error != 0) return failure(Commit::Incomplete, "fsync", error);
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0) return failure(Commit::Incomplete, "fclose", errno);
    if (!paths.replacing) return CommitResult();
    if (modeError != 0) return failure(Commit::NotReplaced, "fchmod", modeError);
    const std::string folder = folderOf(paths.target);
    if (paths.temporary.empty()) {
        if (m_seam != nullptr) m_seam->call("linkat", folder);
        if (const int error = linkUnderTemporaryName(paths.holder, folder, paths.temporary))
            return failure(Commit::NotReplaced, "linkat", error);
    }
    if (m_seam != nullptr) {
        if (const int error = m_seam->step(OutputStep::Replace, paths.temporary))
            return failure(Commit::NotReplaced, "rename", error);
        m_seam->call("rename", paths.target);
    }
    if (std::rename(paths.temporary.c_str(), paths.target.c_str()) != 0)
        return failure(Commit::NotReplaced, "rename", errno);
    paths.temporary.clear();
    syncFolder(folder);
    discard();  // lets go of the file, which is the target now
    return CommitResult();
}

void OutputFile::discard() {
    if (m_writer != nullptr) m_writer->stop();
    m_writer.reset();
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
    if (m_paths == nullptr) return;
    Paths& paths = *m_paths;
    // Unlinked before the lock goes: never an unheld leftover, not even for an instant.
    if (!paths.temporary.empty()) ::unlink(paths.temporary.c_str());
    paths.temporary.clear();
    if (paths.holder >= 0) ::close(paths.holder);
    paths.holder = -1;
    if (paths.replaced >= 0) ::close(paths.replaced);
    paths.replaced = -1;
    paths.replacing = false;
}

std::string OutputFile::targetName() const { return m_paths->target; }

}  // namespace LmxOs
