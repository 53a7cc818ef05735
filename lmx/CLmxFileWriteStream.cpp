// See CLmxFileWriteStream.h.
#include "lmx/CLmxFileWriteStream.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <stdexcept>

#include "lmx/CLmxUtfTool.h"

namespace KrLmx {

namespace {

constexpr const char* kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
constexpr const char* kWriteFailedLine = "CLmxFileWriteStream::write - Unable to write in file\n";
constexpr const char* kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";
constexpr int kMaxLinkDepth = 40;
constexpr int kMaxNameAttempts = 100;

std::string folderOf(const std::string& inPath) {
    const size_t slash = inPath.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return inPath.substr(0, slash);
}

/** inPath with its symbolic links followed, so that the file they name is the one replaced. */
std::string followLinks(std::string inPath) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info {};
        if (lstat(inPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return inPath;
        char link[PATH_MAX];
        const ssize_t length = readlink(inPath.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return inPath;
        const std::string target(link, static_cast<size_t>(length));
        inPath = target[0] == '/' ? target : folderOf(inPath) + "/" + target;
    }
    return inPath;  // a loop: the open reports it
}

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
    char name[32];
    std::snprintf(name, sizeof name, ".lmx-%016llx.tmp", static_cast<unsigned long long>(uniqueNumber()));
    return (inFolder == "/" ? std::string("/") : inFolder + "/") + name;
}

/** Makes a rename inside inFolder durable; a folder that cannot be synced is left as it is. */
void syncFolder(const std::string& inFolder) {
    const int fd = ::open(inFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    ::close(fd);
}

}  // namespace

CLmxFileWriteStream::CLmxFileWriteStream(const char* inFilename) {
    std::string pending = "Unable to open file";
    const std::u16string wideName = CLmxUtfTool::toUtf16(inFilename);
    const CLmxSimpleString name = CLmxUtfTool::toUtf8(wideName.c_str());
    const int error = open(name.getString() != nullptr ? name.getString() : "");
    if (error != 0) pending = kOpenFailed + std::to_string(error);
    if (m_file == nullptr) throw std::runtime_error(pending);
}

int CLmxFileWriteStream::open(const std::string& inTarget) {
    if (inTarget.empty()) return ENOENT;
    m_target = followLinks(inTarget);

    struct stat info {};
    const bool exists = stat(m_target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && S_ISDIR(info.st_mode)) return EISDIR;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe cannot be replaced by a file: write it as a plain open would.
        m_file = std::fopen(m_target.c_str(), "wbe");
        return m_file != nullptr ? 0 : errno;
    }
    if (exists) {
        // Fail where a plain open would, without truncating anything.
        const int probe = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0) return errno;
        ::close(probe);
    } else if (m_target.back() == '/') {
        return EISDIR;  // a new file cannot be named like a folder
    }

    const std::string folder = folderOf(m_target);
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
        m_temporary = temporaryName(folder);
        // 0666 lets the umask decide, as a plain open does.
        fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return error;
    }
    if (exists && fchmod(fd, info.st_mode & 07777) != 0) {
        const int error = errno;
        ::close(fd);
        removeTemporary();
        return error;
    }
    m_file = fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int error = errno;
        ::close(fd);
        removeTemporary();
        return error;
    }
    return 0;
}

CLmxFileWriteStream::~CLmxFileWriteStream() {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
    removeTemporary();
}

void CLmxFileWriteStream::write(const void* inBuffer, size_t inNbBytes) {
    if (m_writeFailed || inNbBytes == 0) return;
    if (m_file == nullptr || inBuffer == nullptr || std::fwrite(inBuffer, 1, inNbBytes, m_file) != inNbBytes)
        reportWriteFailure();
}

void CLmxFileWriteStream::finish() {
    if (m_file == nullptr) throw std::runtime_error("CLmxFileWriteStream::finish - The file is already closed");
    bool complete = !m_writeFailed && std::fflush(m_file) == 0;
    // Devices and pipes written directly have nothing to sync.
    if (complete && !m_temporary.empty()) complete = fsync(fileno(m_file)) == 0;
    std::FILE* file = m_file;
    m_file = nullptr;
    if (std::fclose(file) != 0) complete = false;
    if (!complete) {
        reportWriteFailure();
        removeTemporary();
        throw std::runtime_error(kWriteFailed);
    }
    if (m_temporary.empty()) return;
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int error = errno;
        removeTemporary();
        throw std::runtime_error("CLmxFileWriteStream::finish - Unable to replace " + m_target +
                                 " by the written file - rename returned error: " + std::to_string(error));
    }
    m_temporary.clear();
    syncFolder(folderOf(m_target));
}

void CLmxFileWriteStream::reportWriteFailure() {
    if (m_writeFailed) return;
    m_writeFailed = true;
    std::fputs(kWriteFailedLine, stdout);
    std::fflush(stdout);
}

void CLmxFileWriteStream::removeTemporary() {
    if (m_temporary.empty()) return;
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

}  // namespace KrLmx
