/*
 * Holds the writer's two slower steps: emptying the buffer into the stream, and splitting input
 * that exceeds the free room.
 */
#include "CLmxByteWriter.h"

#include <algorithm>

namespace KrLmx {

void CLmxByteWriter::flush() {
    if (m_used == 0) return;
    m_stream.write(m_buffer.get(), m_used);
    m_used = 0;
}

void CLmxByteWriter::spill(const unsigned char* inData, size_t inLength) {
    while (inLength > 0) {
        // A buffer filled exactly by the last piece waits here until more bytes come.
        if (m_used == kCapacity) flush();
        const size_t part = std::min(inLength, kCapacity - m_used);
        std::memcpy(m_buffer.get() + m_used, inData, part);
        m_used += part;
        inData += part;
        inLength -= part;
    }
}

}  // namespace KrLmx
