// See OsProgramArguments.h: the wide command line, split by CommandLineToArgvW.
#include "OsProgramArguments.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <stdexcept>

#include "OsUtf8Codec.h"

namespace LmxOs {

// The cast of wide[i] to char16_t units below reads the text correctly only while both types have
// the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 units are wchar_t on Windows");

std::vector<std::string> programArguments(int, char**) {
    int count = 0;
    // CommandLineToArgvW returns pointers and strings in one block, so a single LocalFree releases
    // it all, also when a conversion below throws.
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> split(CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    wchar_t** wide = split.get();
    if (wide == nullptr) throw std::runtime_error("the program's command line cannot be read");
    std::vector<std::string> arguments;
    // Entry 0 is the program's name; a count of 1 gives an empty result.
    for (int i = 1; i < count; ++i) {
        arguments.push_back(utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide[i]))));
    }
    return arguments;
}

}  // namespace LmxOs
