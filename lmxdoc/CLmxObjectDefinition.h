// An object definition: its materials here, its geometry pulled from a storage while writing.
#pragma once

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxProperty.h"
#include "TLmxObjectList.h"

namespace KrLmx {

class CLmxObjectDefinition final : public ILmxLmxObjectDefinition {
public:
    /** What the document stores of a definition besides its materials and geometry. */
    struct Record {
        CLmxUUID uuid;
        std::optional<std::string> name;
    };

    explicit CLmxObjectDefinition(CLmxUuidSource& inIds) : m_data{inIds.next(), std::nullopt}, m_properties(inIds) {}
    CLmxObjectDefinition(const CLmxObjectDefinition&) = delete;
    CLmxObjectDefinition& operator=(const CLmxObjectDefinition&) = delete;
    ~CLmxObjectDefinition() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    /** A new definition holds no property. */
    TLmxObjectMgr<ILmxProperty>* getPropertyMgr() override { return &m_properties; }

    const Record& data() const { return m_data; }
    const TLmxObjectList<ILmxProperty, CLmxProperty>& properties() const { return m_properties; }

private:
    Record m_data;
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
    TLmxObjectList<ILmxProperty, CLmxProperty> m_properties;
};

}  // namespace KrLmx
