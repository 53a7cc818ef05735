// See OsInputFile.h: _wfopen of the name in UTF-16; GetFileType and GetFileSizeEx of its handle.
#include "OsInputFile.h"

#include <io.h>
#include <windows.h>

#include <string>

#include "OsUtf8Codec.h"

namespace LmxOs {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");

std::FILE* openForReading(const char* inUtf8Path) {
    // The converted name is held in a local because _wfopen reads through its c_str pointer, which
    // must stay valid during the call.
    const std::u16string wide = utf8ToUtf16(std::string_view(inUtf8Path));
    return _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
}

std::optional<uint64_t> regularFileSize(std::FILE* inFile) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(inFile)));
    LARGE_INTEGER size{};
    // The order matters: the handle is checked before it is used, and GetFileSizeEx is asked only
    // about a disk file.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size.QuadPart);
}

}  // namespace LmxOs
