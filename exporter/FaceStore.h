// The scene's faces: append, read by index, count. Nothing is allocated per face.
//
// Every face has one record, found by its position: three corners and the material. A triangle, the
// only face the storage makes, keeps its corners in the record. A face of any other corner count
// keeps them in a side store; its record holds kListed as its first corner and the face's place in
// the side store as its second. Texture indices are rare, so only faces that have them are listed,
// with their indices. Every face therefore reads back through one path, whatever came before it.
//
// Appends either succeed or leave the store as it was. The store does not check its input (the
// scene decides what it accepts), except that no corner may be kListed, which the scene rejects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "XCSceneFace.h"
#include "SegmentedList.h"

class FaceStore {
public:
    /** Never a corner: marks a record whose corners are in the side store. */
    static constexpr uint32_t kListed = 0xFFFFFFFFu;

    uint32_t count() const { return static_cast<uint32_t>(m_records.size()); }

    /** A view of face index, or a null view when out of range. */
    XCSceneFaceView at(uint32_t index) const {
        // Inline for the export's pull of every polygon: a triangle without texture indices is read
        // from its record alone.
        if (index >= m_records.size()) return XCSceneFaceView();
        const Record& record = m_records[index];
        if (record.corners[0] == kListed || !m_texturedFaces.empty()) return atListed(index);
        return XCSceneFaceView(record.corners, 3, nullptr, 0, record.material);
    }

    void appendTriangle(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
        // Inline for the storage's every triangle.
        m_records.push_back(Record{{v1, v2, v3}, materialIndex});
    }
    /** Any face of at least one corner; textureCount is 0 or cornerCount. */
    void append(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures, uint32_t textureCount,
                int32_t materialIndex);

    /** The bytes of memory the store takes besides itself. */
    size_t heldBytes() const;

private:
    struct Record {
        uint32_t corners[3];  // or kListed, then the face's place in m_polygonStarts
        int32_t material;
    };

    XCSceneFaceView atListed(uint32_t index) const;

    SegmentedList<Record> m_records;         // one per face
    std::vector<uint32_t> m_polygonCorners;  // the corners of the faces that are not triangles
    std::vector<size_t> m_polygonStarts;     // where each such face's corners start, plus the end
    std::vector<uint32_t> m_texturedFaces;   // ascending face indices
    std::vector<size_t> m_textureStarts;     // where each listed face's indices start in m_textureIndices
    std::vector<uint32_t> m_textureIndices;
};
