// An open-addressing index of vertex positions by key hash: a power-of-two table of 8-byte slots,
// probed linearly and never more than half full. A slot is empty (0) or holds the top 32 bits of the
// hash above position + 1.
//
// The index keeps no keys: a probe asks the caller whether a position whose hash bits match is the
// one it looks for, so the stored vertices are read only on a likely match. A hash's home slot is
// given by its top bits; the table therefore stays ordered by home, and growing rewrites it in one
// nearly sequential pass from the stored bits alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class XCVertexIndex {
public:
    XCVertexIndex();

    /**
     * The first slot of hash's chain that is empty or holds a position for which same(position) is
     * true. The slot stays valid until the next grow.
     */
    template <class Same>
    uint64_t* probe(uint64_t hash, Same&& same) {
        uint64_t* const slots = m_slots.data();
        const uint64_t tag = hash >> 32;
        size_t i = static_cast<size_t>(hash >> m_shift);
        for (;;) {
            const uint64_t entry = slots[i];
            if (entry == 0) return slots + i;
            if ((entry >> 32) == tag && same(static_cast<uint32_t>(entry) - 1u)) return slots + i;
            i = (i + 1) & m_mask;
        }
    }

    /** The position held in a slot that probe found full. */
    static uint32_t positionIn(const uint64_t* slot) { return static_cast<uint32_t>(*slot) - 1u; }

    /** True when entering position count (count positions held) would fill more than half the table. */
    bool needsGrow(uint32_t count) const { return (static_cast<size_t>(count) + 1) * 2 > m_slots.size(); }

    /**
     * Doubles the table. hashOf(position) gives a position's full hash, needed only once the table
     * outgrows the 32 stored bits. Either succeeds or leaves the index as it was.
     */
    template <class HashOf>
    void grow(HashOf&& hashOf) {
        std::vector<uint64_t> slots(m_slots.size() * 2, 0u);
        const unsigned shift = m_shift - 1u;
        const size_t mask = slots.size() - 1;
        uint64_t* const to = slots.data();
        for (const uint64_t entry : m_slots) {
            if (entry == 0) continue;
            // While the home takes at most 32 bits, the stored top bits of the hash give it.
            const uint64_t hash = shift >= 32 ? entry : hashOf(static_cast<uint32_t>(entry) - 1u);
            size_t i = static_cast<size_t>(hash >> shift);
            while (to[i] != 0) i = (i + 1) & mask;
            to[i] = entry;
        }
        m_slots.swap(slots);
        m_shift = shift;
        m_mask = mask;
    }

    /** The empty slot where a new position with this hash goes (after a probe found none). */
    uint64_t* emptySlot(uint64_t hash);

    /** Enters position into slot, which probe or emptySlot returned. */
    static void enter(uint64_t* slot, uint64_t hash, uint32_t position) {
        *slot = (hash & 0xFFFFFFFF00000000ull) | (static_cast<uint64_t>(position) + 1u);
    }

    size_t slotCount() const { return m_slots.size(); }

private:
    std::vector<uint64_t> m_slots;
    unsigned m_shift;  // 64 - log2(slot count): a hash's home is hash >> m_shift
    size_t m_mask;
};
