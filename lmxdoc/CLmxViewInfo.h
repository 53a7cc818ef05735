// What a camera or parallel view shows: its heliodon's name and its layers.
#pragma once

#include "ILmxMgr.h"
#include "LmxDocument.h"
#include "LmxUtf8.h"
#include "TLmxValueList.h"

namespace KrLmx {

class CLmxViewInfo final : public ILmxViewInfo {
public:
    explicit CLmxViewInfo(doc::ViewInfo& inData) : m_data(inData), m_layers(inData.layers) {}
    CLmxViewInfo(const CLmxViewInfo&) = delete;
    CLmxViewInfo& operator=(const CLmxViewInfo&) = delete;
    ~CLmxViewInfo() = default;

    void setHeliodonName(const char* inName) override { m_data.heliodonName = utf8::storedText(inName); }
    TLmxObjectMgr<CLmxUUID>* getLayerUUIDMgr() override { return &m_layers; }

private:
    doc::ViewInfo& m_data;
    TLmxValueList<CLmxUUID> m_layers;
};

}  // namespace KrLmx
