// A parallel (orthographic) view.
#pragma once

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxUuidSource.h"
#include "CLmxViewInfo.h"
#include "LmxDocument.h"

namespace KrLmx {

// Each setter writes straight into the one record that data() hands out, so a value set here shows
// there at once.
class CLmxParallelView final : public ILmxParallelView {
public:
    explicit CLmxParallelView(CLmxUuidSource& inIds) { m_data.uuid = inIds.next(); }
    // m_viewInfo holds a reference into this object's own m_data; a memberwise copy would go on
    // writing to the source's record.
    CLmxParallelView(const CLmxParallelView&) = delete;
    CLmxParallelView& operator=(const CLmxParallelView&) = delete;
    ~CLmxParallelView() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    ILmxViewInfo* getViewInfo() override { return &m_viewInfo; }
    void setViewType(int inViewType) override { m_data.viewType = inViewType; }
    void setCurrent(int inCurrent) override { m_data.current = inCurrent; }
    void setSize(double inSize) override { m_data.size = inSize; }
    void setPosition(const CLmxPoint& inPosition) override { m_data.position = inPosition; }
    void setTarget(const CLmxPoint& inTarget) override { m_data.target = inTarget; }

    const doc::ParallelView& data() const { return m_data; }

private:
    // Must stay declared before the two members below, which are constructed from parts of it in
    // declaration order.
    doc::ParallelView m_data;
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
    CLmxViewInfo m_viewInfo{m_data.viewInfo};
};

}  // namespace KrLmx
