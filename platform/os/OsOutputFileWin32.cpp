// See OsOutputFile.h: _wsopen_s with _O_EXCL, FlushFileBuffers and MoveFileExW.
#define _CRT_RAND_S  // rand_s
#include "platform/os/OsOutputFile.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/os/OsUtf8Codec.h"

namespace LmxOs {

namespace {

constexpr int kMaxNameAttempts = 100;
std::atomic<void (*)(const char*)> g_createdHook{nullptr};

std::string toUtf8(const std::wstring& inText) {
    const auto* units = reinterpret_cast<const char16_t*>(inText.c_str());
    std::string result(utf16ToUtf8(units, inText.size(), nullptr, 0), '\0');
    utf16ToUtf8(units, inText.size(), result.data(), result.size());
    return result;
}

bool isSeparator(wchar_t inUnit) { return inUnit == L'\\' || inUnit == L'/'; }

/** The folder part of inPath with its separator ("" for a bare name, "C:" for "C:name"). */
std::wstring folderOf(const std::wstring& inPath) {
    const size_t end = inPath.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : inPath.substr(0, end + 1);
}

uint64_t uniqueNumber() {
    static std::atomic<uint64_t> counter{0};
    unsigned int high = 0;
    unsigned int low = 0;
    uint64_t value = 0;
    if (rand_s(&high) == 0 && rand_s(&low) == 0) {
        value = (static_cast<uint64_t>(high) << 32) | low;
    } else {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        value = static_cast<uint64_t>(now.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40);
    }
    return value ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
}

std::wstring temporaryName(const std::wstring& inFolder) {
    wchar_t name[32];
    _snwprintf(name, sizeof name / sizeof name[0], L".lmx-%016llx.tmp", static_cast<unsigned long long>(uniqueNumber()));
    name[31] = L'\0';
    return inFolder + name;
}

}  // namespace

struct OutputFile::Paths {
    std::wstring target;     // the file replaced by commit()
    std::wstring temporary;  // the file written; empty when the target is written directly
};

OutputFile::OutputFile() : m_paths(std::make_unique<Paths>()) {}

OutputFile::~OutputFile() { discard(); }

int OutputFile::open(const char16_t* inTarget) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");
    Paths& paths = *m_paths;
    paths.target = reinterpret_cast<const wchar_t*>(inTarget);
    if (paths.target.empty()) return ENOENT;

    const DWORD attributes = GetFileAttributesW(paths.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Fail where a plain open would, without truncating anything: the C runtime's own open of
        // the target for writing gives the error number (a folder, a read-only file, a file held
        // open by someone who shares no writing).
        int probe = -1;
        const errno_t error = _wsopen_s(&probe, paths.target.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                                        _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (error != 0) return error;
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(probe));
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            // A device cannot be replaced by a file: write it as a plain open would.
            m_file = _fdopen(probe, "wb");
            if (m_file == nullptr) {
                const int fdopenError = errno;
                _close(probe);
                return fdopenError;
            }
            return 0;
        }
        _close(probe);
    } else if (isSeparator(paths.target.back())) {
        return ENOENT;  // a new file cannot be named like a folder
    }

    const std::wstring folder = folderOf(paths.target);
    int fd = -1;
    errno_t error = 0;
    for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
        paths.temporary = temporaryName(folder);
        // No sharing while it is written: no one opens a document that is not complete.
        error = _wsopen_s(&fd, paths.temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (fd < 0 && error != EEXIST) break;
    }
    if (fd < 0) {
        paths.temporary.clear();
        return error != 0 ? error : EEXIST;
    }
    if (auto* hook = g_createdHook.load()) hook(toUtf8(paths.temporary).c_str());
    m_file = _fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int fdopenError = errno;
        _close(fd);
        discard();
        return fdopenError;
    }
    return 0;
}

OutputFile::Commit OutputFile::commit(int& outError, const char*& outCall) {
    Paths& paths = *m_paths;
    outError = 0;
    outCall = "";
    std::FILE* file = m_file;
    m_file = nullptr;
    bool complete = file != nullptr && std::fflush(file) == 0;
    const bool replacing = !paths.temporary.empty();
    if (complete && replacing)
        complete = FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FALSE;
    if (file != nullptr && std::fclose(file) != 0) complete = false;
    if (!complete) {
        discard();
        return Commit::Incomplete;
    }
    if (!replacing) return Commit::Done;
    if (MoveFileExW(paths.temporary.c_str(), paths.target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE) {
        outError = static_cast<int>(GetLastError());
        outCall = "MoveFileExW";
        discard();
        return Commit::NotReplaced;
    }
    paths.temporary.clear();
    return Commit::Done;
}

bool OutputFile::wrote(size_t) { return true; }

void OutputFile::discard() {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = nullptr;
    if (m_paths == nullptr || m_paths->temporary.empty()) return;
    DeleteFileW(m_paths->temporary.c_str());
    m_paths->temporary.clear();
}

void OutputFile::setCreatedHookForTesting(void (*inHook)(const char*)) { g_createdHook.store(inHook); }

std::string OutputFile::targetName() const { return toUtf8(m_paths->target); }

}  // namespace LmxOs
