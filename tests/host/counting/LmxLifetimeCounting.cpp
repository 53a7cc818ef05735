// Lifetime counters of the counting build of liblmxexporter (.so, .dll). The managed tests load this build in
// place of the product's and ask, per exporter, how often it was released. Frees of pointers that are
// no live exporter are counted and not carried out, so a double release shows as a number instead of
// a crash.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "lmxexporter.h"
#include "LmxCompiler.h"

#define LMX_TEST_API extern "C" LMX_DLL_EXPORT

namespace {

struct Counters {
    std::mutex mutex;
    std::unordered_map<const lmx_exporter*, int64_t> liveSerials;
    std::unordered_map<int64_t, int32_t> releases;  // by serial
    int64_t lastSerial = 0;
    int64_t strayFrees = 0;
};

// Never destroyed: finalisers may still release exporters while the process ends.
Counters& counters() {
    static Counters* instance = new Counters;
    return *instance;
}

thread_local int64_t t_lastCreated = 0;

}  // namespace

void lmxLifetimeCreated(lmx_exporter* e) {
    Counters& c = counters();
    std::lock_guard<std::mutex> lock(c.mutex);
    const int64_t serial = ++c.lastSerial;
    c.releases.emplace(serial, 0);
    c.liveSerials.emplace(e, serial);
    t_lastCreated = serial;
}

bool lmxLifetimeReleasing(lmx_exporter* e) noexcept {
    Counters& c = counters();
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto live = c.liveSerials.find(e);
    if (live == c.liveSerials.end()) {
        ++c.strayFrees;
        return false;
    }
    ++c.releases.find(live->second)->second;
    c.liveSerials.erase(live);
    return true;
}

/** The serial of the exporter last created on this thread; 0 before the first. */
LMX_TEST_API int64_t lmx_test_last_created(void) { return t_lastCreated; }

/** How often the exporter with this serial was released; -1 for an unknown serial. */
LMX_TEST_API int32_t lmx_test_release_count(int64_t serial) {
    Counters& c = counters();
    std::lock_guard<std::mutex> lock(c.mutex);
    const auto found = c.releases.find(serial);
    return found == c.releases.end() ? -1 : found->second;
}

/** Frees of pointers that were no live exporter (a second release of the same exporter, say). */
LMX_TEST_API int64_t lmx_test_stray_frees(void) {
    Counters& c = counters();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.strayFrees;
}
