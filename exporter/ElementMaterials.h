// The scene materials that one element's faces use, and the material index of each of its polygons.
//
// An element's component carries the properties of the scene materials its polygons use, in scene
// order, and a polygon's material index is its material's position among them: the view tools read
// a polygon's index in its instance's component, so every face keeps its material without each
// element's component carrying every material of the scene. A face's material index that names no
// scene material (-1, or any index out of range) is the scene's last material, as the model object's
// polygons are drawn; a scene without materials gives -1.
#pragma once

#include <cstdint>
#include <vector>

#include "XCScene.h"

class ElementMaterials {
public:
    /**
     * Finds the materials of faces [firstFace, endFace) of faces, among materialCount scene
     * materials (the count at the export). Costs one read per face, whatever materialCount is.
     */
    void collect(const XCScene& faces, uint32_t firstFace, uint32_t endFace, uint32_t materialCount);

    /** The scene material indices found, ascending. */
    const std::vector<uint32_t>& used() const { return m_used; }
    /** The polygon material index of a face of the last collect with material index faceMaterial. */
    int32_t positionOf(int32_t faceMaterial) const {
        const int32_t material = sceneMaterial(faceMaterial);
        return material < 0 ? -1 : m_position[static_cast<uint32_t>(material)];
    }

    /** Gives back the memory taken for the last collect. */
    void release();
    size_t heldBytes() const;

private:
    int32_t sceneMaterial(int32_t faceMaterial) const {
        const bool named = faceMaterial >= 0 && static_cast<uint32_t>(faceMaterial) < m_materialCount;
        return named ? faceMaterial : static_cast<int32_t>(m_materialCount) - 1;
    }

    uint32_t m_materialCount = 0;
    std::vector<uint32_t> m_used;
    std::vector<uint32_t> m_seen;  // per scene material: the collect that last found it
    std::vector<int32_t> m_position;
    uint32_t m_round = 0;
};
