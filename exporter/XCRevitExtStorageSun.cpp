// The sun phase: sun settings become heliodons of the document.
#include <cmath>
#include <cstdint>
#include <limits>

#include "XCRevitExtStorage.h"

using namespace KrLmx;

namespace {

// Truncation toward zero to 32 bits; beyond them the nearest end, and 0 for NaN.
int truncateToInt(double value) {
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int>(value);
    if (std::isnan(value)) return 0;
    return value < 0.0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
}

}  // namespace

void XCRevitExtStorage::sunPhase(ILmxMgr* mgr) {
    TLmxObjectMgr<ILmxHeliodon>* heliodons = mgr->getHeliodonMgr();
    if (heliodons == nullptr) return;

    // A single sun setting goes into the heliodon a new document already holds.
    if (heliodons->getCount() == 1 && m_heliodons.size() == 1) {
        setHeliodon(m_heliodons[0], *heliodons->getAt(0));
        return;
    }
    for (const Heliodon& heliodon : m_heliodons) {
        if (ILmxHeliodon* created = heliodons->createAt(-1)) setHeliodon(heliodon, *created);
    }
}

void XCRevitExtStorage::setHeliodon(const Heliodon& heliodon, ILmxHeliodon& newHeliodon) {
    newHeliodon.getBasicData()->setName(heliodon.name.c_str());

    ILmxPlace& place = newHeliodon.getPlace();
    place.setLongitude(convertRadiansToMinutes(heliodon.longitude));
    place.setLatitude(convertRadiansToMinutes(heliodon.latitude));
    place.setTimeZone(convertHoursToMinutes(heliodon.timeZone));

    // 12:00 unless the host gave a time of day.
    ILmxTime& time = newHeliodon.getTime();
    time.setHour(heliodon.hour);
    time.setMinute(heliodon.minute);
}

int XCRevitExtStorage::convertRadiansToMinutes(double radians) {
    // 180/pi as the nearest double, multiplied first: a division by pi would round differently.
    return truncateToInt((radians * 57.29577951308232) * 60.0);
}

int XCRevitExtStorage::convertHoursToMinutes(double hours) { return truncateToInt(hours * 60.0); }
