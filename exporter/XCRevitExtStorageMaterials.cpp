// The material phase: scene materials become properties of the instance's component.
#include <cmath>
#include <cstdint>

#include "XCRevitExtStorage.h"

using namespace KrLmx;

void XCRevitExtStorage::materialPhase(ILmxMgr* mgr, ILmxInternalComponentInstance* component) {
    // Without a property collection there is nowhere to put materials, so not even "DEFAULT" is added.
    if (TLmxObjectMgr<ILmxProperty>* propMgr = component->getPropertyMgr()) {
        // 128.0, not 0.5: its colour byte is 128, a mid grey.
        addMaterial("DEFAULT", 128.0, 128.0, 128.0, 0.0);
        const XCScene& scene = this->scene();
        const uint32_t count = scene.materialCount();
        for (uint32_t i = 0; i < count; ++i) addMaterial(propMgr, scene.materialAt(i));
    }
    CopyPropertiesFromInstanceToDefinition(mgr);
}

void XCRevitExtStorage::addMaterial(TLmxObjectMgr<ILmxProperty>* propMgr, const XCScene::Material* material) {
    if (propMgr == nullptr || material == nullptr) return;
    ILmxProperty* property = propMgr->createAt(-1);
    if (property == nullptr) return;
    property->getBasicData()->setName(material->name().c_str());
    setDiffuseColor(property, material);
    setTransparencyColor(property, material);
}

void XCRevitExtStorage::setDiffuseColor(ILmxProperty* property, const XCScene::Material* material) {
    if (!material->hasDiffuse()) return;
    const double* rgb = material->diffuse();
    property->setDiffuse(TLmxColor<unsigned char>(colorByte(rgb[0]), colorByte(rgb[1]), colorByte(rgb[2]), 0));
}

void XCRevitExtStorage::setTransparencyColor(ILmxProperty* property, const XCScene::Material* material) {
    if (!material->hasOpacity()) return;
    const unsigned char t = colorByte(1.0 - material->opacity());
    property->setTransparency(TLmxColor<unsigned char>(t, t, t, 0));
}

void XCRevitExtStorage::CopyPropertiesFromInstanceToDefinition(ILmxMgr* pMgr) {
    // Despite the name, the copy runs from each definition into the components of its instances.
    TLmxObjectMgr<ILmxObjectInstance>* instances = pMgr->getObjectInstanceMgr();
    TLmxObjectMgr<ILmxLmxObjectDefinition>* definitions = pMgr->getObjectDefinitionMgr();
    for (int i = 0; i < instances->getCount(); ++i) {
        ILmxObjectInstance* instance = instances->getAt(i);
        const ILmxInternalComponentInstance* component = instance->getInternalComponentInstance();
        if (component == nullptr) continue;  // nothing to copy into
        const CLmxUUID definitionId = component->getDefinition();

        int found = -1;
        for (int j = 0; j < definitions->getCount(); ++j) {
            if (definitions->getAt(j)->getBasicData()->getUUID() == definitionId) {
                found = j;
                break;
            }
        }
        if (found < 0) continue;

        ILmxLmxObjectDefinition* definition = definitions->getAt(found);
        if (definition == nullptr) continue;
        TLmxObjectMgr<ILmxProperty>* source = definition->getPropertyMgr();
        ILmxInternalComponentInstance* targetComponent = instance->getInternalComponentInstance();
        TLmxObjectMgr<ILmxProperty>* target = targetComponent != nullptr ? targetComponent->getPropertyMgr() : nullptr;
        // A component without a property collection receives no copies.
        if (source == nullptr || target == nullptr) continue;
        for (int k = 0; k < source->getCount(); ++k) {
            ILmxProperty* copy = target->createAt(-1);
            const ILmxProperty* original = source->getAt(k);
            if (copy != nullptr && original != nullptr) copy->copyFrom(*original);
        }
    }

    // The collection is asked for afresh each time: the library may hand out a different one.
    while (pMgr->getPropertyMgr()->getCount() > 0) pMgr->getPropertyMgr()->removeAt(0);
}

unsigned char XCRevitExtStorage::colorByte(double x) {
    const double v = x * 255.0;
    if (v >= 0.0 && v < 4294967296.0) return static_cast<unsigned char>(static_cast<uint32_t>(v));
    if (!std::isfinite(v)) return 0;
    // Negative or huge: the same low 8 bits, of the integer part taken modulo 256 (fmod is exact).
    double low = std::fmod(std::trunc(v), 256.0);
    if (low < 0.0) low += 256.0;
    return static_cast<unsigned char>(static_cast<uint32_t>(low));
}
