// The component of an object instance: the definition it shows and its own materials.
#pragma once

#include <optional>

#include "lmx/ILmxMgr.h"
#include "platform/doc/CLmxProperty.h"
#include "platform/doc/TLmxObjectList.h"

namespace KrLmx {

class CLmxInternalComponentInstance final : public ILmxInternalComponentInstance {
public:
    // The identifier source is passed on to the property list; the component itself has no
    // identifier.
    explicit CLmxInternalComponentInstance(CLmxUuidSource& inIds) : m_properties(inIds) {}
    CLmxInternalComponentInstance(const CLmxInternalComponentInstance&) = delete;
    CLmxInternalComponentInstance& operator=(const CLmxInternalComponentInstance&) = delete;
    ~CLmxInternalComponentInstance() = default;

    void setDefinition(const CLmxUUID& inDefinition) override { m_definition = inDefinition; }
    // Gives a reference in both cases, so an unset definition is answered with the shared kNone.
    // Callers that must tell unset from set use definition() instead, as the document writer does.
    const CLmxUUID& getDefinition() const override { return m_definition ? *m_definition : kNone; }
    TLmxObjectMgr<ILmxProperty>* getPropertyMgr() override { return &m_properties; }

    const std::optional<CLmxUUID>& definition() const { return m_definition; }
    const TLmxObjectList<ILmxProperty, CLmxProperty>& properties() const { return m_properties; }

private:
    // Static, so the reference getDefinition() returns for an unset definition does not depend on
    // this object's lifetime.
    static constexpr CLmxUUID kNone{};

    std::optional<CLmxUUID> m_definition;
    TLmxObjectList<ILmxProperty, CLmxProperty> m_properties;
};

}  // namespace KrLmx
