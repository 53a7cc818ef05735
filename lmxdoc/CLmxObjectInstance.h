// An object instance: a named placement of a definition on a layer.
#pragma once

#include <optional>
#include <string>

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxInternalComponentInstance.h"

namespace KrLmx {

class CLmxObjectInstance final : public ILmxObjectInstance {
public:
    /** What the document stores of an instance besides its component. */
    struct Record {
        CLmxUUID uuid;
        std::optional<std::string> name;
        std::optional<std::string> objectName;
        std::optional<CLmxUUID> layer;
    };

    explicit CLmxObjectInstance(CLmxUuidSource& inIds) : m_data{inIds.next(), {}, {}, {}}, m_component(inIds) {}
    CLmxObjectInstance(const CLmxObjectInstance&) = delete;
    CLmxObjectInstance& operator=(const CLmxObjectInstance&) = delete;
    ~CLmxObjectInstance() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    void setObjectName(const char* inName) override { m_data.objectName = utf8::storedText(inName); }
    /** Every instance has its own component, the same object on every call. */
    ILmxInternalComponentInstance* getInternalComponentInstance() override { return &m_component; }
    void setLayer(const CLmxUUID& inLayer) override { m_data.layer = inLayer; }

    const Record& data() const { return m_data; }
    const CLmxInternalComponentInstance& component() const { return m_component; }

private:
    Record m_data;
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
    CLmxInternalComponentInstance m_component;
};

}  // namespace KrLmx
