// Hashing of identifiers for the sets the writer and the reader keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "LmxTypes.h"

namespace KrLmx {

struct LmxUuidHash {
    size_t operator()(const CLmxUUID& inId) const {
        const uint64_t high = (uint64_t{inId.m_words[0]} << 32) | inId.m_words[1];
        const uint64_t low = (uint64_t{inId.m_words[2]} << 32) | inId.m_words[3];
        return std::hash<uint64_t>()((high * 0x9E3779B97F4A7C15ull) ^ low);
    }
};

}  // namespace KrLmx
