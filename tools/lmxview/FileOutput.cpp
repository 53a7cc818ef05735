// See FileOutput.h.
#include "FileOutput.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "OsUtf8Codec.h"

namespace KrLmx::view {

FileOutput::FileOutput(const std::string& inPath, LmxOs::OutputFileSeam* inSeam) : m_path(inPath), m_output(inSeam) {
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
    if (inBytes.empty()) return;
    // The bytes reach the file on the output's own thread: a failure there shows at a later write
    // or at the commit, said alike.
    if (!m_output.write(inBytes.data(), inBytes.size()))
        fail("write: " + (m_output.reason().empty() ? std::string(std::strerror(EIO)) : m_output.reason()));
}

void FileOutput::commit() {
    if (!m_open) fail("the file is not open");
    m_open = false;
    const LmxOs::OutputFile::CommitResult result = m_output.commit();
    if (result.outcome == LmxOs::OutputFile::Commit::Done) return;
    // The call that failed and the system's reason: "fsync: Input/output error", "rename: ...".
    fail(std::string(result.call) + ": " + result.reason);
}

void writeFileWhole(const std::string& inPath, std::string_view inBytes) {
    FileOutput output(inPath);
    output.write(inBytes);
    output.commit();
}

}  // namespace KrLmx::view
