// See OsHeap.h: no heap check here.
#include "OsHeap.h"

#include <atomic>

namespace LmxOs {

namespace {
std::atomic<bool> g_forcedCorrupted{false};
}

bool heapValidate() { return !g_forcedCorrupted.load(std::memory_order_relaxed); }

void forceHeapCorruptedForTesting(bool inCorrupted) {
    g_forcedCorrupted.store(inCorrupted, std::memory_order_relaxed);
}

}  // namespace LmxOs
