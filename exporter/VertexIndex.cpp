// See VertexIndex.h.
#include "VertexIndex.h"

#include <cstdlib>
#include <new>

namespace {
constexpr unsigned kInitialPartLog2 = 10;
constexpr size_t kInitialPartSize = size_t(1) << kInitialPartLog2;

// Every part's slots before the first entry. A home is 0 or 1 with the shift of 63, and nothing is
// ever entered here: with a mask of 0 the part is always too full. Read-only, so a stray write faults
// instead of reaching every index.
alignas(16) const uint64_t kNoSlots[2] = {0, 0};
}  // namespace

void VertexIndex::FreeBlock::operator()(uint64_t* block) const { std::free(block); }

VertexIndex::VertexIndex() {
    for (Part& part : m_parts) {
        part.slots = const_cast<uint64_t*>(kNoSlots);
        part.shift = 63;
        part.mask = 0;
        part.count = 0;
    }
}

void VertexIndex::takeInitialBlock() {
    // calloc: a block this large comes zeroed from the system, its pages resident only once touched.
    m_initial.reset(static_cast<uint64_t*>(std::calloc(m_parts.size() * kInitialPartSize, sizeof(uint64_t))));
    if (!m_initial) throw std::bad_alloc();
    for (size_t p = 0; p < m_parts.size(); ++p) {
        Part& part = m_parts[p];
        part.slots = m_initial.get() + p * kInitialPartSize;
        part.shift = 64 - kInitialPartLog2;
        part.mask = kInitialPartSize - 1;
    }
    m_heldSlots = m_parts.size() * kInitialPartSize;
}

size_t VertexIndex::slotCount() const {
    if (!m_initial) return 0;
    size_t total = 0;
    for (const Part& part : m_parts) total += part.mask + 1;
    return total;
}

