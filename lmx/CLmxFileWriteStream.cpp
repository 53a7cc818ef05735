// See CLmxFileWriteStream.h.
#include "CLmxFileWriteStream.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "CLmxUtfTool.h"

namespace KrLmx {

namespace {

constexpr const char* kOpenRefused = "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - ";
constexpr const char* kOpenFailed =
    "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";
constexpr const char* kWriteFailedLine = "CLmxFileWriteStream::write - Unable to write in file\n";
constexpr const char* kWriteFailed = "CLmxFileWriteStream::write - Unable to write in file";

}  // namespace

CLmxFileWriteStream::CLmxFileWriteStream(const char* inFilename) {
    // Used only when open returns 0 yet there is no stream.
    std::string pending = "Unable to open file";
    const std::u16string wideName = CLmxUtfTool::toUtf16(inFilename);
    const int error = m_output.open(wideName.c_str());
    // A refusal text takes precedence over the number. Without one, error 13 gives a message
    // ending in "returned error: 13".
    if (error != 0) pending = m_output.refusal().empty() ? kOpenFailed + std::to_string(error) : kOpenRefused + m_output.refusal();
    // The stream decides, not the error code, so a constructed object starts with an open stream.
    if (m_output.stream() == nullptr) throw std::runtime_error(pending);
}

CLmxFileWriteStream::~CLmxFileWriteStream() = default;

void CLmxFileWriteStream::write(const void* inBuffer, size_t inNbBytes) {
    // After one failure later writes are dropped silently, and finish reports it by throwing. An
    // empty write succeeds even with a null buffer.
    if (m_writeFailed || inNbBytes == 0) return;
    std::FILE* file = m_output.stream();
    // The order matters: pointers are tested before fwrite, and wrote hears only of complete
    // writes. With an element size of 1 the result counts bytes, so 60 of 100 is a failure.
    if (file == nullptr || inBuffer == nullptr || std::fwrite(inBuffer, 1, inNbBytes, file) != inNbBytes ||
        !m_output.wrote(inNbBytes))
        reportWriteFailure();
}

void CLmxFileWriteStream::finish() {
    if (m_output.stream() == nullptr)
        throw std::runtime_error("CLmxFileWriteStream::finish - The file is already closed");
    if (m_writeFailed) {
        // The output is discarded before the throw, so commit is never reached after a failed
        // write.
        m_output.discard();
        throw std::runtime_error(kWriteFailed);
    }
    int error = 0;
    const char* call = "";
    switch (m_output.commit(error, call)) {
    case LmxOs::OutputFile::Commit::Done:
        return;
    case LmxOs::OutputFile::Commit::Incomplete:
        reportWriteFailure();
        throw std::runtime_error(kWriteFailed);
    case LmxOs::OutputFile::Commit::NotReplaced:
        break;
    }
    // Reached only for NotReplaced; error and call were passed to commit for this message.
    throw std::runtime_error("CLmxFileWriteStream::finish - Unable to replace " + m_output.targetName() +
                             " by the written file - " + call + " returned error: " + std::to_string(error));
}

void CLmxFileWriteStream::reportWriteFailure() {
    // Keeps the console line to one per stream.
    if (m_writeFailed) return;
    m_writeFailed = true;
    std::fputs(kWriteFailedLine, stdout);
    std::fflush(stdout);
}

}  // namespace KrLmx
