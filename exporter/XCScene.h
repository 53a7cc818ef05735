// The in-memory polygon scene: vertices merged by their printed coordinates, faces over them,
// materials found by name, a bounding box and texture vertices.
//
// Two vertices merge exactly when their keys are equal, the key being the text that
// "%0.17f %0.17f %0.17f" prints for x, y and z. The scene decides that without formatting text.
// Counts and indices are 32-bit; nothing is ever removed, so indices stay valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exporter/XCVertexIndex.h"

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

    /** A polygon handed to addFace: a material index, corners and optional texture indices. */
    class Face {
    public:
        explicit Face(int32_t materialIndex) : m_materialIndex(materialIndex) {}

        int32_t materialIndex() const { return m_materialIndex; }
        uint32_t vertexIndexCount() const { return static_cast<uint32_t>(m_vertexIndices.size()); }
        uint32_t vertexTextureIndexCount() const { return static_cast<uint32_t>(m_vertexTextureIndices.size()); }
        /** No range check: index stays below vertexIndexCount(). */
        uint32_t vertexIndexAt(uint32_t index) const { return m_vertexIndices[index]; }
        /** No range check: index stays below vertexTextureIndexCount(). */
        uint32_t vertexTextureIndexAt(uint32_t index) const { return m_vertexTextureIndices[index]; }
        void addVertexIndex(uint32_t index) { m_vertexIndices.push_back(index); }
        void addVertexTextureIndex(uint32_t index) { m_vertexTextureIndices.push_back(index); }

    private:
        friend class XCScene;
        int32_t m_materialIndex;
        std::vector<uint32_t> m_vertexIndices;
        std::vector<uint32_t> m_vertexTextureIndices;
    };

    /**
     * A read-only view of a face: one the scene holds (from faceAt) or a Face not yet added.
     * A view from faceAt stays valid until the next face is added. A default view is null.
     */
    class FaceView {
    public:
        FaceView() = default;
        FaceView(const Face& face)  // NOLINT: a Face reads as a view of itself
            : m_corners(face.m_vertexIndices.data()),
              m_textures(face.m_vertexTextureIndices.data()),
              m_cornerCount(face.vertexIndexCount()),
              m_textureCount(face.vertexTextureIndexCount()),
              m_materialIndex(face.m_materialIndex),
              m_valid(true) {}
        FaceView(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures, uint32_t textureCount,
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

    private:
        const uint32_t* m_corners = nullptr;
        const uint32_t* m_textures = nullptr;
        uint32_t m_cornerCount = 0;
        uint32_t m_textureCount = 0;
        int32_t m_materialIndex = -1;
        bool m_valid = false;
    };

    /** One material; every property but the name is absent until its setter runs. */
    class Material {
    public:
        explicit Material(std::string name) : m_name(std::move(name)) {}

        std::string name() const { return m_name; }
        bool hasDiffuse() const { return m_hasDiffuse; }
        /** Red, green, blue. */
        const double* diffuse() const { return m_diffuse; }
        bool hasOpacity() const { return m_hasOpacity; }
        double opacity() const { return m_opacity; }

        void setAmbient(double r, double g, double b);
        void setDiffuse(double r, double g, double b);
        void setSpecular(double r, double g, double b);
        void setSpecularity(double value);
        void setOpacity(double value);
        void setRefractionIndex(double value);
        void setTextureFilename(const std::string& filename);

        bool hasAmbient() const { return m_hasAmbient; }
        const double* ambient() const { return m_ambient; }
        bool hasSpecular() const { return m_hasSpecular; }
        const double* specular() const { return m_specular; }
        bool hasSpecularity() const { return m_hasSpecularity; }
        double specularity() const { return m_specularity; }
        bool hasRefractionIndex() const { return m_hasRefractionIndex; }
        double refractionIndex() const { return m_refractionIndex; }
        bool hasTextureFilename() const { return m_hasTextureFilename; }
        const std::string& textureFilename() const { return m_textureFilename; }

    private:
        std::string m_name;
        bool m_hasAmbient = false;
        double m_ambient[3] = {0.0, 0.0, 0.0};
        bool m_hasDiffuse = false;
        double m_diffuse[3] = {0.0, 0.0, 0.0};
        bool m_hasSpecular = false;
        double m_specular[3] = {0.0, 0.0, 0.0};
        bool m_hasSpecularity = false;
        double m_specularity = 0.0;
        bool m_hasOpacity = false;
        double m_opacity = 1.0;
        bool m_hasRefractionIndex = false;
        double m_refractionIndex = 1.0;
        bool m_hasTextureFilename = false;
        std::string m_textureFilename;
    };

    XCScene();
    virtual ~XCScene();

    XCScene(const XCScene&) = delete;
    XCScene& operator=(const XCScene&) = delete;

    uint32_t vertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }
    /** The stored vertex, or null when index is not below vertexCount(); valid until the next append. */
    const Vertex* vertexAt(uint32_t index) const { return index < m_vertices.size() ? &m_vertices[index] : nullptr; }
    /** The index of the vertex with vertex's key: an existing one, or a new one appended. */
    int32_t addVertex(const Vertex& vertex);

    uint32_t vertexTextureCount() const;
    const VertexTexture* vertexTextureAt(uint32_t index) const;
    bool addVertexTexture(const VertexTexture& vertexTexture);

    uint32_t faceCount() const { return static_cast<uint32_t>(m_faceMaterials.size()); }
    /** A view of face index, or a null view when out of range. */
    FaceView faceAt(uint32_t index) const {
        // Inline for the export's pull of every polygon: all faces triangles, none textured.
        if (!m_faceStarts.empty() || !m_texturedFaces.empty()) return faceAtListed(index);
        if (index >= m_faceMaterials.size()) return FaceView();
        return FaceView(m_corners.data() + 3 * static_cast<size_t>(index), 3, nullptr, 0, m_faceMaterials[index]);
    }
    /**
     * Accepts face when it is not null, has at least 3 corners, no texture indices or one per corner,
     * no corner equal to -1, and every texture index resolves. On acceptance the scene owns face
     * (and may release it at once); otherwise nothing changes and the caller keeps it.
     */
    bool addFace(Face* face);
    /** The same tests and result for a triangle, without a Face object. */
    bool addTriangleFace(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex);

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

    Vertex bboxmin() const;
    Vertex bboxmax() const;

private:
    // Flat storage: faces are runs of m_corners. While every face is a triangle, face i starts at 3 * i
    // and m_faceStarts stays empty; the first other face fills it (one start per face, plus the end).
    // Texture indices are rare, so only faces that have them are listed.
    std::vector<Vertex> m_vertices;
    XCVertexIndex m_vertexIndex;
    std::vector<VertexTexture> m_vertexTextures;
    std::vector<int32_t> m_vertexTextureTable;
    std::vector<uint32_t> m_corners;
    std::vector<int32_t> m_faceMaterials;
    std::vector<size_t> m_faceStarts;
    std::vector<uint32_t> m_texturedFaces;    // ascending face indices
    std::vector<size_t> m_textureStarts;      // where each listed face's indices start in m_textureIndices
    std::vector<uint32_t> m_textureIndices;
    std::vector<std::unique_ptr<Material>> m_materials;
    std::map<std::string, uint32_t> m_materialIndexByName;
    Vertex m_bboxMin;
    Vertex m_bboxMax;

    FaceView faceAtListed(uint32_t index) const;
    uint32_t appendVertex(const Vertex& vertex, uint64_t hash, uint64_t* slot);
    void appendFace(const uint32_t* corners, uint32_t cornerCount, const uint32_t* textures,
                    uint32_t textureCount, int32_t materialIndex);
};
