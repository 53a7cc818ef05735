// The in-memory polygon scene: vertices merged by their printed coordinates, faces over them,
// materials found by name, a bounding box and texture vertices.
//
// Two vertices merge exactly when their keys are equal, the key being the text that
// "%0.17f %0.17f %0.17f" prints for x, y and z, and no merge scope (beginMergeScope) separates them.
// The scene decides that without formatting text.
// Counts and indices are 32-bit; nothing is ever removed, so indices stay valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FaceStore.h"
#include "XCSceneFace.h"
#include "XCSceneMaterial.h"
#include "SegmentedList.h"
#include "VertexIndex.h"

class XCScene {
public:
    /** A point or direction of three doubles. */
    struct Vertex {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;

        Vertex() = default;
        Vertex(double v1, double v2, double v3) : x(v1), y(v2), z(v3) {}
    };

    /** A texture coordinate. */
    struct VertexTexture {
        double u = 0.0;
        double v = 0.0;

        VertexTexture(double inU, double inV) : u(inU), v(inV) {}
    };

    /** A corner index that names no vertex: faces holding it are rejected. */
    static constexpr uint32_t kNoVertex = 0xFFFFFFFFu;

    using Face = XCSceneFace;
    using FaceView = XCSceneFaceView;
    using Material = XCSceneMaterial;

    XCScene();
    virtual ~XCScene();

    XCScene(const XCScene&) = delete;
    XCScene& operator=(const XCScene&) = delete;

    uint32_t vertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    /** The stored vertex, or null when index is not below vertexCount(); valid for the scene's lifetime. */
    const Vertex* vertexAt(uint32_t index) const { return index < m_vertices.size() ? &m_vertices[index] : nullptr; }
    /** The index of the vertex with vertex's key: an existing one, or a new one appended. */
    int32_t addVertex(const Vertex& vertex);
    /**
     * addVertex of v1, v2 and v3 in turn, then addTriangleFace of their indices: the same result,
     * with the three lookups started together so that their memory reads overlap.
     */
    bool addTriangle(const Vertex& v1, const Vertex& v2, const Vertex& v3, int32_t materialIndex);
    /**
     * addVertex of each of the count vertices in turn, each index appended to indices: the same
     * result, with the lookups of the vertices ahead started while one is merged, so that their
     * memory reads overlap. On failure the indices of the vertices merged before it have been
     * appended.
     */
    void addVertices(const Vertex* vertices, size_t count, std::vector<uint32_t>& indices);
    /** addVertices of count vertices given as x, y, z each. */
    void addVertices(const double* coordinates, size_t count, std::vector<uint32_t>& indices);
    /**
     * addTriangle of each of count triangles, given as nine coordinates each (x, y, z of each corner),
     * all with materialIndex: the same result, with the lookups of the corners ahead started while
     * one is merged. On failure the triangles before the failing one have been added, and the
     * corners of that one merged before it.
     */
    void addTriangles(const double* corners, size_t count, int32_t materialIndex);
    /**
     * Starts a merge scope: a vertex added from now on merges only with the vertices added since,
     * never with one added before. Beginning a scope while the current one has no vertex changes
     * nothing. The scene of the storage's elements gives each element a scope of its own.
     */
    void beginMergeScope();

    uint32_t vertexTextureCount() const;
    const VertexTexture* vertexTextureAt(uint32_t index) const;
    bool addVertexTexture(const VertexTexture& vertexTexture);

    uint32_t faceCount() const { return m_faces.count(); }
    /** A view of face index, or a null view when out of range. */
    FaceView faceAt(uint32_t index) const { return m_faces.at(index); }
    /**
     * Accepts face when it is not null, has at least 3 corners, no texture indices or one per corner,
     * no corner equal to -1, and every texture index resolves. On acceptance the scene owns face
     * (and may release it at once); otherwise nothing changes and the caller keeps it.
     */
    bool addFace(Face* face);
    /** The same tests and result for a triangle, without a Face object. */
    bool addTriangleFace(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
        // The tests of addFace that a triangle without texture indices can fail; inline for the
        // storage's every triangle.
        if (v1 == kNoVertex || v2 == kNoVertex || v3 == kNoVertex) return false;
        m_faces.appendTriangle(v1, v2, v3, materialIndex);
        return true;
    }

    /** The face's corner at index; rangeCheck has no effect. */
    int32_t vertexIndexAt(const FaceView& face, uint32_t index, bool) const {
        return static_cast<int32_t>(face.vertexIndexAt(index));
    }
    /** The texture vertex of the face's corner at index; -1 with rangeCheck when it does not resolve. */
    int32_t vertexTextureIndexAt(const FaceView& face, uint32_t index, bool rangeCheck) const;

    uint32_t materialCount() const { return static_cast<uint32_t>(m_materials.size()); }
    const Material* materialAt(uint32_t index) const;
    /** Adds material unless null or its name is present; materialIndex is written only on success. */
    bool addMaterial(Material* material, int32_t& materialIndex);
    /** Sets index to -1, then to the material's index when name is present (exact bytes). */
    bool findMaterial(const std::string& name, int32_t& index) const;

    /**
     * The smallest and the largest x, y and z over the vertices whose three coordinates are all
     * finite; (0, 0, 0) while the scene has none. The views are computed from this box: a vertex at
     * infinity or not a number would make every view unusable.
     */
    Vertex bboxmin() const;
    Vertex bboxmax() const;
    /** True once a vertex with three finite coordinates has come, so that the box above holds it. */
    bool hasBox() const { return m_hasBox; }

    /** The bytes of memory the scene takes besides itself: vertices, their index, faces, materials. */
    size_t heldBytes() const;

private:
    // Vertices and faces grow in segments and are never moved; see SegmentedList and FaceStore.
    SegmentedList<Vertex> m_vertices;
    VertexIndex m_vertexIndex;
    std::vector<VertexTexture> m_vertexTextures;
    std::vector<int32_t> m_vertexTextureTable;
    FaceStore m_faces;
    std::vector<std::unique_ptr<Material>> m_materials;
    std::map<std::string, uint32_t> m_materialIndexByName;
    size_t m_materialBytes = 0;  // the materials and their names, outside the lists
    Vertex m_bboxMin;
    Vertex m_bboxMax;
    bool m_hasBox = false;  // a finite vertex has come
    // Merge scopes: a vertex's hash carries the salt of its scope, so that equal vertices of two
    // scopes fall on different slots, and a probe takes no vertex from before the current scope.
    std::vector<uint32_t> m_scopeStarts;  // the first vertex of each scope begun
    uint32_t m_scopeStart = 0;
    uint64_t m_scopeSalt = 0;

    uint64_t hashOf(const Vertex& vertex) const;
    /** The hash that the vertex at position was entered with, its scope's salt included. */
    uint64_t enteredHashOf(uint32_t position) const;
    int32_t addHashedVertex(const Vertex& vertex, uint64_t hash);
    template <class VertexAt, class Take>
    void addVerticesAhead(size_t count, VertexAt&& vertexAt, Take&& take);
    uint32_t appendVertex(const Vertex& vertex, uint64_t hash, uint64_t* slot);
    void extendBox(const Vertex& vertex);
};
