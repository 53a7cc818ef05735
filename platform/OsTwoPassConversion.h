// The platform's two-pass code-page conversion, written once: the size query, room for that many
// units and a terminator, then the conversion into that room.
#pragma once

#include <climits>
#include <cstddef>
#include <type_traits>

#include "OsCodePage.h"

namespace LmxOs {

/** inLength as the conversion calls count it, or -1 beyond their int range. */
inline int conversionLength(size_t inLength) {
    return inLength > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(inLength);
}

/**
 * Converts inLength units of inText (bytes in inCodePage to UTF-16, or UTF-16 to bytes in
 * inCodePage). inRoom(n) gives room for n units: the queried size plus a terminator; it may throw,
 * for example when the size query failed (n is then 1). The room is terminated after the result.
 * Returns the number of units converted: 0 for an empty text (inLength below 1) or a failed pass,
 * whose reason the last error holds.
 */
template <typename Unit, typename Room>
int convertInTwoPasses(int inCodePage, unsigned inFlags, const Unit* inText, int inLength, Room&& inRoom) {
    const auto convert = [&](auto* outText, int inCapacity) {
        if constexpr (sizeof(Unit) == 1)
            return multiByteToWide(inCodePage, inFlags, inText, inLength, outText, inCapacity);
        else
            return wideToMultiByte(inCodePage, inFlags, inText, inLength, outText, inCapacity);
    };
    using Out = std::conditional_t<sizeof(Unit) == 1, char16_t, char>;
    const int size = inLength > 0 ? convert(static_cast<Out*>(nullptr), 0) : 0;
    Out* room = inRoom(size + 1);
    const int count = size > 0 ? convert(room, size + 1) : 0;
    room[count] = Out{};
    return count;
}

}  // namespace LmxOs
