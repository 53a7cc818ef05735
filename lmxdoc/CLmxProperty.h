// A material of the document.
#pragma once

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxUuidSource.h"
#include "LmxDocument.h"

namespace KrLmx {

class CLmxProperty final : public ILmxProperty {
public:
    explicit CLmxProperty(CLmxUuidSource& inIds) { m_data.uuid = inIds.next(); }
    CLmxProperty(const CLmxProperty&) = delete;
    CLmxProperty& operator=(const CLmxProperty&) = delete;
    ~CLmxProperty() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    void setDiffuse(const TLmxColor<unsigned char>& inColor) override { m_data.diffuse = inColor; }
    void setTransparency(const TLmxColor<unsigned char>& inColor) override { m_data.transparency = inColor; }
    /** Takes inOther's name and colours, set or unset; false when inOther is not of this library. */
    bool copyFrom(const ILmxProperty& inOther) override;

    const doc::Property& data() const { return m_data; }

private:
    doc::Property m_data;
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
};

}  // namespace KrLmx
