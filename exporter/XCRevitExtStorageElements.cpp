// The element scope: collecting into elements (SceneElements), the element phase that makes each
// kept element a definition and an instance on its category's layer, and the box of everything
// collected, which the views are computed from.
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "XCAssert.h"
#include "XCRevitExtStorage.h"

using namespace KrLmx;

namespace {

// The model object's layer; a category of this name puts its elements on it.
constexpr const char* kModelLayerName = "Revit";

/** One corner of the box of two scenes' finite vertices, either of which may have none. */
template <class Pick>
XCScene::Vertex boxCorner(const XCScene& model, const XCScene* elements, XCScene::Vertex (XCScene::*corner)() const,
                          Pick pick) {
    if (elements == nullptr || !elements->hasBox()) return (model.*corner)();
    const XCScene::Vertex e = (elements->*corner)();
    if (!model.hasBox()) return e;
    const XCScene::Vertex m = (model.*corner)();
    return XCScene::Vertex(pick(m.x, e.x), pick(m.y, e.y), pick(m.z, e.z));
}

}  // namespace

void XCRevitExtStorage::beginElement(const char* name, const char* category) {
    if (m_elements.isOpen())
        throw std::runtime_error("XCRevitExtStorage::beginElement - an element is open (beginElement without endElement)");
    if (m_meshOpen)
        throw std::runtime_error("XCRevitExtStorage::beginElement - a mesh is open (beginMesh without endMesh)");
    // The model object's waiting mesh vertices go into its scene, and its last mesh ends here.
    m_meshVertices.restart(*m_target);
    m_target = &m_elements.begin(name, category);
}

void XCRevitExtStorage::endElement() {
    if (!m_elements.isOpen())
        throw std::runtime_error("XCRevitExtStorage::endElement - no element is open (endElement without beginElement)");
    if (m_meshOpen) throw std::runtime_error("XCRevitExtStorage::endElement - a mesh is open (beginMesh without endMesh)");
    m_meshVertices.restart(*m_target);
    m_elements.end();
    m_target = m_scene;
}

XCScene::Vertex XCRevitExtStorage::boxMin(const XCScene& model) const {
    return boxCorner(model, m_elements.scene(), &XCScene::bboxmin, [](double p, double q) { return std::min(p, q); });
}

XCScene::Vertex XCRevitExtStorage::boxMax(const XCScene& model) const {
    return boxCorner(model, m_elements.scene(), &XCScene::bboxmax, [](double p, double q) { return std::max(p, q); });
}

void XCRevitExtStorage::elementPhase(ILmxMgr* mgr, const ILmxLayer* modelLayer) {
    m_elementDocument.clear();
    const size_t count = m_elements.count();
    if (count == 0) return;
    const XCScene& materials = scene();
    const XCScene& geometry = *m_elements.scene();

    // Each category's layer, made when its first element comes.
    std::vector<CLmxUUID> layerOf(m_elements.categoryCount());
    std::vector<bool> made(m_elements.categoryCount(), false);
    ElementMaterials used;
    for (size_t i = 0; i < count; ++i) {
        const SceneElements::Element element = m_elements.at(i);
        if (!made[element.category]) {
            const std::string& category = m_elements.category(element.category);
            if (category == kModelLayerName && modelLayer != nullptr) {
                layerOf[element.category] = modelLayer->getBasicData()->getUUID();
            } else {
                ILmxLayer* layer = mgr->getLayerMgr()->createAt(-1);
                if (layer == nullptr) XCAssert::Failed("Can't create layer");
                layer->getBasicData()->setName(category.c_str());
                layerOf[element.category] = layer->getBasicData()->getUUID();
                m_elementDocument.addLayer(layerOf[element.category]);
            }
            made[element.category] = true;
        }

        ILmxLmxObjectDefinition* definition = mgr->getObjectDefinitionMgr()->createAt(-1);
        if (definition == nullptr) XCAssert::Failed("Can't create internal object definition");
        ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
        if (instance == nullptr) XCAssert::Failed("Can't create object instance");
        instance->setLayer(layerOf[element.category]);
        instance->setObjectName(element.name);
        ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
        if (component == nullptr) XCAssert::Failed("Can't create internal component instance");
        const CLmxUUID definitionId = definition->getBasicData()->getUUID();
        component->setDefinition(definitionId);
        m_elementDocument.addDefinition(definitionId, static_cast<uint32_t>(i));

        // The materials its polygons use, in scene order; see ElementMaterials.
        if (TLmxObjectMgr<ILmxProperty>* propMgr = component->getPropertyMgr()) {
            used.collect(geometry, element.firstFace, element.endFace, materials.materialCount());
            for (uint32_t m : used.used()) addMaterial(propMgr, materials.materialAt(m));
        }
    }
}
