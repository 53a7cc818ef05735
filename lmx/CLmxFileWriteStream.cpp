// See CLmxFileWriteStream.h.
#include "CLmxFileWriteStream.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "CLmxUtfTool.h"
#include "LmxFileError.h"

namespace KrLmx {

namespace {

constexpr const char* kOpenRefused = "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - ";
constexpr const char* kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
constexpr const char* kWriteFailedLine = "CLmxFileWriteStream::write - Unable to write in file\n";
constexpr const char* kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";

}  // namespace

CLmxFileWriteStream::CLmxFileWriteStream(const char* inFilename, LmxOs::OutputFileSeam* inSeam)
    : m_output(inSeam) {
    std::string pending = "Unable to open file";
    const std::u16string wideName = CLmxUtfTool::toUtf16(inFilename);
    m_filename = inFilename;
    const int error = m_output.open(wideName.c_str());
    if (error != 0) pending = m_output.refusal().empty() ? kOpenFailed + std::to_string(error) : kOpenRefused + m_output.refusal();
    if (!m_output.isOpen()) throw LmxFileError(pending, m_filename, m_output.reason());
}

CLmxFileWriteStream::~CLmxFileWriteStream() = default;

void CLmxFileWriteStream::write(const void* inBuffer, size_t inNbBytes) {
    if (m_writeFailed || inNbBytes == 0) return;
    if (inBuffer == nullptr || !m_output.write(inBuffer, inNbBytes)) reportWriteFailure();
}

void CLmxFileWriteStream::finish() {
    if (!m_output.isOpen())
        throw std::runtime_error("CLmxFileWriteStream::finish - The file is already closed");
    if (m_writeFailed) {
        const std::string reason = m_output.reason();
        m_output.discard();
        throw LmxFileError(kWriteFailed, m_filename, reason);
    }
    const LmxOs::OutputFile::CommitResult result = m_output.commit();
    switch (result.outcome) {
    case LmxOs::OutputFile::Commit::Done:
        return;
    case LmxOs::OutputFile::Commit::Incomplete:
        reportWriteFailure();
        throw LmxFileError(kWriteFailed, m_filename, result.reason);
    case LmxOs::OutputFile::Commit::NotReplaced:
        break;
    }
    throw LmxFileError("CLmxFileWriteStream::finish - Unable to replace " + m_output.targetName() +
                           " by the written file - " + result.call + " returned error: " + std::to_string(result.error),
                       m_filename, result.reason);
}

void CLmxFileWriteStream::reportWriteFailure() {
    // Keeps the console line to one per stream.
    if (m_writeFailed) return;
    m_writeFailed = true;
    std::fputs(kWriteFailedLine, stdout);
    std::fflush(stdout);
}

}  // namespace KrLmx
