// XCRevitExtStorage: construction and the collecting operations.
#include "XCRevitExtStorage.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "HeldBytes.h"

XCRevitExtStorage::XCRevitExtStorage()
    : KrLmx::CLmxExtStorage(nullptr), m_scene(new XCScene), m_target(m_scene), m_lengthFactor(kLengthFactor) {}

// The scene goes first; the view and heliodon lists, then the base, follow as members and base.
XCRevitExtStorage::~XCRevitExtStorage() { delete m_scene; }

size_t XCRevitExtStorage::heldBytes() const {
    return sizeof(XCScene) + m_scene->heldBytes() + m_meshVertices.heldBytes() + ::heldBytes(m_heliodons) +
           ::heldBytes(m_views) + m_nameBytes + m_elements.heldBytes() + m_elementDocument.heldBytes();
}

// The one reader that does not merge: no vertex waits while the scene holds fewer than 3, so none
// can change the answer.
static_assert(MeshVertices::kMergedAtOnceBelow >= 3);
bool XCRevitExtStorage::isEmpty() const {
    const auto empty = [](const XCScene* scene) {
        return scene == nullptr || scene->vertexCount() < 3 || scene->faceCount() == 0;
    };
    return empty(m_scene) && empty(m_elements.scene());
}

int32_t XCRevitExtStorage::addHeliodon(const char* name, double latitude, double longitude, double timeZone) {
    return addHeliodon(name, latitude, longitude, timeZone, 12, 0);
}

int32_t XCRevitExtStorage::addHeliodon(const char* name, double latitude, double longitude, double timeZone,
                                       int32_t hour, int32_t minute) {
    const int32_t index = static_cast<int32_t>(m_heliodons.size());
    m_heliodons.push_back(Heliodon{name, latitude, longitude, timeZone, hour, minute});
    m_nameBytes += ::heldBytes(m_heliodons.back().name);
    return index;
}

int32_t XCRevitExtStorage::addView(const char* name, bool isActive, bool isPerspective, int32_t heliodonIndex,
                                   int32_t scale, const XCScene::Vertex& eyePosition,
                                   const XCScene::Vertex& viewDirection, const XCScene::Vertex& upDirection) {
    const int32_t index = static_cast<int32_t>(m_views.size());
    m_views.push_back(
        View{name, isActive, isPerspective, heliodonIndex, scale, eyePosition, viewDirection, upDirection});
    m_nameBytes += ::heldBytes(m_views.back().name);
    return index;
}

int32_t XCRevitExtStorage::addMaterial(const char* name, double r, double g, double b, double transparency) {
    XCScene& scene = collected();
    int32_t index;
    if (scene.findMaterial(name, index)) return index;  // the first colour stays
    auto material = std::make_unique<XCScene::Material>(name);
    material->setDiffuse(r, g, b);
    // An opaque material carries no opacity at all.
    if (transparency != 0.0) material->setOpacity(1.0 - transparency);
    if (scene.addMaterial(material.get(), index)) material.release();
    return index;
}

// Vertices keep the order in which they were given: collecting() merges the mesh's waiting ones first.
void XCRevitExtStorage::addTriangle(const XCScene::Vertex& v1, const XCScene::Vertex& v2,
                                    const XCScene::Vertex& v3, int32_t materialIndex) {
    collecting().addTriangle(v1, v2, v3, materialIndex);
}

void XCRevitExtStorage::beginMesh() {
    m_meshVertices.restart(*m_target);
    m_meshOpen = true;
}

void XCRevitExtStorage::addMeshVertex(const XCScene::Vertex& v) { m_meshVertices.add(*m_target, v); }

void XCRevitExtStorage::addMeshTriangle(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
    XCScene& scene = collecting();
    // A local index that names no vertex of the current mesh becomes a corner the scene rejects.
    scene.addTriangleFace(m_meshVertices.sceneIndex(v1), m_meshVertices.sceneIndex(v2),
                          m_meshVertices.sceneIndex(v3), materialIndex);
}

// The mesh's vertices that still wait merge at the next use of the scene.
void XCRevitExtStorage::endMesh() { m_meshOpen = false; }

namespace {

// A batch is a mesh of its own, or free triangles between meshes: inside an open mesh it would end
// that mesh or slip into it.
void requireNoOpenMesh(bool open, const char* function) {
    if (open)
        throw std::runtime_error(std::string(function) + " - a mesh is open (beginMesh without endMesh)");
}

}  // namespace

void XCRevitExtStorage::addMesh(const double* vertices, uint32_t vertexCount, const uint32_t* triangles,
                                uint32_t triangleCount, int32_t materialIndex) {
    requireNoOpenMesh(m_meshOpen, "XCRevitExtStorage::addMesh");
    XCScene& scene = collecting();
    m_meshVertices.restartWith(scene, vertices, vertexCount);
    // As in addMeshTriangle, a local index that names no vertex of the mesh makes a rejected face.
    for (const uint32_t* t = triangles; t != triangles + 3 * size_t(triangleCount); t += 3)
        scene.addTriangleFace(m_meshVertices.sceneIndex(t[0]), m_meshVertices.sceneIndex(t[1]),
                              m_meshVertices.sceneIndex(t[2]), materialIndex);
}

void XCRevitExtStorage::addTriangles(const double* corners, uint32_t triangleCount, int32_t materialIndex) {
    requireNoOpenMesh(m_meshOpen, "XCRevitExtStorage::addTriangles");
    collecting().addTriangles(corners, triangleCount, materialIndex);
}
