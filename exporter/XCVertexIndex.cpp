// See XCVertexIndex.h.
#include "exporter/XCVertexIndex.h"

#include <cstdlib>
#include <new>

namespace {
constexpr unsigned kInitialPartLog2 = 10;
}

void XCVertexIndex::FreeBlock::operator()(uint64_t* block) const { std::free(block); }

XCVertexIndex::XCVertexIndex() {
    constexpr size_t partSize = size_t(1) << kInitialPartLog2;
    // calloc: a block this large comes zeroed from the system, its pages resident only once touched.
    m_initial.reset(static_cast<uint64_t*>(std::calloc(m_parts.size() * partSize, sizeof(uint64_t))));
    if (!m_initial) throw std::bad_alloc();
    for (size_t p = 0; p < m_parts.size(); ++p) {
        Part& part = m_parts[p];
        part.slots = m_initial.get() + p * partSize;
        part.shift = 64 - kInitialPartLog2;
        part.mask = partSize - 1;
        part.count = 0;
    }
}

size_t XCVertexIndex::slotCount() const {
    size_t total = 0;
    for (const Part& part : m_parts) total += part.mask + 1;
    return total;
}
