// The scene's faces: append, read by index, count. Nothing is allocated per face.
//
// Triangles, the only faces the storage makes, live in a segmented list, three corners each, with one
// material per face beside them: while every face is a triangle, face i is triangle i. Other polygons
// (from addFace) keep their corners in a list of their own; from the first of them on, every face
// also has a location saying where its corners are. Texture indices are rare, so only faces that have
// them are listed, with their indices.
//
// Appends either succeed or leave the store as it was. The store does not check its input: the scene
// decides what it accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exporter/XCSceneFace.h"
#include "exporter/XCSegmentedList.h"

class XCFaceStore {
public:
    uint32_t count() const { return static_cast<uint32_t>(m_materials.size()); }

    /** A view of face index, or a null view when out of range. */
    XCSceneFaceView at(uint32_t index) const {
        // Inline for the export's pull of every polygon: all faces triangles, none textured.
        if (!m_locations.empty() || !m_texturedFaces.empty()) return atListed(index);
        if (index >= m_materials.size()) return XCSceneFaceView();
        return XCSceneFaceView(m_triangles[index].corners, 3, nullptr, 0, m_materials[index]);
    }

    /**
     * The corners of face index while every face is a triangle without texture indices, its
     * material in material; null otherwise and when index is out of range.
     */
    const uint32_t* plainTriangleAt(uint32_t index, int32_t& material) const {
        if (!m_locations.empty() || !m_texturedFaces.empty() || index >= m_materials.size()) return nullptr;
        material = m_materials[index];
        return m_triangles[index].corners;
    }

    void appendTriangle(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
        // Inline for the storage's every triangle. Room in every list first, so that a failed
        // allocation leaves the store as it was.
        m_triangles.reserveOne();
        m_materials.reserveOne();
        if (!m_locations.empty()) {
            m_locations.reserveOne();
            m_locations.push_back(m_triangles.size());
        }
        m_triangles.push_back(Triangle{{v1, v2, v3}});
        m_materials.push_back(materialIndex);
    }
    /** Any face of at least one corner; textureCount is 0 or cornerCount. */
    void append(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures, uint32_t textureCount,
                int32_t materialIndex);

    /** The bytes of memory the store takes besides itself. */
    size_t heldBytes() const;

private:
    struct Triangle {
        uint32_t corners[3];
    };

    // A location: the index of a triangle, or kPolygon | the index of a polygon.
    static constexpr uint64_t kPolygon = uint64_t(1) << 63;

    XCSceneFaceView atListed(uint32_t index) const;

    XCSegmentedList<Triangle> m_triangles;
    XCSegmentedList<int32_t> m_materials;   // one per face
    XCSegmentedList<uint64_t> m_locations;  // one per face, once a polygon came
    std::vector<uint32_t> m_polygonCorners;
    std::vector<size_t> m_polygonStarts;      // one per polygon, plus the end
    std::vector<uint32_t> m_texturedFaces;    // ascending face indices
    std::vector<size_t> m_textureStarts;      // where each listed face's indices start in m_textureIndices
    std::vector<uint32_t> m_textureIndices;
};
