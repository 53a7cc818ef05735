// Writing an output file whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace KrLmx::view {

/**
 * Writes inBytes to inPath through a temporary file in the same folder, renamed over inPath once
 * every byte is on disk. On any failure the temporary file is removed, inPath is as it was, and a
 * std::runtime_error says "cannot write <path>: <reason>".
 */
void writeFileWhole(const std::string& inPath, std::string_view inBytes);

}  // namespace KrLmx::view
