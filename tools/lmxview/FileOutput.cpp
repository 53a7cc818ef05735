// See FileOutput.h.
#include "FileOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "OsLastError.h"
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

}  // namespace

FileOutput::FileOutput(const std::string& inPath) : m_path(inPath) {
    const std::u16string wide = LmxOs::utf8ToUtf16(std::string_view(inPath));
    if (wide.empty()) fail(std::strerror(ENOENT));
    if (const int error = m_output.open(wide.c_str()); error != 0) {
        // A name refused before it was tried says why, beside the system's word for it.
        const std::string& refusal = m_output.refusal();
        fail(refusal.empty() ? std::string(std::strerror(error)) : refusal + " (" + std::strerror(error) + ")");
    }
    m_open = true;
}

void FileOutput::fail(const std::string& inReason) {
    if (m_open) m_output.discard();
    m_open = false;
    throw std::runtime_error("cannot write " + m_path + ": " + inReason);
}

void FileOutput::write(std::string_view inBytes) {
    if (!m_open) fail("the file is not open");
    errno = 0;
    if (std::fwrite(inBytes.data(), 1, inBytes.size(), m_output.stream()) != inBytes.size() ||
        !m_output.wrote(inBytes.size())) {
        const int error = errno;
        fail(std::strerror(error != 0 ? error : EIO));
    }
}

void FileOutput::commit() {
    if (!m_open) fail("the file is not open");
    // The flush here, before the commit's own, keeps the reason of a write that fails at the end.
    errno = 0;
    if (std::fflush(m_output.stream()) != 0) {
        const int error = errno;
        fail(std::strerror(error != 0 ? error : EIO));
    }
    m_open = false;
    int error = 0;
    const char* call = "";
    switch (m_output.commit(error, call)) {
    case LmxOs::OutputFile::Commit::Done:
        return;
    case LmxOs::OutputFile::Commit::Incomplete:
        fail("the file could not be synced and closed");
    case LmxOs::OutputFile::Commit::NotReplaced:
        fail(std::string(call) + ": " + systemText(error));
    }
    fail("unknown outcome");
}

void writeFileWhole(const std::string& inPath, std::string_view inBytes) {
    FileOutput output(inPath);
    output.write(inBytes);
    output.commit();
}

}  // namespace KrLmx::view
