/*
 * Removes and inserts corners in the middle of the array, and grows its block when full. The live
 * corners are the first m_count slots, and a pointer to a corner goes stale once the block is
 * replaced.
 */
#include "CLmxCornerList.h"

#include <algorithm>
#include <new>

namespace KrLmx {

void CLmxCornerList::removeAt(int inIndex) {
    if (!inRange(inIndex)) return;
    CLmxVertex* const at = m_corners.get() + inIndex;
    std::copy(at + 1, m_corners.get() + m_count, at);
    --m_count;
}

CLmxVertex* CLmxCornerList::insert(int inIndex) {
    if (inIndex < -1 || static_cast<long long>(inIndex) > static_cast<long long>(m_count)) return nullptr;
    const size_t at = inIndex == -1 ? m_count : static_cast<size_t>(inIndex);
    // Room grows from 0 to 64, then 128, 256 and so on.
    if (m_count == m_capacity) {
        // A larger polygon doubles the room, which then serves every polygon after it.
        const size_t capacity = std::max<size_t>(64, 2 * m_capacity);
        std::unique_ptr<CLmxVertex[]> corners;
        try {
            corners.reset(new CLmxVertex[capacity]);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        std::copy(m_corners.get(), m_corners.get() + m_count, corners.get());
        m_corners = std::move(corners);
        m_capacity = capacity;
    }
    CLmxVertex* const base = m_corners.get();
    // The ranges overlap, so the copy runs from the end: with three corners and at = 1, slot 2
    // moves to 3 before slot 1 moves to 2.
    std::copy_backward(base + at, base + m_count, base + m_count + 1);
    ++m_count;
    base[at] = CLmxVertex();
    return base + at;
}

}  // namespace KrLmx
