// Interface identifiers the document manager answers in QueryInterface.
#pragma once

#include "ILmxUnknown.h"

namespace KrLmx {

/** IUnknown, with COM's own identifier {00000000-0000-0000-C000-000000000046}. */
inline constexpr LmxIID kIID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

/** ILmxMgr: {1ea0dea8-30d4-4fbf-a7bd-bf76b1f1883e}. */
inline constexpr LmxIID kIID_ILmxMgr = {0x1ea0dea8, 0x30d4, 0x4fbf, {0xa7, 0xbd, 0xbf, 0x76, 0xb1, 0xf1, 0x88, 0x3e}};

inline bool sameIid(const LmxIID& inA, const LmxIID& inB) {
    if (inA.data1 != inB.data1 || inA.data2 != inB.data2 || inA.data3 != inB.data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (inA.data4[i] != inB.data4[i]) return false;
    }
    return true;
}

}  // namespace KrLmx
