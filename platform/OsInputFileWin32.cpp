// See OsInputFile.h: _wfopen of the name in UTF-16.
#include "OsInputFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "OsUtf8Codec.h"

namespace LmxOs {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");

std::FILE* openForReading(const char* inUtf8Path) {
    const size_t length = std::strlen(inUtf8Path);
    std::wstring wide(utf8ToUtf16(inUtf8Path, length, nullptr, 0), L'\0');
    utf8ToUtf16(inUtf8Path, length, reinterpret_cast<char16_t*>(wide.data()), wide.size());
    return _wfopen(wide.c_str(), L"rb");
}

}  // namespace LmxOs
