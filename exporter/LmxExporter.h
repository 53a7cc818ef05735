// The native exporter: one per host-facing object. Forwards every collecting call to its storage
// unchanged and runs the export.
#pragma once

#include <cstddef>
#include <cstdint>

#include "XCRevitExtStorage.h"
#include "XCScene.h"

class LmxExporter {
public:
    LmxExporter();
    virtual ~LmxExporter();

    LmxExporter(const LmxExporter&) = delete;
    LmxExporter& operator=(const LmxExporter&) = delete;

    bool IsEmpty() const;
    /**
     * Writes a document of everything collected so far to filename (UTF-8). False when the document
     * library made no manager or declined to write; the file at filename is then untouched. Any other
     * failure throws, and leaves the file at filename as it was; so does an open element, before
     * anything else.
     */
    bool Export(const char* filename);
    int32_t AddHeliodon(const char* name, double latitude, double longitude, double timezone);
    /** A sun setting at hour:minute (0 to 23, 0 to 59: the caller checks). */
    int32_t AddHeliodon(const char* name, double latitude, double longitude, double timezone, int32_t hour,
                        int32_t minute);
    int32_t AddView(const char* name, bool isActive, bool isPerspective, int32_t heliodonIndex, int32_t scale,
                    const XCScene::Vertex& eyePosition, const XCScene::Vertex& viewDirection,
                    const XCScene::Vertex& upDirection);
    int32_t AddMaterial(const char* name, double r, double g, double b, double transparency);
    void AddTriangle(const XCScene::Vertex& v1, const XCScene::Vertex& v2, const XCScene::Vertex& v3,
                     int32_t materialIndex);
    void BeginMesh();
    void AddMeshVertex(const XCScene::Vertex& v);
    void AddMeshTriangle(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex);
    void EndMesh();
    /** True between BeginMesh and EndMesh. */
    bool IsMeshOpen() const;
    /**
     * BeginMesh, AddMeshVertex per vertex (x, y, z each), AddMeshTriangle per triangle (three local
     * indices each) with materialIndex, EndMesh, in one call. Throws std::runtime_error, collecting
     * nothing, while a mesh is open.
     */
    void AddMesh(const double* vertices, uint32_t vertexCount, const uint32_t* triangles, uint32_t triangleCount,
                 int32_t materialIndex);
    /** AddTriangle per triangle (nine coordinates each) in one call; while a mesh is open, as AddMesh. */
    void AddTriangles(const double* corners, uint32_t triangleCount, int32_t materialIndex);
    /**
     * What is collected between BeginElement and EndElement belongs to one element: one object of the
     * document, named name, on the layer named category. Each call makes a new element, whatever its
     * name; an element that gets no face makes nothing. Nesting, EndElement without BeginElement and
     * either while a mesh is open (BeginMesh without EndMesh) throw std::runtime_error and change
     * nothing.
     */
    void BeginElement(const char* name, const char* category);
    void EndElement();

    /**
     * The bytes of memory this exporter holds, itself included: what it has collected and the room
     * made for more. Costs a few reads, whatever the scene's size.
     */
    size_t HeldBytes() const;

    /** The storage, for tests and diagnostics. */
    XCRevitExtStorage& storage() { return m_storage; }

private:
    XCRevitExtStorage m_storage;
};
