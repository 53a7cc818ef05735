// See ElementDocument.h.
#include "ElementDocument.h"

#include <algorithm>

#include "HeldBytes.h"
#include "ILmxMgr.h"

using namespace KrLmx;

namespace {

// Turns a definition's identifier into an element and answers the geometry callbacks from that
// element's range of the scene. Definitions are appended unsorted; the next select sorts them once
// and then uses binary search, so sort and search must share this ordering by the four identifier
// words. A select that finds its element sets the scene, element range and materials together, and
// the fill methods depend on that state.
bool before(const std::pair<CLmxUUID, uint32_t>& a, const CLmxUUID& b) {
    return std::lexicographical_compare(a.first.m_words, a.first.m_words + 4, b.m_words, b.m_words + 4);
}

}  // namespace

// Swapping with empty temporaries frees the capacity, which vector::clear() would keep.
void ElementDocument::clear() {
    std::vector<std::pair<CLmxUUID, uint32_t>>().swap(m_definitions);
    std::vector<CLmxUUID>().swap(m_layers);
    m_sorted = true;
    m_scene = nullptr;
    m_materials.release();
}

void ElementDocument::addDefinition(const CLmxUUID& id, uint32_t element) {
    m_definitions.emplace_back(id, element);
    m_sorted = false;
}

void ElementDocument::select(const CLmxUUID& id, const SceneElements& elements, uint32_t materialCount) {
    if (!m_sorted) {
        std::sort(m_definitions.begin(), m_definitions.end(),
                  [](const auto& a, const auto& b) { return before(a, b.first); });
        m_sorted = true;
    }
    // Reset before the search, so an identifier that is not found leaves serving() false instead
    // of still serving the previous element.
    m_scene = nullptr;
    const auto found = std::lower_bound(m_definitions.begin(), m_definitions.end(), id, before);
    if (found == m_definitions.end() || found->first != id) return;
    m_element = elements.at(found->second);
    m_scene = elements.scene();
    m_materials.collect(*m_scene, m_element.firstFace, m_element.endFace, materialCount);
}

bool ElementDocument::fillPoint(CLmxPoint* point, int i, double lengthFactor) const {
    if (point == nullptr || i < 0 || i >= pointCount()) return false;
    // i counts within the element: with firstVertex 40, point 2 is scene vertex 42.
    const XCScene::Vertex* vertex = m_scene->vertexAt(m_element.firstVertex + static_cast<uint32_t>(i));
    point->x = vertex->x * lengthFactor;
    point->y = vertex->y * lengthFactor;
    point->z = vertex->z * lengthFactor;
    return true;
}

// The elements' scene holds triangles without texture coordinates: the storage adds nothing else.
bool ElementDocument::fillPolygon(ILmxPolygon* polygon, int i) const {
    if (polygon == nullptr || i < 0 || i >= polygonCount()) return false;
    const XCScene::FaceView face = m_scene->faceAt(m_element.firstFace + static_cast<uint32_t>(i));
    if (TLmxObjectMgr<CLmxVertex>* corners = polygon->getVertexMgr()) {
        for (uint32_t k = 0; k < face.vertexIndexCount(); ++k) {
            // The reverse shift: scene vertex 42 becomes corner index 2, matching the numbering of
            // fillPoint.
            if (CLmxVertex* corner = corners->createAt(-1))
                corner->setIndex(static_cast<int32_t>(face.vertexIndexAt(k) - m_element.firstVertex));
        }
    }
    polygon->setMaterialIndex(m_materials.positionOf(face.materialIndex()));
    return true;
}

size_t ElementDocument::heldBytes() const {
    return ::heldBytes(m_definitions) + ::heldBytes(m_layers) + m_materials.heldBytes();
}
