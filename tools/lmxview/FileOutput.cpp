// See FileOutput.h.
#include "FileOutput.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "OsLastError.h"
#include "OsOutputFile.h"
#include "OsUtf8Codec.h"

namespace KrLmx::view {

namespace {

/** The system's text for a platform error code, without the line break some systems end it with. */
std::string systemText(int inCode) {
    char text[512];
    std::string s(text, LmxOs::systemErrorText(inCode, text, sizeof text));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "error " + std::to_string(inCode) : s;
}

std::runtime_error failure(const std::string& inPath, const std::string& inReason) {
    return std::runtime_error("cannot write " + inPath + ": " + inReason);
}

}  // namespace

void writeFileWhole(const std::string& inPath, std::string_view inBytes) {
    const std::u16string wide = LmxOs::utf8ToUtf16(std::string_view(inPath));
    if (wide.empty()) throw failure(inPath, std::strerror(ENOENT));

    LmxOs::OutputFile output;
    if (const int error = output.open(wide.c_str()); error != 0) throw failure(inPath, std::strerror(error));
    std::FILE* file = output.stream();
    errno = 0;
    // The flush here, before the commit's own, keeps the reason of a write that fails at the end.
    if (std::fwrite(inBytes.data(), 1, inBytes.size(), file) != inBytes.size() || !output.wrote(inBytes.size()) ||
        std::fflush(file) != 0) {
        const int error = errno;
        output.discard();
        throw failure(inPath, std::strerror(error != 0 ? error : EIO));
    }
    int error = 0;
    const char* call = "";
    switch (output.commit(error, call)) {
    case LmxOs::OutputFile::Commit::Done:
        return;
    case LmxOs::OutputFile::Commit::Incomplete:
        throw failure(inPath, "the file could not be synced and closed");
    case LmxOs::OutputFile::Commit::NotReplaced:
        throw failure(inPath, std::string(call) + ": " + systemText(error));
    }
    throw failure(inPath, "unknown outcome");
}

}  // namespace KrLmx::view
