/*
 * Seeds a 64-bit Mersenne Twister from the system's random device, then cuts two of its outputs
 * into the four words of each identifier.
 */
#include "CLmxUuidSource.h"

#include <array>

namespace KrLmx {

CLmxUuidSource::CLmxUuidSource() {
    std::random_device device;
    std::array<std::random_device::result_type, 8> seed;
    for (auto& word : seed) word = device();
    std::seed_seq sequence(seed.begin(), seed.end());
    m_engine.seed(sequence);
}

CLmxUUID CLmxUuidSource::next() {
    CLmxUUID id;
    // A null draw is dropped and drawn again, so callers never receive it.
    do {
        const uint64_t high = m_engine();
        const uint64_t low = m_engine();
        id.m_words[0] = static_cast<uint32_t>(high >> 32);
        id.m_words[1] = static_cast<uint32_t>(high);
        id.m_words[2] = static_cast<uint32_t>(low >> 32);
        id.m_words[3] = static_cast<uint32_t>(low);
    } while (id.IsNULL());
    return id;
}

}  // namespace KrLmx
