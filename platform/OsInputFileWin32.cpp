// See OsInputFile.h: _wfopen of the name in UTF-16.
#include "OsInputFile.h"

#include <string>

#include "OsUtf8Codec.h"

namespace LmxOs {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");

std::FILE* openForReading(const char* inUtf8Path) {
    const std::u16string wide = utf8ToUtf16(std::string_view(inUtf8Path));
    return _wfopen(reinterpret_cast<const wchar_t*>(wide.c_str()), L"rb");
}

}  // namespace LmxOs
