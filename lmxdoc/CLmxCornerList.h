// The corners of the polygon a storage fills: the collection behind ILmxPolygon::getVertexMgr().
#pragma once

#include <cstddef>
#include <memory>

#include "LmxTypes.h"
#include "TLmxObjectMgr.h"
#include "LmxCompiler.h"

namespace KrLmx {

/**
 * Corners in one block that keeps its room from polygon to polygon. A storage appends every corner
 * of every polygon with createAt(-1), so that call is a check and a store: growing, inserting and
 * the failures are out of its way. createAt(i) inserts at i (0 to the count); a failed allocation
 * answers null and leaves the corners as they were.
 */
class CLmxCornerList final : public TLmxObjectMgr<CLmxVertex> {
public:
    CLmxCornerList() = default;
    CLmxCornerList(const CLmxCornerList&) = delete;
    CLmxCornerList& operator=(const CLmxCornerList&) = delete;
    ~CLmxCornerList() = default;

    int getCount() const override { return static_cast<int>(m_count); }
    void removeAt(int inIndex) override;
    CLmxVertex* getAt(int inIndex) override { return inRange(inIndex) ? &m_corners[inIndex] : nullptr; }

    CLmxVertex* createAt(int inIndex) override {
        if (inIndex != -1 || m_count == m_capacity) return insert(inIndex);
        CLmxVertex* corner = &m_corners[m_count++];
        *corner = CLmxVertex();
        return corner;
    }

    /** Back to no corner; the room stays. */
    void clear() { m_count = 0; }

    const CLmxVertex* data() const { return m_corners.get(); }
    size_t size() const { return m_count; }

private:
    LMX_NOINLINE CLmxVertex* insert(int inIndex);
    bool inRange(int inIndex) const { return inIndex >= 0 && static_cast<size_t>(inIndex) < m_count; }

    std::unique_ptr<CLmxVertex[]> m_corners;
    size_t m_count = 0;
    size_t m_capacity = 0;
};

}  // namespace KrLmx
