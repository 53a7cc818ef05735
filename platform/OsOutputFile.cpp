// See OsOutputFile.h: what the two platforms' output files share, the writer thread and the
// reasons of failures.
#include "OsOutputFile.h"

#include "OsLastError.h"
#include "OsWriteBehind.h"

#include <utility>

namespace LmxOs {

bool OutputFile::write(const void* inData, size_t inLength) {
    // With no writer, as before open() or after discard(), this fails and leaves reason()
    // unchanged.
    if (m_writer == nullptr) return false;
    if (m_writer->write(inData, inLength)) return true;
    failed(m_writer->error());
    return false;
}

int OutputFile::failed(int inError) {
    m_reason = errnoText(inError);
    return inError;
}

void OutputFile::startWriting() {
    // The sink uses this object's m_file on the writer's thread, so discard() stops the writer
    // before closing the file.
    m_writer = std::make_unique<WriteBehind>(
        [this](const unsigned char* inData, size_t inLength) { return writeWhole(inData, inLength); });
}

int OutputFile::finishWriting() {
    // No writer counts as success; the POSIX commit() then finds m_file null and reports EBADF.
    if (m_writer == nullptr) return 0;
    const int error = m_writer->finish();
    m_writer.reset();
    return error;
}

OutputFile::CommitResult OutputFile::commitFailed(Commit inOutcome, const char* inCall, int inError, std::string inReason) {
    m_reason = std::move(inReason);
    // The error number and text were captured beforehand, since closing and unlinking here may
    // change errno.
    discard();
    CommitResult result;
    result.outcome = inOutcome;
    result.call = inCall;
    result.error = inError;
    result.reason = m_reason;
    return result;
}

}  // namespace LmxOs
