// A sun setting: a place and a time of day.
#pragma once

#include "ILmxMgr.h"
#include "CLmxBasicData.h"
#include "CLmxUuidSource.h"
#include "LmxDocument.h"

namespace KrLmx {

// Gathers a sun setting in one doc::Heliodon, which the document writer reads through data(). Time
// and place are separate interfaces, yet both helpers write into that same record through
// references, so nothing has to be copied back. Copying is deleted; a copied helper would still
// refer to the record of its source.
class CLmxHeliodon final : public ILmxHeliodon {
public:
    explicit CLmxHeliodon(CLmxUuidSource& inIds) { m_data.uuid = inIds.next(); }
    CLmxHeliodon(const CLmxHeliodon&) = delete;
    CLmxHeliodon& operator=(const CLmxHeliodon&) = delete;
    ~CLmxHeliodon() = default;

    ILmxBasicData* getBasicData() const override { return &m_basic; }
    ILmxTime& getTime() override { return m_time; }
    ILmxPlace& getPlace() override { return m_place; }

    const doc::Heliodon& data() const { return m_data; }

private:
    class CTime final : public ILmxTime {
    public:
        explicit CTime(doc::Heliodon& inData) : m_data(inData) {}
        void setHour(int inHour) override { m_data.hour = inHour; }
        void setMinute(int inMinute) override { m_data.minute = inMinute; }

    private:
        doc::Heliodon& m_data;
    };

    class CPlace final : public ILmxPlace {
    public:
        explicit CPlace(doc::Heliodon& inData) : m_data(inData) {}
        void setLongitude(int inMinutes) override { m_data.longitude = inMinutes; }
        void setLatitude(int inMinutes) override { m_data.latitude = inMinutes; }
        void setTimeZone(int inMinutes) override { m_data.timeZone = inMinutes; }

    private:
        doc::Heliodon& m_data;
    };

    // Declared first, so it is built before the members that take its fields and destroyed after
    // them.
    doc::Heliodon m_data;
    // Mutable because getBasicData() is const but returns a non-const pointer.
    mutable CLmxBasicData m_basic{m_data.uuid, m_data.name};
    CTime m_time{m_data};
    CPlace m_place{m_data};
};

}  // namespace KrLmx
