// A perspective camera.
#pragma once

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxUuidSource.h"
#include "CLmxViewInfo.h"
#include "LmxDocument.h"

namespace KrLmx {

// Collects a camera's settings in one doc::Camera, which the document writer later reads through
// data(). The setters store straight into that record, and the identifier is drawn from the shared
// source on construction.
class CLmxCamera final : public ILmxCamera {
public:
    explicit CLmxCamera(CLmxUuidSource& inIds) { m_data.uuid = inIds.next(); }
    CLmxCamera(const CLmxCamera&) = delete;
    CLmxCamera& operator=(const CLmxCamera&) = delete;
    ~CLmxCamera() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    ILmxViewInfo* getViewInfo() override { return &m_viewInfo; }
    void setPosition(const CLmxPoint& inPosition) override { m_data.position = inPosition; }
    void setTarget(const CLmxPoint& inTarget) override { m_data.target = inTarget; }
    /** Marks this camera current; other cameras keep their own mark. */
    void makeCurrent() override { m_data.current = true; }
    void setRoll(double inRoll) override { m_data.roll = inRoll; }
    void setFocal(double inFocal) override { m_data.focal = inFocal; }

    const doc::Camera& data() const { return m_data; }

private:
    // Must stay above the two members below: they are initialised from its fields, and members are
    // built in declaration order.
    doc::Camera m_data;
    // Mutable so that the const getBasicData() can hand out a non-const pointer.
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
    CLmxViewInfo m_viewInfo{m_data.viewInfo};
};

}  // namespace KrLmx
