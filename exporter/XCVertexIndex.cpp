// See XCVertexIndex.h.
#include "exporter/XCVertexIndex.h"

namespace {
constexpr unsigned kInitialLog2 = 4;
}

XCVertexIndex::XCVertexIndex()
    : m_slots(size_t(1) << kInitialLog2, 0u), m_shift(64 - kInitialLog2), m_mask((size_t(1) << kInitialLog2) - 1) {}

uint64_t* XCVertexIndex::emptySlot(uint64_t hash) {
    size_t i = static_cast<size_t>(hash >> m_shift);
    while (m_slots[i] != 0) i = (i + 1) & m_mask;
    return m_slots.data() + i;
}
