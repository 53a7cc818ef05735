// See FaceStore.h.
#include "FaceStore.h"

#include <algorithm>

#include "HeldBytes.h"
#include "ReserveFor.h"

// Stores faces of any corner count so that each reads back by its index alone. append writes one
// fixed-size record per face and puts what does not fit there, extra corners and texture indices,
// into side lists; atListed follows the record and those lists back to a view. The side lists are
// addressed by offsets, which stay right when a vector reallocates.
size_t FaceStore::heldBytes() const {
    return m_records.heldBytes() + ::heldBytes(m_polygonCorners) + ::heldBytes(m_polygonStarts) +
           ::heldBytes(m_texturedFaces) + ::heldBytes(m_textureStarts) + ::heldBytes(m_textureIndices);
}

void FaceStore::append(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures,
                       uint32_t textureCount, int32_t materialIndex) {
    const uint32_t face = count();
    const bool listed = cornerCount != 3;
    // Room in every list first, so that a failed allocation leaves the store as it was.
    m_records.reserveOne();
    if (listed) {
        // The first listed face needs two entries, the leading 0 and its own end; later ones add
        // only their end.
        reserveFor(m_polygonStarts, m_polygonStarts.empty() ? 2 : 1);
        reserveFor(m_polygonCorners, cornerCount);
    }
    if (textureCount != 0) {
        reserveFor(m_texturedFaces, 1);
        reserveFor(m_textureStarts, 1);
        reserveFor(m_textureIndices, textureCount);
    }

    if (listed) {
        if (m_polygonStarts.empty()) m_polygonStarts.push_back(0);
        const uint32_t polygon = static_cast<uint32_t>(m_polygonStarts.size() - 1);
        m_polygonCorners.insert(m_polygonCorners.end(), corners, corners + cornerCount);
        // The end doubles as the next polygon's start: after faces of 4 and 5 corners the list is
        // 0, 4, 9, so polygon 1 spans 4 to 9.
        m_polygonStarts.push_back(m_polygonCorners.size());
        m_records.push_back(Record{{kListed, polygon, 0}, materialIndex});
    } else {
        m_records.push_back(Record{{corners[0], corners[1], corners[2]}, materialIndex});
    }
    if (textureCount != 0) {
        m_texturedFaces.push_back(face);
        // Taken before the insert, so it is the offset of this face's first index.
        m_textureStarts.push_back(m_textureIndices.size());
        m_textureIndices.insert(m_textureIndices.end(), textures, textures + textureCount);
    }
}

XCSceneFaceView FaceStore::atListed(uint32_t index) const {
    const Record& record = m_records[index];
    const uint32_t* corners = record.corners;
    uint32_t cornerCount = 3;
    if (record.corners[0] == kListed) {
        const size_t polygon = record.corners[1];
        corners = m_polygonCorners.data() + m_polygonStarts[polygon];
        cornerCount = static_cast<uint32_t>(m_polygonStarts[polygon + 1] - m_polygonStarts[polygon]);
    }

    const uint32_t* textures = nullptr;
    uint32_t textureCount = 0;
    // Binary search works because append adds face indices in rising order.
    const auto it = std::lower_bound(m_texturedFaces.begin(), m_texturedFaces.end(), index);
    if (it != m_texturedFaces.end() && *it == index) {
        textures = m_textureIndices.data() + m_textureStarts[static_cast<size_t>(it - m_texturedFaces.begin())];
        // No end is stored for texture indices: a textured face has one per corner.
        textureCount = cornerCount;
    }
    return XCSceneFaceView(corners, cornerCount, textures, textureCount, record.material);
}
