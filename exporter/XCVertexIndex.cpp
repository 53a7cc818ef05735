// See XCVertexIndex.h.
#include "exporter/XCVertexIndex.h"

namespace {
// 16 slots a part: 32 KiB for an empty index, and the first growth steps are tiny.
constexpr unsigned kInitialPartLog2 = 4;
}

XCVertexIndex::XCVertexIndex() {
    for (Part& part : m_parts) {
        part.slots.reset(new uint64_t[size_t(1) << kInitialPartLog2]());
        part.shift = 64 - kInitialPartLog2;
        part.mask = (size_t(1) << kInitialPartLog2) - 1;
        part.count = 0;
    }
}

size_t XCVertexIndex::slotCount() const {
    size_t total = 0;
    for (const Part& part : m_parts) total += part.mask + 1;
    return total;
}
