#include "VertexIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Enters each position with its hash, the way the scene does: probe, make room, enter.
class IndexFixture : public ::testing::Test {
protected:
    uint32_t find(uint64_t hash, uint32_t key) {
        uint64_t* slot = m_index.probe(hash, [&](uint32_t position) { return m_keys[position] == key; });
        if (*slot != 0) return VertexIndex::positionIn(slot);
        const uint32_t position = static_cast<uint32_t>(m_keys.size());
        slot = m_index.makeRoom(slot, hash, [&](uint32_t p) { return m_hashes[p]; });
        m_keys.push_back(key);
        m_hashes.push_back(hash);
        m_index.enter(slot, hash, position);
        return position;
    }

    VertexIndex m_index;
    std::vector<uint32_t> m_keys;
    std::vector<uint64_t> m_hashes;
};

TEST_F(IndexFixture, TakesItsSlotsWithTheFirstEntry) {
    EXPECT_EQ(m_index.slotCount(), 0u);
    EXPECT_EQ(m_index.heldBytes(), 0u);
    // Before it, every probe finds an empty slot at once, whatever the hash's home would be.
    for (uint64_t hash : {0ull, ~0ull, 0x8000000000000000ull, 0x00FFFFFFFFFFFFFFull, 0x7F80000000000000ull}) {
        const uint64_t* slot = m_index.probe(hash, [](uint32_t) {
            ADD_FAILURE() << "an empty index asked about a position";
            return true;
        });
        EXPECT_EQ(*slot, 0u);
    }
    EXPECT_EQ(find(~0ull, 10), 0u);
    EXPECT_EQ(m_index.slotCount(), 256u * 1024u);
    EXPECT_EQ(m_index.heldBytes(), size_t(2) << 20);
    EXPECT_EQ(find(0, 20), 1u);
    EXPECT_EQ(find(~0ull, 10), 0u);
    EXPECT_EQ(m_index.partCount(~0ull), 1u);
}

TEST_F(IndexFixture, EqualHashesOfDifferentKeysShareOneChainAcrossTheTableEnd) {
    // All at the last part's last home: the chain wraps to the part's start, and growing that part
    // must keep every entry.
    const uint64_t last = ~0ull;
    for (uint32_t key = 0; key < 100; ++key) ASSERT_EQ(find(last, key), key);
    EXPECT_GE(m_index.partSlotCount(last), 256u);
    EXPECT_EQ(m_index.partCount(last), 100u);
    for (uint32_t key = 0; key < 100; ++key) EXPECT_EQ(find(last, key), key);
    // Same top 32 bits, different lower bits: also one chain.
    EXPECT_EQ(find(0xFFFFFFFF00000000ull, 7), 7u);
    EXPECT_EQ(find(0xFFFFFFFF00000000ull, 1000), 100u);
}

TEST_F(IndexFixture, StaysAtMostHalfFullAndFindsEverythingAfterGrowing) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    std::vector<uint64_t> hashes;
    for (uint32_t key = 0; key < 5000; ++key) {
        h = h * 6364136223846793005ull + 1442695040888963407ull;
        hashes.push_back(h);
        ASSERT_EQ(find(h, key), key);
        ASSERT_LE(2 * m_index.partCount(h), m_index.partSlotCount(h));
    }
    for (uint32_t key = 0; key < 5000; ++key) ASSERT_EQ(find(hashes[key], key), key);
    EXPECT_EQ(m_keys.size(), 5000u);
    EXPECT_LE(2 * 5000u, m_index.slotCount());
}

}  // namespace
