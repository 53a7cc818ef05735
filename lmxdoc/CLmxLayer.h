// A layer of the document.
#pragma once

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxUuidSource.h"
#include "LmxDocument.h"

namespace KrLmx {

// Keeps a layer's identifier, drawn from the shared source on construction, together with its name
// in one record that the document writer reads through data().
class CLmxLayer final : public ILmxLayer {
public:
    explicit CLmxLayer(CLmxUuidSource& inIds) { m_data.uuid = inIds.next(); }
    CLmxLayer(const CLmxLayer&) = delete;
    CLmxLayer& operator=(const CLmxLayer&) = delete;
    ~CLmxLayer() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }

    const doc::Layer& data() const { return m_data; }

private:
    // Has to precede m_basic, which is initialised from its fields.
    doc::Layer m_data;
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
};

}  // namespace KrLmx
