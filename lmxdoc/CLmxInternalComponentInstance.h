// The component of an object instance: the definition it shows and its own materials.
#pragma once

#include <optional>

#include "ILmxMgr.h"
#include "CLmxProperty.h"
#include "TLmxObjectList.h"

namespace KrLmx {

class CLmxInternalComponentInstance final : public ILmxInternalComponentInstance {
public:
    /** What the document stores of a component besides its materials. */
    struct Record {
        std::optional<CLmxUUID> definition;
    };

    explicit CLmxInternalComponentInstance(CLmxUuidSource& inIds) : m_properties(inIds) {}
    CLmxInternalComponentInstance(const CLmxInternalComponentInstance&) = delete;
    CLmxInternalComponentInstance& operator=(const CLmxInternalComponentInstance&) = delete;
    ~CLmxInternalComponentInstance() = default;

    void setDefinition(const CLmxUUID& inDefinition) override { m_data.definition = inDefinition; }
    const CLmxUUID& getDefinition() const override { return m_data.definition ? *m_data.definition : kNone; }
    TLmxObjectMgr<ILmxProperty>* getPropertyMgr() override { return &m_properties; }

    const Record& data() const { return m_data; }
    const TLmxObjectList<ILmxProperty, CLmxProperty>& properties() const { return m_properties; }

private:
    static constexpr CLmxUUID kNone{};

    Record m_data;
    TLmxObjectList<ILmxProperty, CLmxProperty> m_properties;
};

}  // namespace KrLmx
