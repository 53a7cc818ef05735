// An open-addressing index of vertex positions by key hash, in 256 parts chosen by the hash's top 8
// bits. Each part is a power-of-two table of 8-byte slots, probed linearly and never more than half
// full; a slot is empty (0) or holds the top 32 bits of the hash above position + 1.
//
// The parts grow one at a time, each when it alone fills up: a growth step copies and briefly doubles
// one part, about 1/256 of the index, so no call stalls and the memory never jumps at once.
//
// The parts start at 1024 slots each, in one block of 2 MiB that the system hands out zeroed and
// that becomes resident only where it is touched: a building of tens of thousands of vertices then
// never grows its index, and growing from tiny tables cost more than the weld itself. The block is
// taken when the first position is entered: until then every part is one shared empty slot, which
// every probe finds empty and which is always too full to enter into, so that the first entry takes
// the path of a growth, and the lookups pay nothing for it. An exporter that is made and dropped
// without geometry then costs a few kilobytes.
//
// The index keeps no keys: a probe asks the caller whether a position whose hash bits match is the
// one it looks for, so the stored vertices are read only on a likely match. Within a part a hash's
// home slot is given by the bits after the part bits; each part therefore stays ordered by home, and
// growing rewrites it in one nearly sequential pass from the stored bits alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "LmxCompiler.h"

class VertexIndex {
public:
    VertexIndex();

    /**
     * The first slot of hash's chain that is empty or holds a position for which same(position) is
     * true. The slot stays valid until the next makeRoom.
     */
    template <class Same>
    uint64_t* probe(uint64_t hash, Same&& same) {
        Part& part = partOf(hash);
        uint64_t* const slots = part.slots;
        const uint64_t tag = hash >> 32;
        size_t i = homeOf(part, hash);
        for (;;) {
            const uint64_t entry = slots[i];
            if (entry == 0) return slots + i;
            if ((entry >> 32) == tag && same(static_cast<uint32_t>(entry) - 1u)) return slots + i;
            i = (i + 1) & part.mask;
        }
    }

    /** Starts loading hash's home slot, for a probe that follows soon. */
    void prefetch(uint64_t hash) const {
        const Part& part = m_parts[hash >> (64 - kPartLog2)];
        LmxCompiler::prefetch(part.slots + homeOf(part, hash));
    }

    /** The position held in a slot that probe found full. */
    static uint32_t positionIn(const uint64_t* slot) { return static_cast<uint32_t>(*slot) - 1u; }

    /**
     * Before a new position with this hash is entered into slot (an empty slot that probe found):
     * grows hash's part when one more entry would fill more than half of it, and returns the slot to
     * enter into. hashOf(position) gives a position's full hash, needed only once a part outgrows the
     * stored bits. Either succeeds or leaves the index as it was.
     */
    template <class HashOf>
    uint64_t* makeRoom(uint64_t* slot, uint64_t hash, HashOf&& hashOf) {
        Part& part = partOf(hash);
        if ((static_cast<size_t>(part.count) + 1) * 2 <= part.mask + 1) return slot;
        if (!m_initial) takeInitialBlock();
        else grow(part, hashOf);
        size_t i = homeOf(part, hash);
        while (part.slots[i] != 0) i = (i + 1) & part.mask;
        return part.slots + i;
    }

    /** Enters position into slot, which makeRoom returned. */
    void enter(uint64_t* slot, uint64_t hash, uint32_t position) {
        *slot = (hash & 0xFFFFFFFF00000000ull) | (static_cast<uint64_t>(position) + 1u);
        ++partOf(hash).count;
    }

    /** All slots of all parts; 0 before the first entry. */
    size_t slotCount() const;
    /** The bytes of memory the slots take. */
    size_t heldBytes() const { return m_heldSlots * sizeof(uint64_t); }
    /** The slots of the part that hash falls into, and the positions it holds. */
    size_t partSlotCount(uint64_t hash) const { return m_initial ? m_parts[hash >> (64 - kPartLog2)].mask + 1 : 0; }
    uint32_t partCount(uint64_t hash) const { return m_parts[hash >> (64 - kPartLog2)].count; }

private:
    static constexpr unsigned kPartLog2 = 8;

    struct Part {
        uint64_t* slots;                     // the empty slot, in m_initial, or in grown once the part has grown
        std::unique_ptr<uint64_t[]> grown;
        unsigned shift;  // 64 - log2(slot count): a hash's home is (hash << kPartLog2) >> shift
        size_t mask;
        uint32_t count;
    };

    struct FreeBlock {
        void operator()(uint64_t* block) const;
    };

    /** Points every part at its share of a new first block. Either succeeds or changes nothing. */
    void takeInitialBlock();

    Part& partOf(uint64_t hash) { return m_parts[hash >> (64 - kPartLog2)]; }
    static size_t homeOf(const Part& part, uint64_t hash) {
        return static_cast<size_t>((hash << kPartLog2) >> part.shift);
    }

    /** Doubles one part. */
    template <class HashOf>
    void grow(Part& part, HashOf&& hashOf) {
        const size_t size = (part.mask + 1) * 2;
        std::unique_ptr<uint64_t[]> slots(new uint64_t[size]());
        const unsigned shift = part.shift - 1u;
        const size_t mask = size - 1;
        uint64_t* const to = slots.get();
        for (size_t k = 0; k <= part.mask; ++k) {
            const uint64_t entry = part.slots[k];
            if (entry == 0) continue;
            // While the part bits and the home fit in the 32 stored bits, they give the home.
            const uint64_t hash = shift >= 32 + kPartLog2 ? entry : hashOf(static_cast<uint32_t>(entry) - 1u);
            size_t i = static_cast<size_t>((hash << kPartLog2) >> shift);
            while (to[i] != 0) i = (i + 1) & mask;
            to[i] = entry;
        }
        // The first block stays whole after its parts have grown out of it.
        m_heldSlots += size - (part.grown ? part.mask + 1 : 0);
        part.grown.swap(slots);
        part.slots = part.grown.get();
        part.shift = shift;
        part.mask = mask;
    }

    std::unique_ptr<uint64_t, FreeBlock> m_initial;
    std::array<Part, size_t(1) << kPartLog2> m_parts;
    size_t m_heldSlots = 0;  // in the first block and in the grown parts
};
