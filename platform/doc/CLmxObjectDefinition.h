// An object definition: its materials here, its geometry pulled from a storage while writing.
#pragma once

#include "lmx/ILmxMgr.h"
#include "platform/doc/CLmxBasicData.h"
#include "platform/doc/CLmxProperty.h"
#include "platform/doc/TLmxObjectList.h"

namespace KrLmx {

class CLmxObjectDefinition final : public ILmxLmxObjectDefinition {
public:
    // The identifier is drawn once, at construction; the class offers no setter of its own for it.
    explicit CLmxObjectDefinition(CLmxUuidSource& inIds) : m_uuid(inIds.next()), m_properties(inIds) {}
    // Copying is barred because m_basic is built over this object's own members and callers hold
    // pointers to its parts.
    CLmxObjectDefinition(const CLmxObjectDefinition&) = delete;
    CLmxObjectDefinition& operator=(const CLmxObjectDefinition&) = delete;
    ~CLmxObjectDefinition() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    /** A new definition holds no property. */
    TLmxObjectMgr<ILmxProperty>* getPropertyMgr() override { return &m_properties; }

    const CLmxUUID& uuid() const { return m_uuid; }
    const std::optional<std::string>& name() const { return m_name; }
    const TLmxObjectList<ILmxProperty, CLmxProperty>& properties() const { return m_properties; }

private:
    CLmxUUID m_uuid;
    std::optional<std::string> m_name;
    // Must stay declared after m_uuid and m_name, since members are initialised in declaration
    // order. It is mutable so that the const getBasicData() can hand out a non-const pointer.
    mutable CLmxBasicData m_basic{m_uuid, m_name};
    TLmxObjectList<ILmxProperty, CLmxProperty> m_properties;
};

}  // namespace KrLmx
