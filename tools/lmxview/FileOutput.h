// Writing an output file whole or not at all, through the OS layer's output file.
#pragma once

#include <string>
#include <string_view>

namespace KrLmx::view {

/**
 * Writes inBytes to inPath (UTF-8, as the tools take their arguments) through
 * LmxOs::OutputFile: a new file in the same folder, put in place of inPath once every byte is on
 * disk, with the mode of the file it replaces. On any failure inPath is as it was, nothing is left
 * beside it, and a std::runtime_error says "cannot write <path>: <reason>".
 */
void writeFileWhole(const std::string& inPath, std::string_view inBytes);

}  // namespace KrLmx::view
