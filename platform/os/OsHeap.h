// Validation of the process heap. The C library here offers no check of the whole heap, so the
// heap always answers valid; tests can force the answer "corrupted" to reach the failure path.
#pragma once

namespace LmxOs {

/** True when the process heap passes validation: always, unless a test forced "corrupted". */
bool heapValidate();

/** Test seam: while set, heapValidate() answers false. Affects every thread. */
void forceHeapCorruptedForTesting(bool inCorrupted);

}  // namespace LmxOs
