// The storage behind LmxExporter: collects the host's geometry, materials, views and sun settings,
// builds the document at export, and answers the document library's requests for geometry.
//
// Its operations are spread over one file per concern:
//   XCRevitExtStorage.cpp            construction, collecting operations
//   XCRevitExtStorageGeometry.cpp    the geometry callbacks (points, polygons)
//   XCRevitExtStorageAssembly.cpp    initialise: the document skeleton and its three phases
//   XCRevitExtStorageMaterials.cpp   the material phase
//   XCRevitExtStorageSun.cpp         the sun phase
//   XCRevitExtStorageViews.cpp       the view phase
//   XCRevitExtStorageElements.cpp    the element scope: collecting into elements, the element phase,
//                                    the scene's box, serving an element's geometry
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ElementDocument.h"
#include "MeshVertices.h"
#include "SceneElements.h"
#include "XCScene.h"
#include "CLmxExtStorage.h"
#include "ILmxMgr.h"

class XCRevitExtStorage : public KrLmx::CLmxExtStorage {
public:
    /** One sun setting: latitude and longitude in radians, time zone in hours, its time of day. */
    struct Heliodon {
        std::string name;
        double latitude;
        double longitude;
        double timeZone;
        int32_t hour = 12;
        int32_t minute = 0;
    };

    /** One view; lengths in host units (feet). */
    struct View {
        std::string name;
        bool isActive;
        bool isPerspective;
        int32_t heliodonIndex;
        int32_t scale;
        XCScene::Vertex eyePosition;
        XCScene::Vertex viewDirection;
        XCScene::Vertex upDirection;
    };

    /** Centimetres per foot: every host length is multiplied by it on its way into the document. */
    static constexpr double kLengthFactor = 30.48;

    XCRevitExtStorage();
    virtual ~XCRevitExtStorage();

    // Collecting.
    /**
     * True when the model object's scene and the elements' scene each hold fewer than 3 vertices or
     * no face; see MeshVertices.
     */
    bool isEmpty() const;
    /** A sun setting at 12:00. */
    int32_t addHeliodon(const char* name, double latitude, double longitude, double timeZone);
    /** A sun setting at hour:minute, written to the document as given (the caller keeps them in range). */
    int32_t addHeliodon(const char* name, double latitude, double longitude, double timeZone, int32_t hour,
                        int32_t minute);
    int32_t addView(const char* name, bool isActive, bool isPerspective, int32_t heliodonIndex, int32_t scale,
                    const XCScene::Vertex& eyePosition, const XCScene::Vertex& viewDirection,
                    const XCScene::Vertex& upDirection);
    int32_t addMaterial(const char* name, double r, double g, double b, double transparency);
    void addTriangle(const XCScene::Vertex& v1, const XCScene::Vertex& v2, const XCScene::Vertex& v3,
                     int32_t materialIndex);
    void beginMesh();
    void addMeshVertex(const XCScene::Vertex& v);
    void addMeshTriangle(uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex);
    /** Ends the mesh and nothing else: a later addMeshTriangle still refers to its vertices. */
    void endMesh();
    /** True between beginMesh and endMesh. */
    bool isMeshOpen() const { return m_meshOpen; }
    /**
     * beginMesh, addMeshVertex of each of vertexCount vertices (x, y, z each), addMeshTriangle of each
     * of triangleCount triangles (three local indices each) with materialIndex, endMesh: the same
     * result in one call, the vertices merged together. While a mesh is open it throws
     * std::runtime_error and collects nothing.
     */
    void addMesh(const double* vertices, uint32_t vertexCount, const uint32_t* triangles, uint32_t triangleCount,
                 int32_t materialIndex);
    /**
     * addTriangle of each of triangleCount triangles (nine coordinates each) with materialIndex: the
     * same result in one call. While a mesh is open it throws std::runtime_error and collects nothing.
     */
    void addTriangles(const double* corners, uint32_t triangleCount, int32_t materialIndex);

    // Elements.
    /**
     * Opens an element: what is collected until endElement belongs to it. Throws std::runtime_error,
     * changing nothing, while an element or a mesh (beginMesh without endMesh) is open. A mesh's
     * local indices do not reach across the boundary: the next mesh triangle needs a new mesh.
     */
    void beginElement(const char* name, const char* category);
    /** Closes the open element; throws std::runtime_error, changing nothing, unless one is open and no mesh is. */
    void endElement();
    bool elementOpen() const { return m_elements.isOpen(); }
    const SceneElements& elements() const { return m_elements; }
    /** Gives back what the last export's geometry callbacks needed (the export calls it). */
    void endExport() { m_elementDocument.clear(); }

    // Geometry exchange.
    using KrLmx::CLmxExtStorage::setCurrentInternalComponentInstance;
    bool setCurrentInternalComponentInstance(KrLmx::ILmxMgr* inMgr, const KrLmx::CLmxUUID& inId,
                                             unsigned inGeometryLevel) override;
    void setNbPoints(KrLmx::ILmxMgr* mgr, int nbPoints) override;
    bool takePoint(KrLmx::ILmxMgr* mgr, const KrLmx::CLmxPoint& point, int i) override;
    void setNbPolygons(KrLmx::ILmxMgr* mgr, int nbPolys) override;
    bool takePolygon(KrLmx::ILmxMgr* mgr, KrLmx::ILmxPolygon& polygon, int i) override;
    int getNbPoints(KrLmx::ILmxMgr* mgr) override;
    bool fillPoint(KrLmx::ILmxMgr* mgr, KrLmx::CLmxPoint* point, int i) override;
    int getNbPolygons(KrLmx::ILmxMgr* mgr) override;
    bool fillPolygon(KrLmx::ILmxMgr* mgr, KrLmx::ILmxPolygon* polygon, int i) override;

    /** Builds the document in mgr: the skeleton, then the material, element, sun and view phases. */
    virtual void initialise(KrLmx::ILmxMgr* mgr);

    // Material phase.
    void addMaterial(KrLmx::TLmxObjectMgr<KrLmx::ILmxProperty>* propMgr, const XCScene::Material* material);
    static void setDiffuseColor(KrLmx::ILmxProperty* property, const XCScene::Material* material);
    static void setTransparencyColor(KrLmx::ILmxProperty* property, const XCScene::Material* material);
    void CopyPropertiesFromInstanceToDefinition(KrLmx::ILmxMgr* pMgr);
    /**
     * The colour byte of a fraction: x * 255 truncated, low 8 bits. Nothing is clamped (1.5 gives 126).
     * A product that is negative or not below 2^32 keeps the same rule on its integer part taken
     * modulo 256 (-0.2 * 255 = -51 gives 205); a non-finite product gives 0.
     */
    static unsigned char colorByte(double x);

    // Sun phase.
    void setHeliodon(const Heliodon& heliodon, KrLmx::ILmxHeliodon& newHeliodon);
    /**
     * Minutes of arc: (radians * 57.29577951308232) * 60.0 truncated toward zero. Beyond 32 bits the
     * result saturates at INT32_MIN or INT32_MAX; NaN gives 0.
     */
    static int convertRadiansToMinutes(double radians);
    /** Minutes of time: hours * 60.0 truncated toward zero; saturated and NaN as above. */
    static int convertHoursToMinutes(double hours);

    // View phase. The target and the size read the box of the scene and the elements (boxMin,
    // boxMax).
    KrLmx::CLmxPoint computePosition(const View& view) const;
    KrLmx::CLmxPoint computeTarget(const View& view);
    double computeRoll(const View& view) const;
    double computeFocal(const View& view) const;
    double computeSize(const View& view);
    /** Lists layer, then the layers of the element phase's categories. */
    void setViewInfo(const View& view, const KrLmx::ILmxLayer* layer, KrLmx::ILmxViewInfo* viewInfo) const;

    /** The scene as collected, for the phases, the geometry callbacks and tests; see collected(). */
    const XCScene& scene() { return collected(); }
    double lengthFactor() const { return m_lengthFactor; }
    /** The bytes of memory the storage takes besides itself: the scene, the views and sun settings. */
    size_t heldBytes() const;
    const std::vector<Heliodon>& heliodons() const { return m_heliodons; }
    const std::vector<View>& views() const { return m_views; }

private:
    void materialPhase(KrLmx::ILmxMgr* mgr, KrLmx::ILmxInternalComponentInstance* component);
    /** Each kept element becomes a definition and an instance on its category's layer. */
    void elementPhase(KrLmx::ILmxMgr* mgr, const KrLmx::ILmxLayer* modelLayer);
    void sunPhase(KrLmx::ILmxMgr* mgr);
    void viewPhase(KrLmx::ILmxMgr* mgr, const KrLmx::ILmxLayer* layer);

    /**
     * The scene with every mesh vertex given so far merged: the one way to the scene, for adding to it
     * and reading it. Only the current mesh's batch (m_meshVertices), which merges into its scene
     * (m_target) itself, and isEmpty, whose answer nothing waiting can change, use the scenes directly.
     */
    XCScene& collected() {
        m_meshVertices.merge(*m_target);
        return *m_scene;
    }
    /** Likewise the scene that collecting calls go to: the elements' scene inside an element. */
    XCScene& collecting() {
        m_meshVertices.merge(*m_target);
        return *m_target;
    }
    /**
     * The box of the finite vertices of model (the model object's scene, as collected) and of the
     * elements together: its smallest and its largest corner; see XCScene::bboxmin.
     */
    XCScene::Vertex boxMin(const XCScene& model) const;
    XCScene::Vertex boxMax(const XCScene& model) const;

    XCScene* m_scene;
    XCScene* m_target;  // m_scene, or the elements' scene while an element is open
    double m_lengthFactor;
    std::vector<Heliodon> m_heliodons;
    std::vector<View> m_views;
    MeshVertices m_meshVertices;  // the current mesh
    bool m_meshOpen = false;      // beginMesh without endMesh
    SceneElements m_elements;
    ElementDocument m_elementDocument;  // during an export
    size_t m_nameBytes = 0;  // the views' and sun settings' names, outside the lists
};
