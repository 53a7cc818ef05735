// An object instance: a named placement of a definition on a layer.
#pragma once

#include <optional>
#include <string>

#include "lmx/ILmxMgr.h"
#include "platform/doc/CLmxBasicData.h"
#include "platform/doc/CLmxInternalComponentInstance.h"

namespace KrLmx {

class CLmxObjectInstance final : public ILmxObjectInstance {
public:
    // Draws the instance's own identifier first, then passes the source on for the component's
    // property list.
    explicit CLmxObjectInstance(CLmxUuidSource& inIds) : m_uuid(inIds.next()), m_component(inIds) {}
    CLmxObjectInstance(const CLmxObjectInstance&) = delete;
    CLmxObjectInstance& operator=(const CLmxObjectInstance&) = delete;
    ~CLmxObjectInstance() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    // A null name clears the stored one, and ill-formed UTF-8 is replaced by U+FFFD, so the text
    // kept here is well-formed.
    void setObjectName(const char* inName) override { m_objectName = utf8::storedText(inName); }
    /** Every instance has its own component, the same object on every call. */
    ILmxInternalComponentInstance* getInternalComponentInstance() override { return &m_component; }
    // Any identifier is accepted here; whether the layer exists is checked only when the document
    // is written. A later call replaces the layer but cannot unset it.
    void setLayer(const CLmxUUID& inLayer) override { m_layer = inLayer; }

    const CLmxUUID& uuid() const { return m_uuid; }
    const std::optional<std::string>& name() const { return m_name; }
    const std::optional<std::string>& objectName() const { return m_objectName; }
    const std::optional<CLmxUUID>& layer() const { return m_layer; }
    const CLmxInternalComponentInstance& component() const { return m_component; }

private:
    CLmxUUID m_uuid;
    std::optional<std::string> m_name;
    // Built from the two members above, so it must follow them; mutable for the sake of the const
    // getBasicData().
    mutable CLmxBasicData m_basic{m_uuid, m_name};
    std::optional<std::string> m_objectName;
    std::optional<CLmxUUID> m_layer;
    CLmxInternalComponentInstance m_component;
};

}  // namespace KrLmx
