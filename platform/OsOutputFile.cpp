// See OsOutputFile.h: what the two platforms' output files share, the writer thread and the
// reasons of failures.
#include "OsOutputFile.h"

#include "OsLastError.h"
#include "OsWriteBehind.h"

namespace LmxOs {

bool OutputFile::write(const void* inData, size_t inLength) {
    if (m_writer == nullptr) return false;
    if (m_writer->write(inData, inLength)) return true;
    failed(m_writer->error());
    return false;
}

int OutputFile::failed(int inError) {
    m_reason = errnoText(inError);
    return inError;
}

}  // namespace LmxOs
