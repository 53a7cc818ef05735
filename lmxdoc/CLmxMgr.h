// The document manager: one in-memory document, reference counted.
#pragma once

#include <atomic>

#include "ILmxMgr.h"
#include "CLmxCamera.h"
#include "CLmxHeliodon.h"
#include "CLmxLayer.h"
#include "CLmxObjectDefinition.h"
#include "CLmxObjectInstance.h"
#include "CLmxParallelView.h"
#include "CLmxProperty.h"
#include "CLmxUuidSource.h"
#include "TLmxObjectList.h"

namespace KrLmx {

/**
 * A new manager holds one reference and a document with one default heliodon ("Default", at
 * longitude, latitude and time zone 0, 12:00) and one default property in its own collection
 * ("Default", diffuse grey 128, 128, 128 with alpha 0, no transparency). It deletes itself when the
 * last reference is released.
 */
class CLmxMgr final : public ILmxMgr {
public:
    CLmxMgr();
    CLmxMgr(const CLmxMgr&) = delete;
    CLmxMgr& operator=(const CLmxMgr&) = delete;

    LmxResult QueryInterface(const LmxIID& inIid, void** outObject) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    bool writeDocument(ILmxWriteStream* inStream, ILmxExtStorageWriter* inStorage) override;
    TLmxObjectMgr<ILmxCamera>* getCameraMgr() override { return &m_cameras; }
    TLmxObjectMgr<ILmxProperty>* getPropertyMgr() override { return &m_properties; }
    TLmxObjectMgr<ILmxParallelView>* getParallelViewMgr() override { return &m_parallelViews; }
    TLmxObjectMgr<ILmxHeliodon>* getHeliodonMgr() override { return &m_heliodons; }
    TLmxObjectMgr<ILmxObjectInstance>* getObjectInstanceMgr() override { return &m_instances; }
    TLmxObjectMgr<ILmxLayer>* getLayerMgr() override { return &m_layers; }
    TLmxObjectMgr<ILmxLmxObjectDefinition>* getObjectDefinitionMgr() override { return &m_definitions; }

    const TLmxObjectList<ILmxLayer, CLmxLayer>& layers() const { return m_layers; }
    const TLmxObjectList<ILmxProperty, CLmxProperty>& properties() const { return m_properties; }
    const TLmxObjectList<ILmxLmxObjectDefinition, CLmxObjectDefinition>& definitions() const { return m_definitions; }
    const TLmxObjectList<ILmxObjectInstance, CLmxObjectInstance>& instances() const { return m_instances; }
    const TLmxObjectList<ILmxHeliodon, CLmxHeliodon>& heliodons() const { return m_heliodons; }
    const TLmxObjectList<ILmxCamera, CLmxCamera>& cameras() const { return m_cameras; }
    const TLmxObjectList<ILmxParallelView, CLmxParallelView>& parallelViews() const { return m_parallelViews; }

private:
    ~CLmxMgr() = default;

    std::atomic<uint32_t> m_references{1};
    CLmxUuidSource m_ids;
    TLmxObjectList<ILmxLayer, CLmxLayer> m_layers{m_ids};
    TLmxObjectList<ILmxProperty, CLmxProperty> m_properties{m_ids};
    TLmxObjectList<ILmxLmxObjectDefinition, CLmxObjectDefinition> m_definitions{m_ids};
    TLmxObjectList<ILmxObjectInstance, CLmxObjectInstance> m_instances{m_ids};
    TLmxObjectList<ILmxHeliodon, CLmxHeliodon> m_heliodons{m_ids};
    TLmxObjectList<ILmxCamera, CLmxCamera> m_cameras{m_ids};
    TLmxObjectList<ILmxParallelView, CLmxParallelView> m_parallelViews{m_ids};
};

}  // namespace KrLmx
