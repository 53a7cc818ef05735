// See XCFaceStore.h.
#include "exporter/XCFaceStore.h"

#include <algorithm>

#include "exporter/XCHeldBytes.h"
#include "exporter/XCReserveFor.h"

// The vectors need the global heldBytes, written with :: because the member of the same name hides
// it.
size_t XCFaceStore::heldBytes() const {
    return m_triangles.heldBytes() + m_materials.heldBytes() + m_locations.heldBytes() +
           ::heldBytes(m_polygonCorners) + ::heldBytes(m_polygonStarts) + ::heldBytes(m_texturedFaces) +
           ::heldBytes(m_textureStarts) + ::heldBytes(m_textureIndices);
}

void XCFaceStore::append(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures,
                         uint32_t textureCount, int32_t materialIndex) {
    // Taken before anything is appended, because count() follows m_materials and grows below.
    const uint32_t face = count();
    // Reserving changes only capacity, so an allocation that fails here or in the corner branch
    // leaves no half-listed face; the texture lists are filled last.
    if (textureCount != 0) {
        reserveFor(m_texturedFaces, 1);
        reserveFor(m_textureStarts, 1);
        reserveFor(m_textureIndices, textureCount);
    }

    if (cornerCount == 3) {
        appendTriangle(corners[0], corners[1], corners[2], materialIndex);
    } else {
        // Built aside, since a partly filled m_locations would already switch at() and
        // appendTriangle to the listed layout.
        XCSegmentedList<uint64_t> firstLocations;
        if (m_locations.empty()) {
            // The first polygon: every face before it is a triangle, face i triangle i.
            for (uint32_t i = 0; i < face; ++i) firstLocations.push_back(i);
        }
        XCSegmentedList<uint64_t>& locations = m_locations.empty() ? firstLocations : m_locations;
        locations.reserveOne();
        // The first polygon needs two entries, the leading 0 and its end.
        reserveFor(m_polygonStarts, m_polygonStarts.empty() ? 2 : 1);
        reserveFor(m_polygonCorners, cornerCount);
        m_materials.reserveOne();

        if (m_polygonStarts.empty()) m_polygonStarts.push_back(0);
        // The end is not pushed yet, so size - 1 is the new polygon's index. After two triangles,
        // a quad gets kPolygon | 0 and starts 0, 4; a pentagon next gets kPolygon | 1 and starts
        // 0, 4, 9.
        locations.push_back(kPolygon | (m_polygonStarts.size() - 1));
        // Non-empty only for the first polygon. After the swap, locations refers to the old empty
        // list and must not be used.
        if (!firstLocations.empty()) m_locations.swap(firstLocations);
        m_polygonCorners.insert(m_polygonCorners.end(), corners, corners + cornerCount);
        m_polygonStarts.push_back(m_polygonCorners.size());
        m_materials.push_back(materialIndex);
    }

    if (textureCount != 0) {
        m_texturedFaces.push_back(face);
        m_textureStarts.push_back(m_textureIndices.size());
        m_textureIndices.insert(m_textureIndices.end(), textures, textures + textureCount);
    }
}

XCSceneFaceView XCFaceStore::atListed(uint32_t index) const {
    if (index >= count()) return XCSceneFaceView();
    const uint64_t location = m_locations.empty() ? index : m_locations[index];
    const uint32_t* corners;
    uint32_t cornerCount = 3;
    if ((location & kPolygon) != 0) {
        const size_t polygon = static_cast<size_t>(location & ~kPolygon);
        corners = m_polygonCorners.data() + m_polygonStarts[polygon];
        cornerCount = static_cast<uint32_t>(m_polygonStarts[polygon + 1] - m_polygonStarts[polygon]);
    } else {
        corners = m_triangles[static_cast<size_t>(location)].corners;
    }

    const uint32_t* textures = nullptr;
    uint32_t textureCount = 0;
    // Binary search works because append lists faces in ascending order.
    const auto it = std::lower_bound(m_texturedFaces.begin(), m_texturedFaces.end(), index);
    if (it != m_texturedFaces.end() && *it == index) {
        textures = m_textureIndices.data() + m_textureStarts[static_cast<size_t>(it - m_texturedFaces.begin())];
        // No count is stored: append requires one texture index per corner.
        textureCount = cornerCount;
    }
    return XCSceneFaceView(corners, cornerCount, textures, textureCount, m_materials[index]);
}
