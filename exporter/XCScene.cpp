// See XCScene.h. Vertices live in a segmented list and are found by key through VertexIndex; faces
// live in FaceStore. The scene keeps the rules: what merges, which faces and materials it accepts.
#include "XCScene.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "HeldBytes.h"
#include "ReserveFor.h"
#include "VertexKey.h"
#include "LmxCompiler.h"

// A face store record marks its side-store faces with the one corner that the scene never accepts.
static_assert(XCScene::kNoVertex == FaceStore::kListed);

namespace {

// Inline: every lookup starts here.
inline VertexKey keyOf(const XCScene::Vertex& v) { return VertexKey::of(v.x, v.y, v.z); }

bool sameBits(const XCScene::Vertex& a, const XCScene::Vertex& b) {
    return std::bit_cast<uint64_t>(a.x) == std::bit_cast<uint64_t>(b.x) &&
           std::bit_cast<uint64_t>(a.y) == std::bit_cast<uint64_t>(b.y) &&
           std::bit_cast<uint64_t>(a.z) == std::bit_cast<uint64_t>(b.z);
}

// Different bits with equal hash bits: rare, so out of line.
LMX_NOINLINE bool sameKey(const XCScene::Vertex& a, const XCScene::Vertex& b) { return keyOf(a) == keyOf(b); }

/** Scope n's salt: 0 before the first scope; odd multiples of 2^64 / phi spread the top bits. */
uint64_t scopeSalt(size_t scope) { return static_cast<uint64_t>(scope) * 0x9E3779B97F4A7C15ull; }

}  // namespace

// Scene.

XCScene::XCScene() = default;

XCScene::~XCScene() = default;

size_t XCScene::heldBytes() const {
    return m_vertices.heldBytes() + m_vertexIndex.heldBytes() + m_faces.heldBytes() + ::heldBytes(m_vertexTextures) +
           ::heldBytes(m_vertexTextureTable) + ::heldBytes(m_materials) + m_materialBytes + ::heldBytes(m_scopeStarts);
}

// Vertices.

inline uint64_t XCScene::hashOf(const Vertex& vertex) const { return keyOf(vertex).hash() ^ m_scopeSalt; }

uint64_t XCScene::enteredHashOf(uint32_t position) const {
    const auto after = std::upper_bound(m_scopeStarts.begin(), m_scopeStarts.end(), position);
    return keyOf(m_vertices[position]).hash() ^ scopeSalt(static_cast<size_t>(after - m_scopeStarts.begin()));
}

void XCScene::beginMergeScope() {
    const uint32_t start = vertexCount();
    if (!m_scopeStarts.empty() && m_scopeStarts.back() == start) return;  // the current scope is still empty
    reserveFor(m_scopeStarts, 1);
    m_scopeStarts.push_back(start);
    m_scopeStart = start;
    m_scopeSalt = scopeSalt(m_scopeStarts.size());
}

// Inline into addVertex and addTriangle: the lookup is the whole of a found vertex.
inline int32_t XCScene::addHashedVertex(const Vertex& vertex, uint64_t hash) {
    // Equal bits are the common case of a shared corner; the key decides the rest.
    uint64_t* const slot = m_vertexIndex.probe(hash, [&](uint32_t position) {
        if (position < m_scopeStart) return false;
        const Vertex& other = m_vertices[position];
        return sameBits(other, vertex) || sameKey(other, vertex);
    });
    if (*slot != 0) return static_cast<int32_t>(VertexIndex::positionIn(slot));
    return static_cast<int32_t>(appendVertex(vertex, hash, slot));
}

int32_t XCScene::addVertex(const Vertex& vertex) { return addHashedVertex(vertex, hashOf(vertex)); }

bool XCScene::addTriangle(const Vertex& v1, const Vertex& v2, const Vertex& v3, int32_t materialIndex) {
    const uint64_t h1 = hashOf(v1);
    const uint64_t h2 = hashOf(v2);
    const uint64_t h3 = hashOf(v3);
    m_vertexIndex.prefetch(h1);
    m_vertexIndex.prefetch(h2);
    m_vertexIndex.prefetch(h3);
    const uint32_t a = static_cast<uint32_t>(addHashedVertex(v1, h1));
    const uint32_t b = static_cast<uint32_t>(addHashedVertex(v2, h2));
    const uint32_t c = static_cast<uint32_t>(addHashedVertex(v3, h3));
    return addTriangleFace(a, b, c, materialIndex);
}

// The lookups of the next kAhead vertices are under way while one is merged: each vertex's hash is
// computed, and the load of its home slot started, kAhead vertices before its probe. Probes still run
// in order, so the scene ends as if each vertex had been added alone. vertexAt(k) gives vertex k;
// take(k, index) receives its index.
template <class VertexAt, class Take>
inline void XCScene::addVerticesAhead(size_t count, VertexAt&& vertexAt, Take&& take) {
    constexpr size_t kAhead = 16;  // a power of two
    uint64_t hashes[kAhead];
    const size_t primed = std::min(kAhead, count);
    for (size_t k = 0; k < primed; ++k) {
        hashes[k] = hashOf(vertexAt(k));
        m_vertexIndex.prefetch(hashes[k]);
    }
    for (size_t k = 0; k < count; ++k) {
        uint64_t& slot = hashes[k & (kAhead - 1)];
        const uint64_t hash = slot;
        if (k + kAhead < count) {
            slot = hashOf(vertexAt(k + kAhead));
            m_vertexIndex.prefetch(slot);
        }
        take(k, static_cast<uint32_t>(addHashedVertex(vertexAt(k), hash)));
    }
}

void XCScene::addVertices(const Vertex* vertices, size_t count, std::vector<uint32_t>& indices) {
    reserveFor(indices, count);
    addVerticesAhead(
        count, [&](size_t k) -> const Vertex& { return vertices[k]; },
        [&](size_t, uint32_t index) { indices.push_back(index); });
}

void XCScene::addVertices(const double* coordinates, size_t count, std::vector<uint32_t>& indices) {
    reserveFor(indices, count);
    addVerticesAhead(
        count, [&](size_t k) { return Vertex(coordinates[3 * k], coordinates[3 * k + 1], coordinates[3 * k + 2]); },
        [&](size_t, uint32_t index) { indices.push_back(index); });
}

void XCScene::addTriangles(const double* corners, size_t count, int32_t materialIndex) {
    uint32_t face[3];
    addVerticesAhead(
        3 * count, [&](size_t k) { return Vertex(corners[3 * k], corners[3 * k + 1], corners[3 * k + 2]); },
        [&](size_t k, uint32_t index) {
            const size_t corner = k % 3;
            face[corner] = index;
            if (corner == 2) addTriangleFace(face[0], face[1], face[2], materialIndex);
        });
}

// Out of line, so that the lookup above stays short: most vertices given are found.
LMX_NOINLINE uint32_t XCScene::appendVertex(const Vertex& vertex, uint64_t hash, uint64_t* slot) {
    const uint32_t index = static_cast<uint32_t>(m_vertices.size());
    // Room in the index and the list before appending, so that a failed allocation leaves the scene
    // as it was.
    slot = m_vertexIndex.makeRoom(slot, hash, [&](uint32_t position) { return enteredHashOf(position); });
    m_vertices.reserveOne();
    m_vertices.push_back(vertex);
    m_vertexIndex.enter(slot, hash, index);

    if (std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z)) extendBox(vertex);
    return index;
}

void XCScene::extendBox(const Vertex& vertex) {
    if (!m_hasBox) {
        m_bboxMin = vertex;
        m_bboxMax = vertex;
        m_hasBox = true;
        return;
    }
    // std::min(m, v) is (v < m ? v : m): a smaller coordinate replaces the minimum, anything else
    // (an equal one, -0.0 against 0.0) leaves it; likewise for the maximum. No branches.
    m_bboxMin.x = std::min(m_bboxMin.x, vertex.x);
    m_bboxMax.x = std::max(m_bboxMax.x, vertex.x);
    m_bboxMin.y = std::min(m_bboxMin.y, vertex.y);
    m_bboxMax.y = std::max(m_bboxMax.y, vertex.y);
    m_bboxMin.z = std::min(m_bboxMin.z, vertex.z);
    m_bboxMax.z = std::max(m_bboxMax.z, vertex.z);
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

bool XCScene::addFace(Face* face) {
    if (face == nullptr) return false;
    const uint32_t cornerCount = face->vertexIndexCount();
    if (cornerCount < 3) return false;
    const uint32_t textureCount = face->vertexTextureIndexCount();
    if (textureCount != 0 && textureCount != cornerCount) return false;
    for (uint32_t k = 0; k < cornerCount; ++k)
        if (face->vertexIndexAt(k) == kNoVertex) return false;
    const FaceView view(*face);
    for (uint32_t k = 0; k < textureCount; ++k)
        if (vertexTextureIndexAt(view, k, true) == -1) return false;

    m_faces.append(face->vertexIndices(), cornerCount, face->vertexTextureIndices(), textureCount,
                   face->materialIndex());
    delete face;  // its contents now live in the face store
    return true;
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
    // The material, its name twice (the key and its own copy) and the key's map node, whose links
    // and colour take about four pointers.
    const size_t bytes = sizeof(Material) + ::heldBytes(material->textureFilename()) + 2 * ::heldBytes(name) +
                         4 * sizeof(void*) + sizeof(std::pair<const std::string, uint32_t>);
    // The list has room before the name is entered: taking the material cannot fail after it.
    reserveFor(m_materials, 1);
    m_materialIndexByName.emplace(std::move(name), index);
    m_materials.emplace_back(material);
    m_materialBytes += bytes;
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
