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

}  // namespace

void XCRevitExtStorage::beginElement(const char* name, const char* category) {
    if (m_elements.isOpen())
        throw std::runtime_error("LmxExporter::BeginElement - an element is open (BeginElement without EndElement)");
    if (m_meshOpen) throw std::runtime_error("LmxExporter::BeginElement - a mesh is open (BeginMesh without EndMesh)");
    // The model object's waiting mesh vertices go into its scene, and its last mesh ends here.
    m_meshVertices.restart(*m_target);
    m_target = &m_elements.begin(name, category);
}

void XCRevitExtStorage::endElement() {
    if (!m_elements.isOpen())
        throw std::runtime_error("LmxExporter::EndElement - no element is open (EndElement without BeginElement)");
    if (m_meshOpen) throw std::runtime_error("LmxExporter::EndElement - a mesh is open (BeginMesh without EndMesh)");
    m_meshVertices.restart(*m_target);
    m_elements.end();
    m_target = m_scene;
}

XCScene::Vertex XCRevitExtStorage::boxMin(const XCScene& model) const {
    const XCScene* elements = m_elements.scene();
    if (elements == nullptr || !elements->hasBox()) return model.bboxmin();
    const XCScene::Vertex e = elements->bboxmin();
    if (!model.hasBox()) return e;
    const XCScene::Vertex m = model.bboxmin();
    return XCScene::Vertex(std::min(m.x, e.x), std::min(m.y, e.y), std::min(m.z, e.z));
}

XCScene::Vertex XCRevitExtStorage::boxMax(const XCScene& model) const {
    const XCScene* elements = m_elements.scene();
    if (elements == nullptr || !elements->hasBox()) return model.bboxmax();
    const XCScene::Vertex e = elements->bboxmax();
    if (!model.hasBox()) return e;
    const XCScene::Vertex m = model.bboxmax();
    return XCScene::Vertex(std::max(m.x, e.x), std::max(m.y, e.y), std::max(m.z, e.z));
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
