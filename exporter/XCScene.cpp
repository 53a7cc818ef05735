// See XCScene.h. Vertices live in one contiguous list and are found by key through XCVertexIndex;
// faces live in flat lists (corners, one material per face); nothing is allocated per face.
#include "exporter/XCScene.h"

#include <algorithm>
#include <bit>

#include "exporter/XCVertexKey.h"

namespace {

constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

// Room for extra more elements, growing geometrically; after it, appending them cannot fail.
template <class T>
void reserveFor(std::vector<T>& list, size_t extra) {
    const size_t size = list.size();
    if (list.capacity() - size >= extra) return;
    list.reserve(std::max(list.capacity() * 2, size + extra));
}

XCVertexKey keyOf(const XCScene::Vertex& v) { return XCVertexKey::of(v.x, v.y, v.z); }

bool sameBits(const XCScene::Vertex& a, const XCScene::Vertex& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
           std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z);
}

// Different bits with equal hash bits: rare, so out of line.
[[gnu::noinline]] bool sameKey(const XCScene::Vertex& a, const XCScene::Vertex& b) { return keyOf(a) == keyOf(b); }

}  // namespace

// Material.

void XCScene::Material::setAmbient(double r, double g, double b) {
    m_ambient[0] = r;
    m_ambient[1] = g;
    m_ambient[2] = b;
    m_hasAmbient = true;
}

void XCScene::Material::setDiffuse(double r, double g, double b) {
    m_diffuse[0] = r;
    m_diffuse[1] = g;
    m_diffuse[2] = b;
    m_hasDiffuse = true;
}

void XCScene::Material::setSpecular(double r, double g, double b) {
    m_specular[0] = r;
    m_specular[1] = g;
    m_specular[2] = b;
    m_hasSpecular = true;
}

void XCScene::Material::setSpecularity(double value) {
    m_specularity = value;
    m_hasSpecularity = true;
}

void XCScene::Material::setOpacity(double value) {
    m_opacity = value;
    m_hasOpacity = true;
}

void XCScene::Material::setRefractionIndex(double value) {
    m_refractionIndex = value;
    m_hasRefractionIndex = true;
}

void XCScene::Material::setTextureFilename(const std::string& filename) {
    m_textureFilename = filename;
    m_hasTextureFilename = true;
}

// Scene.

XCScene::XCScene() = default;

XCScene::~XCScene() = default;

// Vertices.


int32_t XCScene::addVertex(const Vertex& vertex) {
    const uint64_t hash = keyOf(vertex).hash();
    const Vertex* const stored = m_vertices.data();
    // Equal bits are the common case of a shared corner; the key decides the rest.
    uint64_t* const slot = m_vertexIndex.probe(hash, [&](uint32_t position) {
        const Vertex& other = stored[position];
        return sameBits(other, vertex) || sameKey(other, vertex);
    });
    if (*slot != 0) return static_cast<int32_t>(XCVertexIndex::positionIn(slot));
    return static_cast<int32_t>(appendVertex(vertex, hash, slot));
}

// Out of line, so that the lookup above stays short: most vertices given are found.
[[gnu::noinline]] uint32_t XCScene::appendVertex(const Vertex& vertex, uint64_t hash, uint64_t* slot) {
    const uint32_t index = static_cast<uint32_t>(m_vertices.size());
    // Grow the index before appending, so that a failed allocation leaves the scene as it was.
    if (m_vertexIndex.needsGrow(index)) {
        m_vertexIndex.grow([&](uint32_t position) { return keyOf(m_vertices[position]).hash(); });
        slot = m_vertexIndex.emptySlot(hash);
    }
    m_vertices.push_back(vertex);
    XCVertexIndex::enter(slot, hash, index);

    if (index == 0) {
        m_bboxMin = vertex;
        m_bboxMax = vertex;
    } else {
        if (vertex.x < m_bboxMin.x) m_bboxMin.x = vertex.x;
        if (vertex.x > m_bboxMax.x) m_bboxMax.x = vertex.x;
        if (vertex.y < m_bboxMin.y) m_bboxMin.y = vertex.y;
        if (vertex.y > m_bboxMax.y) m_bboxMax.y = vertex.y;
        if (vertex.z < m_bboxMin.z) m_bboxMin.z = vertex.z;
        if (vertex.z > m_bboxMax.z) m_bboxMax.z = vertex.z;
    }
    return index;
}

XCScene::Vertex XCScene::bboxmin() const { return m_bboxMin; }

XCScene::Vertex XCScene::bboxmax() const { return m_bboxMax; }

// Texture vertices.

uint32_t XCScene::vertexTextureCount() const { return static_cast<uint32_t>(m_vertexTextures.size()); }

const XCScene::VertexTexture* XCScene::vertexTextureAt(uint32_t index) const {
    return index < m_vertexTextures.size() ? &m_vertexTextures[index] : nullptr;
}

bool XCScene::addVertexTexture(const VertexTexture& vertexTexture) {
    reserveFor(m_vertexTextures, 1);
    reserveFor(m_vertexTextureTable, 1);
    m_vertexTextureTable.push_back(static_cast<int32_t>(m_vertexTextures.size()));
    m_vertexTextures.push_back(vertexTexture);
    return true;
}

// Faces.

// Faces with listed starts or texture indices.
XCScene::FaceView XCScene::faceAtListed(uint32_t index) const {
    if (index >= m_faceMaterials.size()) return FaceView();
    size_t start = 3 * static_cast<size_t>(index);
    uint32_t count = 3;
    if (!m_faceStarts.empty()) {
        start = m_faceStarts[index];
        count = static_cast<uint32_t>(m_faceStarts[index + 1] - start);
    }
    const uint32_t* textures = nullptr;
    uint32_t textureCount = 0;
    if (!m_texturedFaces.empty()) {
        const auto it = std::lower_bound(m_texturedFaces.begin(), m_texturedFaces.end(), index);
        if (it != m_texturedFaces.end() && *it == index) {
            textures = m_textureIndices.data() + m_textureStarts[static_cast<size_t>(it - m_texturedFaces.begin())];
            textureCount = count;
        }
    }
    return FaceView(m_corners.data() + start, count, textures, textureCount, m_faceMaterials[index]);
}

bool XCScene::addFace(Face* face) {
    if (face == nullptr) return false;
    const uint32_t cornerCount = face->vertexIndexCount();
    if (cornerCount < 3) return false;
    const uint32_t textureCount = face->vertexTextureIndexCount();
    if (textureCount != 0 && textureCount != cornerCount) return false;
    for (uint32_t k = 0; k < cornerCount; ++k)
        if (face->vertexIndexAt(k) == kNoIndex) return false;
    const FaceView view(*face);
    for (uint32_t k = 0; k < textureCount; ++k)
        if (vertexTextureIndexAt(view, k, true) == -1) return false;

    appendFace(face->m_vertexIndices.data(), cornerCount, face->m_vertexTextureIndices.data(), textureCount,
               face->m_materialIndex);
    delete face;  // its contents now live in the flat lists
    return true;
}

bool XCScene::addTriangleFace(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
    if (v1 == kNoIndex || v2 == kNoIndex || v3 == kNoIndex) return false;
    if (m_faceStarts.empty() && m_corners.capacity() - m_corners.size() >= 3 &&
        m_faceMaterials.capacity() != m_faceMaterials.size()) {
        // The common case: room in both lists, all faces triangles.
        m_corners.push_back(v1);
        m_corners.push_back(v2);
        m_corners.push_back(v3);
        m_faceMaterials.push_back(materialIndex);
        return true;
    }
    const uint32_t corners[3] = {v1, v2, v3};
    appendFace(corners, 3, nullptr, 0, materialIndex);
    return true;
}

void XCScene::appendFace(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures,
                         uint32_t textureCount, int32_t materialIndex) {
    const size_t faceIndex = m_faceMaterials.size();
    if (cornerCount == 3 && textureCount == 0 && m_faceStarts.empty()) {
        reserveFor(m_corners, 3);
        reserveFor(m_faceMaterials, 1);
        m_corners.push_back(corners[0]);
        m_corners.push_back(corners[1]);
        m_corners.push_back(corners[2]);
        m_faceMaterials.push_back(materialIndex);
        return;
    }

    // Make room in every list first, so that a failed allocation leaves the scene as it was.
    std::vector<size_t> firstStarts;
    if (m_faceStarts.empty() && cornerCount != 3) {
        // The first face that is not a triangle: every face before it is.
        firstStarts.reserve(faceIndex + 2);
        for (size_t i = 0; i <= faceIndex; ++i) firstStarts.push_back(3 * i);
    }
    std::vector<size_t>& starts = firstStarts.empty() ? m_faceStarts : firstStarts;
    if (!starts.empty()) reserveFor(starts, 1);
    reserveFor(m_corners, cornerCount);
    reserveFor(m_faceMaterials, 1);
    if (textureCount != 0) {
        reserveFor(m_texturedFaces, 1);
        reserveFor(m_textureStarts, 1);
        reserveFor(m_textureIndices, textureCount);
    }

    m_corners.insert(m_corners.end(), corners, corners + cornerCount);
    m_faceMaterials.push_back(materialIndex);
    if (!starts.empty()) {
        starts.push_back(m_corners.size());
        if (!firstStarts.empty()) m_faceStarts.swap(firstStarts);
    }
    if (textureCount != 0) {
        m_texturedFaces.push_back(static_cast<uint32_t>(faceIndex));
        m_textureStarts.push_back(m_textureIndices.size());
        m_textureIndices.insert(m_textureIndices.end(), textures, textures + textureCount);
    }
}

int32_t XCScene::vertexTextureIndexAt(const FaceView& face, uint32_t index, bool rangeCheck) const {
    const uint32_t texture = face.vertexTextureIndexAt(index);
    if (rangeCheck && texture >= m_vertexTextureTable.size()) return -1;
    return m_vertexTextureTable[texture];
}

// Materials.

const XCScene::Material* XCScene::materialAt(uint32_t index) const {
    return index < m_materials.size() ? m_materials[index].get() : nullptr;
}

bool XCScene::addMaterial(Material* material, int32_t& materialIndex) {
    if (material == nullptr) return false;
    std::string name = material->name();
    int32_t existing;
    if (findMaterial(name, existing)) return false;
    const uint32_t index = static_cast<uint32_t>(m_materials.size());
    // The list has room before the name is entered: taking the material cannot fail after it.
    reserveFor(m_materials, 1);
    m_materialIndexByName.emplace(std::move(name), index);
    m_materials.emplace_back(material);
    materialIndex = static_cast<int32_t>(index);
    return true;
}

bool XCScene::findMaterial(const std::string& name, int32_t& index) const {
    index = -1;
    const auto it = m_materialIndexByName.find(name);
    if (it == m_materialIndexByName.end()) return false;
    index = static_cast<int32_t>(it->second);
    return true;
}
