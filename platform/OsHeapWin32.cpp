// See OsHeap.h: HeapValidate.
#include "OsHeap.h"

#include <windows.h>

#include <atomic>

namespace LmxOs {

namespace {
// Reports whether the process's default heap validates, unless a flag shared by all threads forces
// the answer to false before the heap is examined.
std::atomic<bool> g_forcedCorrupted{false};
}

bool heapValidate() {
    if (g_forcedCorrupted.load(std::memory_order_relaxed)) return false;
    return HeapValidate(GetProcessHeap(), 0, nullptr) != FALSE;
}

void forceHeapCorruptedForTesting(bool inCorrupted) {
    g_forcedCorrupted.store(inCorrupted, std::memory_order_relaxed);
}

}  // namespace LmxOs
