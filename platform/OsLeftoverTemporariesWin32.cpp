// See OsLeftoverTemporaries.h: FindFirstFileExW, then per temporary an open that shares nothing,
// its information and the path it was opened at, and a delete disposition set through it.
#include "OsLeftoverTemporaries.h"

#include <windows.h>

#include <string>
#include <vector>

namespace LmxOs {

namespace {

/** Where a file or folder is: its volume and its path on the volume, as the system has opened it. */
struct Place {
    DWORD volume = 0;
    std::wstring path;  // "" when unknown
};

/**
 * inHandle's place. The path is the one the system opened, which for a link it followed is the
 * file named (Wine's final path too, but that one fails on paths longer than MAX_PATH there).
 */
Place placeOf(HANDLE inHandle, BY_HANDLE_FILE_INFORMATION& outInfo) {
    Place place;
    if (GetFileInformationByHandle(inHandle, &outInfo) == FALSE) return place;
    place.volume = outInfo.dwVolumeSerialNumber;
    constexpr size_t kMostUnits = 32768;  // the longest path the system has
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + kMostUnits * sizeof(wchar_t));
    auto* name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (GetFileInformationByHandleEx(inHandle, FileNameInfo, name, static_cast<DWORD>(buffer.size())) != FALSE)
        place.path.assign(name->FileName, name->FileNameLength / sizeof(wchar_t));
    return place;
}

/** The place of inFolder (in the form removeLeftoverTemporaries takes), its path ending in a separator. */
Place folderPlace(const std::wstring& inFolder) {
    std::wstring folder = inFolder;
    if (folder.empty() || folder.back() == L':') folder += L'.';  // the current folder, or the drive's
    const HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    Place place = placeOf(handle, info);
    CloseHandle(handle);
    if (!place.path.empty() && place.path.back() != L'\\') place.path += L'\\';
    return place;
}

/** True when inWritten lies kLeftoverAgeSeconds or more in the past. */
bool writtenLongAgo(const FILETIME& inWritten) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& inTime) {
        return (static_cast<unsigned long long>(inTime.dwHighDateTime) << 32) | inTime.dwLowDateTime;
    };
    constexpr unsigned long long kTicksPerSecond = 10000000ull;
    const unsigned long long age = static_cast<unsigned long long>(kLeftoverAgeSeconds) * kTicksPerSecond;
    return ticks(inWritten) <= ticks(now) && ticks(now) - ticks(inWritten) >= age;
}

/** Removes inName of the folder at inFolderPlace if it is a leftover no one holds. */
void removeIfUnheld(const std::wstring& inPath, const Place& inFolderPlace, const wchar_t* inName) {
    // Sharing nothing, the open fails while anyone else has the file open: a live writer holds
    // its temporary so until it has replaced its target. DeleteFileW would not do: it shares
    // delete, as that writer does.
    const HANDLE file = CreateFileW(inPath.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // The handle must be the entry found: a link that the system opened as the file it names
    // (Wine shows a Unix link as a plain file) is elsewhere.
    BY_HANDLE_FILE_INFORMATION info{};
    const Place opened = placeOf(file, info);
    const std::wstring expected = inFolderPlace.path + inName;
    if (!opened.path.empty() && opened.volume == inFolderPlace.volume &&
        CompareStringOrdinal(opened.path.c_str(), static_cast<int>(opened.path.size()), expected.c_str(),
                             static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        info.nNumberOfLinks == 1 && writtenLongAgo(info.ftLastWriteTime)) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        (void)SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(file);
}

}  // namespace

void removeLeftoverTemporaries(const NativePath& inFolder) {
    const std::wstring pattern = inFolder + L".lmx-*.tmp";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    // Without the folder's own place no entry can be told from a link: nothing goes.
    const Place folder = folderPlace(inFolder);
    do {
        // Read-only, a folder or a link: not a file an export wrote.
        constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
        if (!folder.path.empty() && isTemporaryName(found.cFileName) && (found.dwFileAttributes & kNotOurs) == 0)
            removeIfUnheld(inFolder + found.cFileName, folder, found.cFileName);
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
}

}  // namespace LmxOs
