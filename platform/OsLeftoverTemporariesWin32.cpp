// See OsLeftoverTemporaries.h: FindFirstFileExW, then per temporary an open that shares nothing and
// a delete disposition set through it.
#include "OsLeftoverTemporaries.h"

#include <windows.h>

namespace LmxOs {

namespace {

/** Removes inPath if no one holds it open. */
void removeIfUnheld(const std::wstring& inPath) {
    // Sharing nothing, the open fails while anyone else has the file open: a live writer holds
    // its temporary so until it has replaced its target. DeleteFileW would not do: it shares
    // delete, as that writer does.
    const HANDLE file = CreateFileW(inPath.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) != FALSE &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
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
    do {
        // Read-only, a folder or a link: not a file an export wrote.
        constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
        if (isTemporaryName(found.cFileName) && (found.dwFileAttributes & kNotOurs) == 0)
            removeIfUnheld(inFolder + found.cFileName);
    } while (FindNextFileW(search, &found) != FALSE);
    FindClose(search);
}

}  // namespace LmxOs
