// The elements' side of one export: which definition of the document shows which element, the
// layers of the categories (which every view lists after the model object's), and the points and
// polygons of the element whose definition the current geometry writer serves.
//
// The document library asks for a writer per definition by its identifier, in whatever order; a
// definition that is no element's (the model object's, or one the library made itself) is served
// from the model object's scene, as before elements existed. Everything here lasts one export.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "ElementMaterials.h"
#include "LmxTypes.h"
#include "SceneElements.h"

namespace KrLmx {
class ILmxPolygon;
}

class ElementDocument {
public:
    /** Forgets everything of the last export and gives its memory back. */
    void clear();

    /** Notes that the definition id shows kept element index. */
    void addDefinition(const KrLmx::CLmxUUID& id, uint32_t element);
    /** Notes a category's layer, for the views. */
    void addLayer(const KrLmx::CLmxUUID& id) { m_layers.push_back(id); }
    const std::vector<KrLmx::CLmxUUID>& layers() const { return m_layers; }

    /**
     * Serves the element whose definition is id, with materialCount scene materials; any other
     * identifier serves the model object (serving() is false then). Call after the last addDefinition.
     */
    void select(const KrLmx::CLmxUUID& id, const SceneElements& elements, uint32_t materialCount);
    bool serving() const { return m_scene != nullptr; }

    // The geometry callbacks for the element served, as the storage answers them for the model object.
    int pointCount() const { return static_cast<int>(m_element.endVertex - m_element.firstVertex); }
    int polygonCount() const { return static_cast<int>(m_element.endFace - m_element.firstFace); }
    /** Point i of the element scaled by lengthFactor; false when there is none. */
    bool fillPoint(KrLmx::CLmxPoint* point, int i, double lengthFactor) const;
    /** Polygon i of the element: its corners within the element, its material among the element's. */
    bool fillPolygon(KrLmx::ILmxPolygon* polygon, int i) const;

    size_t heldBytes() const;

private:
    std::vector<std::pair<KrLmx::CLmxUUID, uint32_t>> m_definitions;  // by identifier once selected
    bool m_sorted = true;
    std::vector<KrLmx::CLmxUUID> m_layers;

    const XCScene* m_scene = nullptr;  // the elements' scene while an element is served
    SceneElements::Element m_element{};
    ElementMaterials m_materials;
};
