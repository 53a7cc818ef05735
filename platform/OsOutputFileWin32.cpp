// See OsOutputFile.h: CreateFileW with CREATE_NEW and a delete disposition, FlushFileBuffers and
// MoveFileExW, in the \\?\ form of the paths when they are long.
#define _CRT_RAND_S  // rand_s
#include "OsOutputFile.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "OsLastError.h"
#include "OsLeftoverTemporaries.h"
#include "OsOutputFileSeam.h"
#include "OsUtf8Codec.h"
#include "OsWriteBehind.h"

namespace LmxOs {

namespace {

constexpr int kMaxNameAttempts = 100;
constexpr size_t kMaxNameUnits = 255;  // of one part of a path, on NTFS and FAT alike

std::string toUtf8(const std::wstring& inText) {
    return utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(inText.data()), inText.size()));
}

/** The system's text for a GetLastError code, without the line break it ends with. */
std::string systemText(DWORD inError) {
    char text[512];
    std::string s(text, systemErrorText(static_cast<int>(inError), text, sizeof text));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "error " + std::to_string(inError) : s;
}

bool isSeparator(wchar_t inUnit) { return inUnit == L'\\' || inUnit == L'/'; }

bool startsWith(const std::wstring& inText, const wchar_t* inStart) { return inText.rfind(inStart, 0) == 0; }

/** Where inPath's last part begins: after its last separator, or after "C:" for "C:name". */
size_t lastPartAt(const std::wstring& inPath) {
    const size_t separator = inPath.find_last_of(L"\\/");
    if (separator != std::wstring::npos) return separator + 1;
    return inPath.size() >= 2 && inPath[1] == L':' ? 2 : 0;
}

/** The folder part of inPath with its separator ("" for a bare name, "C:" for "C:name"). */
std::wstring folderOf(const std::wstring& inPath) { return inPath.substr(0, lastPartAt(inPath)); }

/** The device Windows opens for inName (one part of a path), or null when it names a file. */
const wchar_t* deviceNamed(const std::wstring& inName) {
    // Windows reads the name up to its first dot, drops trailing spaces and compares without case.
    std::wstring stem = inName.substr(0, inName.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& unit : stem)
        if (unit >= L'a' && unit <= L'z') unit = static_cast<wchar_t>(unit - L'a' + L'A');
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (stem == device) return device;
    // COM0 to COM9 and LPT0 to LPT9, and with the superscript digits 1, 2 and 3.
    static const wchar_t* const kNumbered[] = {
        L"COM0", L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9",
        L"COM\x00b9", L"COM\x00b2", L"COM\x00b3",
        L"LPT0", L"LPT1", L"LPT2", L"LPT3", L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9",
        L"LPT\x00b9", L"LPT\x00b2", L"LPT\x00b3"};
    for (const wchar_t* device : kNumbered)
        if (stem == device) return device;
    return nullptr;
}

/** EINVAL, as the C runtime gives for ERROR_INVALID_NAME, where no file can have inName: a reserved character or more than 255 units. */
int checkCharacters(const std::wstring& inName) {
    for (wchar_t unit : inName)
        if (unit < 32 || std::wstring_view(L"<>:\"|?*").find(unit) != std::wstring_view::npos) return EINVAL;
    return inName.size() > kMaxNameUnits ? EINVAL : 0;
}

/** inPath made whole as Windows makes it before it opens it (GetFullPathNameW); inPath where it cannot. */
std::wstring fullPathOf(const std::wstring& inPath) {
    const DWORD size = GetFullPathNameW(inPath.c_str(), 0, nullptr, nullptr);
    if (size == 0) return inPath;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(inPath.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return inPath;
    full.resize(length);
    return full;
}

/**
 * inFull (a whole path) as the system calls get it: in its \\?\ form when it, or the path of a
 * temporary beside it, is too long for MAX_PATH; as it is otherwise.
 */
std::wstring systemForm(const std::wstring& inFull, bool inDevicePath) {
    const size_t folderLength = lastPartAt(inFull);
    if (inFull.size() < MAX_PATH && folderLength + kTemporaryNameLength < MAX_PATH) return inFull;
    if (inDevicePath) return L"\\\\?\\" + inFull.substr(4);           // \\.\C:\...
    if (startsWith(inFull, L"\\\\")) return L"\\\\?\\UNC\\" + inFull.substr(2);  // \\server\share\...
    return L"\\\\?\\" + inFull;
}

/**
 * Reads inGiven as Windows will read it and sets outSystemForm to the path the calls get. Returns 0
 * when the file it names is one Windows stores under that name; else the error number of a plain
 * open of it (EINVAL), with outRefusal saying why where such an open would not fail but write
 * elsewhere: a device, or the name without its trailing dots and spaces.
 *
 * Windows first makes the path whole (the current folder, "." and "..", trailing dots and spaces of
 * each part) and opens what that names: so the last part of the whole path must be a good name as
 * well as the last part given ("CON\." names CON). \\.\ paths are made whole too, but their last
 * part is no device; only \\?\ paths reach the file system as spelt, and only their characters
 * and length count.
 */
int checkTarget(const std::wstring& inGiven, std::wstring& outSystemForm, std::string& outRefusal) {
    const std::wstring given = inGiven.substr(lastPartAt(inGiven));
    if (startsWith(inGiven, L"\\\\?\\")) {
        outSystemForm = inGiven;
        return checkCharacters(given);
    }
    const bool devicePath = startsWith(inGiven, L"\\\\.\\");
    const auto refuse = [&](const std::wstring& inName, const std::string& inWhy) {
        outRefusal = "\"" + toUtf8(inName) + "\" " + inWhy;
        return EINVAL;
    };
    const bool givenIsAName = !given.empty() && given != L"." && given != L"..";
    if (givenIsAName && checkCharacters(given) == 0 && (given.back() == L'.' || given.back() == L' '))
        return refuse(given, "ends in a dot or a space, which Windows drops from a file name");
    if (givenIsAName && !devicePath)
        if (const wchar_t* device = deviceNamed(given)) return refuse(given, "names the Windows device " + toUtf8(device));
    const std::wstring full = fullPathOf(inGiven);
    const std::wstring name = full.substr(lastPartAt(full));
    if (const int invalid = checkCharacters(name)) return invalid;
    if (!devicePath && !name.empty())
        if (const wchar_t* device = deviceNamed(name)) return refuse(name, "names the Windows device " + toUtf8(device));
    outSystemForm = systemForm(full, devicePath);
    return 0;
}

/** The C runtime's errno for a system error, as its own open reports it. */
int crtErrorOf(DWORD inError) {
    switch (inError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_FAIL_I24:
    case ERROR_DRIVE_LOCKED:
    case ERROR_SEEK_ON_DEVICE:
    case ERROR_NOT_LOCKED:
    case ERROR_LOCK_FAILED:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
        return ENOMEM;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
        return ENOSPC;
    default:
        // Write protection to sharing violations (19 to 36) are access failures to the runtime.
        return inError >= ERROR_WRITE_PROTECT && inError <= ERROR_SHARING_BUFFER_EXCEEDED ? EACCES : EINVAL;
    }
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
    wchar_t name[kTemporaryNameLength + 1];
    formatTemporaryName(uniqueNumber(), name);
    return inFolder + name;
}

/** Marks the file of inHandle to go when its last handle closes, or keeps it (inRemove false). */
bool setRemovedOnClose(HANDLE inHandle, bool inRemove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = inRemove ? TRUE : FALSE;
    return SetFileInformationByHandle(inHandle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

}  // namespace

struct OutputFile::Paths {
    std::wstring given;      // the target as the caller named it, for messages
    std::wstring target;     // the file replaced by commit(), as the system calls get it
    std::wstring temporary;  // the file written; empty when the target is written directly
    std::string written;     // the written file, for the seam
    // The written file, open with no sharing but delete until it has replaced the target: no
    // other export's removal of leftovers can take it meanwhile.
    HANDLE holder = INVALID_HANDLE_VALUE;
};

OutputFile::OutputFile(OutputFileSeam* inSeam) : m_seam(inSeam), m_paths(std::make_unique<Paths>()) {}

OutputFile::~OutputFile() { discard(); }

int OutputFile::open(const char16_t* inTarget) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");
    Paths& paths = *m_paths;
    m_reason.clear();
    m_refusal.clear();
    const auto noteCall = [&](const char* inCall, const std::wstring& inPath) {
        if (m_seam != nullptr) m_seam->call(inCall, toUtf8(inPath));
    };
    paths.given = reinterpret_cast<const wchar_t*>(inTarget);
    if (paths.given.empty()) return failed(ENOENT);
    if (const int refused = checkTarget(paths.given, paths.target, m_refusal)) {
        if (m_refusal.empty()) return failed(refused);
        m_reason = m_refusal;
        return refused;
    }

    noteCall("GetFileAttributesW", paths.target);
    const DWORD attributes = GetFileAttributesW(paths.target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // Fail where a plain open would, without truncating anything: the C runtime's own open of
        // the target for writing gives the error number (a folder, a read-only file, a file held
        // open by someone who shares no writing).
        int probe = -1;
        noteCall("_wsopen_s", paths.target);
        const errno_t error = _wsopen_s(&probe, paths.target.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                                        _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (error != 0) return failed(error);
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(probe));
        if (GetFileType(handle) != FILE_TYPE_DISK) {
            // A device cannot be replaced by a file: write it as a plain open would.
            m_file = _fdopen(probe, "wb");
            if (m_file == nullptr) {
                const int fdopenError = errno;
                _close(probe);
                return failed(fdopenError);
            }
            paths.written = toUtf8(paths.target);
            startWriting();
            return 0;
        }
        _close(probe);
    } else if (isSeparator(paths.target.back())) {
        return failed(ENOENT);  // a new file cannot be named like a folder
    }

    const std::wstring folder = folderOf(paths.target);
    removeLeftoverTemporaries(folder);
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kMaxNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
        paths.temporary = temporaryName(folder);
        // No one else reads or writes it while it is written; delete sharing lets MoveFileExW move
        // it while it is still held.
        noteCall("CreateFileW", paths.temporary);
        handle = CreateFileW(paths.temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) error = GetLastError();
        if (handle == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        paths.temporary.clear();
        return failed(crtErrorOf(error));
    }
    paths.written = toUtf8(paths.temporary);
    // Gone with the process if it dies before the end; the removal of leftovers is the fallback
    // where the file system keeps no such mark.
    (void)setRemovedOnClose(handle, true);
    const HANDLE process = GetCurrentProcess();
    if (DuplicateHandle(process, handle, process, &paths.holder, 0, FALSE, DUPLICATE_SAME_ACCESS) == FALSE) {
        paths.holder = INVALID_HANDLE_VALUE;
        const int duplicateError = crtErrorOf(GetLastError());
        CloseHandle(handle);
        discard();
        return failed(duplicateError);
    }
    if (m_seam != nullptr)
        if (const int seamError = m_seam->step(OutputStep::Create, paths.written)) {
            CloseHandle(handle);
            discard();
            return failed(seamError);
        }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        const int osfError = errno;
        CloseHandle(handle);
        discard();
        return failed(osfError);
    }
    m_file = _fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int fdopenError = errno;
        _close(fd);
        discard();
        return failed(fdopenError);
    }
    startWriting();
    return 0;
}

// The system's lazy writer takes the written pages to disk in the background, the writer thread
// waits for nothing but the write, and FlushFileBuffers at the end makes the file durable. The
// bytes go straight to WriteFile, whose error says what failed: the C runtime makes a write that
// came up short on a full disk EINVAL under Wine.
int OutputFile::writeWhole(const unsigned char* inData, size_t inLength) {
    if (m_seam != nullptr)
        if (const int error = m_seam->step(OutputStep::Write, m_paths->written)) return error;
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_file)));
    while (inLength > 0) {
        const DWORD piece = static_cast<DWORD>(std::min(inLength, kSystemWriteBytes));
        DWORD written = 0;
        if (WriteFile(file, inData, piece, &written, nullptr) == FALSE) return crtErrorOf(GetLastError());
        if (written == 0) return EIO;
        inData += written;
        inLength -= written;
    }
    return 0;
}

OutputFile::CommitResult OutputFile::commit() {
    Paths& paths = *m_paths;
    const auto failure = [&](Commit inOutcome, const char* inCall, int inError) {
        return commitFailed(inOutcome, inCall, inError, errnoText(inError));
    };
    // A replace's error is a system code, with the system's text.
    const auto notReplaced = [&](const char* inCall, DWORD inError) {
        return commitFailed(Commit::NotReplaced, inCall, static_cast<int>(inError), systemText(inError));
    };
    if (const int error = finishWriting()) return failure(Commit::Incomplete, "write", error);
    if (m_file == nullptr) return failure(Commit::Incomplete, "write", EBADF);
    if (std::fflush(m_file) != 0) return failure(Commit::Incomplete, "fflush", errno);
    const bool replacing = !paths.temporary.empty();
    if (replacing) {
        int error = m_seam != nullptr ? m_seam->step(OutputStep::Sync, paths.written) : 0;
        if (error == 0 && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_file)))) == FALSE)
            error = crtErrorOf(GetLastError());
        if (error != 0) return failure(Commit::Incomplete, "FlushFileBuffers", error);
    }
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0) return failure(Commit::Incomplete, "fclose", errno);
    if (!replacing) return CommitResult();
    // From here a process that dies leaves the complete file, for the next export to remove.
    if (!setRemovedOnClose(paths.holder, false)) return notReplaced("SetFileInformationByHandle", GetLastError());
    if (m_seam != nullptr) {
        if (const int error = m_seam->step(OutputStep::Replace, paths.written))
            return notReplaced("MoveFileExW", static_cast<DWORD>(error));
        m_seam->call("MoveFileExW", toUtf8(paths.temporary));
        m_seam->call("MoveFileExW", toUtf8(paths.target));
    }
    if (MoveFileExW(paths.temporary.c_str(), paths.target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == FALSE)
        return notReplaced("MoveFileExW", GetLastError());
    paths.temporary.clear();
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
    // Marked again, since commit may have cleared it: the file goes with its last handle.
    const bool marked = !paths.temporary.empty() && paths.holder != INVALID_HANDLE_VALUE &&
                        setRemovedOnClose(paths.holder, true);
    if (paths.holder != INVALID_HANDLE_VALUE) CloseHandle(paths.holder);
    paths.holder = INVALID_HANDLE_VALUE;
    if (!paths.temporary.empty() && !marked) DeleteFileW(paths.temporary.c_str());
    paths.temporary.clear();
}

std::string OutputFile::targetName() const { return toUtf8(m_paths->given); }

}  // namespace LmxOs
