// A face of the scene as it is handed in (XCScene::Face) and as it is read back (XCScene::FaceView).
#pragma once

#include <cstdint>
#include <vector>

/** A polygon handed to XCScene::addFace: a material index, corners and optional texture indices. */
class XCSceneFace {
public:
    explicit XCSceneFace(int32_t materialIndex) : m_materialIndex(materialIndex) {}

    int32_t materialIndex() const { return m_materialIndex; }
    uint32_t vertexIndexCount() const { return static_cast<uint32_t>(m_vertexIndices.size()); }
    uint32_t vertexTextureIndexCount() const { return static_cast<uint32_t>(m_vertexTextureIndices.size()); }
    /** No range check: index stays below vertexIndexCount(). */
    uint32_t vertexIndexAt(uint32_t index) const { return m_vertexIndices[index]; }
    /** No range check: index stays below vertexTextureIndexCount(). */
    uint32_t vertexTextureIndexAt(uint32_t index) const { return m_vertexTextureIndices[index]; }
    void addVertexIndex(uint32_t index) { m_vertexIndices.push_back(index); }
    void addVertexTextureIndex(uint32_t index) { m_vertexTextureIndices.push_back(index); }

    const uint32_t* vertexIndices() const { return m_vertexIndices.data(); }
    const uint32_t* vertexTextureIndices() const { return m_vertexTextureIndices.data(); }

private:
    int32_t m_materialIndex;
    std::vector<uint32_t> m_vertexIndices;
    std::vector<uint32_t> m_vertexTextureIndices;
};

/**
 * A read-only view of a face: one the scene holds (from faceAt) or a face not yet added. A view
 * from faceAt stays valid until the next face is added. A default view is null.
 */
class XCSceneFaceView {
public:
    XCSceneFaceView() = default;
    XCSceneFaceView(const XCSceneFace& face)  // NOLINT: a face reads as a view of itself
        : XCSceneFaceView(face.vertexIndices(), face.vertexIndexCount(), face.vertexTextureIndices(),
                          face.vertexTextureIndexCount(), face.materialIndex()) {}
    XCSceneFaceView(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures, uint32_t textureCount,
                    int32_t materialIndex)
        : m_corners(corners),
          m_textures(textures),
          m_cornerCount(cornerCount),
          m_textureCount(textureCount),
          m_materialIndex(materialIndex),
          m_valid(true) {}

    explicit operator bool() const { return m_valid; }

    int32_t materialIndex() const { return m_materialIndex; }
    uint32_t vertexIndexCount() const { return m_cornerCount; }
    uint32_t vertexTextureIndexCount() const { return m_textureCount; }
    uint32_t vertexIndexAt(uint32_t index) const { return m_corners[index]; }
    uint32_t vertexTextureIndexAt(uint32_t index) const { return m_textures[index]; }
    const uint32_t* vertexIndices() const { return m_corners; }
    const uint32_t* vertexTextureIndices() const { return m_textures; }

private:
    const uint32_t* m_corners = nullptr;
    const uint32_t* m_textures = nullptr;
    uint32_t m_cornerCount = 0;
    uint32_t m_textureCount = 0;
    int32_t m_materialIndex = -1;
    bool m_valid = false;
};
