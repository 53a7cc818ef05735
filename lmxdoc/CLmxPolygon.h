// The polygon a storage fills while the document is written; one object serves every polygon.
#pragma once

#include "ILmxMgr.h"
#include "CLmxCornerList.h"

namespace KrLmx {

class CLmxPolygon final : public ILmxPolygon {
public:
    CLmxPolygon() = default;
    CLmxPolygon(const CLmxPolygon&) = delete;
    CLmxPolygon& operator=(const CLmxPolygon&) = delete;
    ~CLmxPolygon() = default;

    void setMaterialIndex(int inMaterialIndex) override { m_material = inMaterialIndex; }
    TLmxObjectMgr<CLmxVertex>* getVertexMgr() override { return &m_corners; }

    /** Back to no corner and material -1; the corner storage keeps its room. */
    void reset() {
        m_material = -1;
        m_corners.clear();
    }

    int material() const { return m_material; }
    const CLmxCornerList& corners() const { return m_corners; }

private:
    int m_material = -1;
    CLmxCornerList m_corners;
};

}  // namespace KrLmx
