// The geometry callbacks: every scene vertex is a point in centimetres, every scene face a polygon.
// They read the scene through scene(), which merges any mesh vertices still waiting. A writer for an
// element's definition serves that element instead (ElementDocument).
#include "XCRevitExtStorage.h"

#include "LmxCompiler.h"

using namespace KrLmx;

// Every writer serves the element whose definition it names, or else the model object.
bool XCRevitExtStorage::setCurrentInternalComponentInstance(ILmxMgr*, const CLmxUUID& inId, unsigned) {
    m_elementDocument.select(inId, m_elements, scene().materialCount());
    return true;
}

// The storage declines all incoming geometry.
void XCRevitExtStorage::setNbPoints(ILmxMgr*, int) {}
bool XCRevitExtStorage::takePoint(ILmxMgr*, const CLmxPoint&, int) { return false; }
void XCRevitExtStorage::setNbPolygons(ILmxMgr*, int) {}
bool XCRevitExtStorage::takePolygon(ILmxMgr*, ILmxPolygon&, int) { return false; }

int XCRevitExtStorage::getNbPoints(ILmxMgr*) {
    if (m_elementDocument.serving()) return m_elementDocument.pointCount();
    return static_cast<int>(scene().vertexCount());
}

int XCRevitExtStorage::getNbPolygons(ILmxMgr*) {
    if (m_elementDocument.serving()) return m_elementDocument.polygonCount();
    return static_cast<int>(scene().faceCount());
}

bool XCRevitExtStorage::fillPoint(ILmxMgr*, CLmxPoint* point, int i) {
    if (m_elementDocument.serving()) return m_elementDocument.fillPoint(point, i, m_lengthFactor);
    const XCScene::Vertex* vertex = scene().vertexAt(static_cast<uint32_t>(i));
    if (vertex == nullptr || point == nullptr) return false;
    const double s = m_lengthFactor;
    point->x = vertex->x * s;
    point->y = vertex->y * s;
    point->z = vertex->z * s;
    return true;
}

namespace {

/** Every corner one library call; a corner the library does not make is skipped. */
void appendCorners(TLmxObjectMgr<CLmxVertex>& corners, const uint32_t* from, const uint32_t* to) {
    for (; from != to; ++from) {
        if (CLmxVertex* corner = corners.createAt(-1)) corner->setIndex(static_cast<int32_t>(*from));
    }
}

/** appendCorners, each corner with its texture vertex where that exists. */
LMX_NOINLINE void appendTexturedCorners(TLmxObjectMgr<CLmxVertex>& corners, const XCScene& scene,
                                        const XCScene::FaceView& face) {
    for (uint32_t k = 0; k < face.vertexIndexCount(); ++k) {
        CLmxVertex* corner = corners.createAt(-1);
        if (corner == nullptr) continue;
        corner->setIndex(scene.vertexIndexAt(face, k, false));
        const int32_t t = scene.vertexTextureIndexAt(face, k, false);
        const XCScene::VertexTexture* uv = scene.vertexTextureAt(static_cast<uint32_t>(t));
        if (uv == nullptr) continue;
        corner->setUseUV(true);
        // v runs downwards in the document: 1 - v, with v first rounded to single precision.
        corner->setUV(static_cast<float>(uv->u), static_cast<float>(1.0 - static_cast<double>(static_cast<float>(uv->v))));
    }
}

/** The document's material of a face: no material (-1) is the last material, counted now. */
int32_t documentMaterial(const XCScene& scene, int32_t material) {
    return material == -1 ? static_cast<int32_t>(scene.materialCount()) - 1 : material;
}

}  // namespace

bool XCRevitExtStorage::fillPolygon(ILmxMgr* mgr, ILmxPolygon* polygon, int i) {
    if (mgr == nullptr || polygon == nullptr) return false;
    if (m_elementDocument.serving()) return m_elementDocument.fillPolygon(polygon, i);
    const XCScene& scene = this->scene();
    const XCScene::FaceView face = scene.faceAt(static_cast<uint32_t>(i));
    if (!face) return false;
    const int32_t material = documentMaterial(scene, face.materialIndex());
    if (TLmxObjectMgr<CLmxVertex>* corners = polygon->getVertexMgr()) {
        if (face.vertexTextureIndexCount() == 0) {
            appendCorners(*corners, face.vertexIndices(), face.vertexIndices() + face.vertexIndexCount());
        } else {
            appendTexturedCorners(*corners, scene, face);
        }
    }
    polygon->setMaterialIndex(material);
    return true;
}
