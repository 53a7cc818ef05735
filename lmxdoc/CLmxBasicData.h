// The identifier and name every document object carries.
#pragma once

#include <optional>
#include <string>

#include "ILmxMgr.h"
#include "LmxUtf8.h"

namespace KrLmx {

/** The basic data of one object, over the identifier and name fields of that object's record. */
class CLmxBasicData final : public ILmxBasicData {
public:
    CLmxBasicData(CLmxUUID& inUuid, std::optional<std::string>& inName) : m_uuid(inUuid), m_name(inName) {}
    CLmxBasicData(const CLmxBasicData&) = delete;
    CLmxBasicData& operator=(const CLmxBasicData&) = delete;
    ~CLmxBasicData() = default;

    const CLmxUUID& getUUID() const override { return m_uuid; }
    /** Ill-formed UTF-8 is stored with U+FFFD in its place; a null name leaves the name unset. */
    void setName(const char* inName) override { m_name = utf8::storedText(inName); }

private:
    CLmxUUID& m_uuid;
    std::optional<std::string>& m_name;
};

}  // namespace KrLmx
