// Validation of the process heap.
//   POSIX: the C library offers no check of the whole heap, so the heap answers valid.
//   Win32: HeapValidate of the process's default heap, no flags, the whole heap.
// On both, tests can force the answer "corrupted" to reach the failure path.
#pragma once

namespace LmxOs {

/** True when the process heap passes validation (and no test forced "corrupted"). */
bool heapValidate();

/** Test seam: while set, heapValidate() answers false. Affects every thread. */
void forceHeapCorruptedForTesting(bool inCorrupted);

}  // namespace LmxOs
