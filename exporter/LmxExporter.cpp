// LmxExporter: every collecting call and query goes to the storage unchanged. Export is in
// LmxExporterExport.cpp.
#include "LmxExporter.h"

// Hands each collecting call and query to the single storage member and returns its answer as it
// is. The class keeps no other state and checks no arguments here, so indices, exceptions and
// rules of call order come from the storage.
LmxExporter::LmxExporter() = default;

LmxExporter::~LmxExporter() = default;

bool LmxExporter::IsEmpty() const { return m_storage.isEmpty(); }

int32_t LmxExporter::AddHeliodon(const char* name, double latitude, double longitude, double timezone) {
    return m_storage.addHeliodon(name, latitude, longitude, timezone);
}

int32_t LmxExporter::AddHeliodon(const char* name, double latitude, double longitude, double timezone, int32_t hour,
                                 int32_t minute) {
    return m_storage.addHeliodon(name, latitude, longitude, timezone, hour, minute);
}

int32_t LmxExporter::AddView(const char* name, bool isActive, bool isPerspective, int32_t heliodonIndex,
                             int32_t scale, const XCScene::Vertex& eyePosition, const XCScene::Vertex& viewDirection,
                             const XCScene::Vertex& upDirection) {
    return m_storage.addView(name, isActive, isPerspective, heliodonIndex, scale, eyePosition, viewDirection,
                             upDirection);
}

int32_t LmxExporter::AddMaterial(const char* name, double r, double g, double b, double transparency) {
    return m_storage.addMaterial(name, r, g, b, transparency);
}

void LmxExporter::AddTriangle(const XCScene::Vertex& v1, const XCScene::Vertex& v2, const XCScene::Vertex& v3,
                              int32_t materialIndex) {
    m_storage.addTriangle(v1, v2, v3, materialIndex);
}

void LmxExporter::BeginMesh() { m_storage.beginMesh(); }

void LmxExporter::AddMeshVertex(const XCScene::Vertex& v) { m_storage.addMeshVertex(v); }

// v1, v2 and v3 count within the current mesh: 0 is the first vertex added since BeginMesh,
// whatever earlier meshes held.
void LmxExporter::AddMeshTriangle(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
    m_storage.addMeshTriangle(v1, v2, v3, materialIndex);
}

void LmxExporter::EndMesh() { m_storage.endMesh(); }

bool LmxExporter::IsMeshOpen() const { return m_storage.isMeshOpen(); }

// The counts are in vertices and triangles, not array entries: 4 vertices and 2 triangles mean 12
// doubles and 6 indices.
void LmxExporter::AddMesh(const double* vertices, uint32_t vertexCount, const uint32_t* triangles,
                          uint32_t triangleCount, int32_t materialIndex) {
    m_storage.addMesh(vertices, vertexCount, triangles, triangleCount, materialIndex);
}

// Two triangles take 18 doubles, and all of them share materialIndex.
void LmxExporter::AddTriangles(const double* corners, uint32_t triangleCount, int32_t materialIndex) {
    m_storage.addTriangles(corners, triangleCount, materialIndex);
}

void LmxExporter::BeginElement(const char* name, const char* category) { m_storage.beginElement(name, category); }

// Has to come before Export, which throws while an element is open.
void LmxExporter::EndElement() { m_storage.endElement(); }

// sizeof already covers the storage object, as it is a member, so the storage's own figure must
// leave out its object size or that would count twice.
size_t LmxExporter::HeldBytes() const { return sizeof(LmxExporter) + m_storage.heldBytes(); }
