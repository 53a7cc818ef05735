// initialise: the document skeleton, then the material, element, sun and view phases.
#include "XCRevitExtStorage.h"
#include "XCAssert.h"

using namespace KrLmx;

void XCRevitExtStorage::initialise(ILmxMgr* mgr) {
    // The geometry callbacks of this export work with this manager.
    setLmxMgr(mgr);

    ILmxLmxObjectDefinition* definition = mgr->getObjectDefinitionMgr()->createAt(-1);
    if (definition == nullptr) XCAssert::Failed("Can't create internal object definition");

    ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
    if (instance == nullptr) XCAssert::Failed("Can't create object instance");

    ILmxLayer* layer = mgr->getLayerMgr()->createAt(-1);
    if (layer == nullptr) XCAssert::Failed("Can't create layer");

    layer->getBasicData()->setName("Revit");
    instance->setLayer(layer->getBasicData()->getUUID());
    instance->setObjectName("ModelObject");

    ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
    if (component == nullptr) XCAssert::Failed("Can't create internal component instance");
    component->setDefinition(definition->getBasicData()->getUUID());

    // Each phase runs to its end, whether or not an earlier one made anything.
    materialPhase(mgr, component);
    elementPhase(mgr, layer);
    sunPhase(mgr);
    viewPhase(mgr, layer);
}
