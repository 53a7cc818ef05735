// The compiler-specific helpers: the 64x64->128 product of every path gives the same result.
#include "LmxCompiler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

TEST(LmxCompiler, TheProductOfFour32BitPartsIsTheFullProduct) {
    struct Case {
        uint64_t a, b, high, low;
    };
    // The largest factors give 2^128 - 2^65 + 1, so the high half is 2^64 - 2 and the low half 1;
    // 2^63 * 2 is 2^64, which leaves the low half empty.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 1, 0, 1},
        {~0ull, ~0ull, 0xFFFFFFFFFFFFFFFEull, 1},
        {~0ull, 2, 1, 0xFFFFFFFFFFFFFFFEull},
        {1ull << 63, 2, 1, 0},
        {100000000000000000ull, 0x1FFFFFFFFFFFFFull, 0x2C68AF0BB13Full, 0xFE9CBA87A2760000ull},  // 10^17 * (2^53 - 1)
    };
    for (const Case& c : cases) {
        // Both functions are held against the table, since comparing them with one another would
        // miss an error they share.
        const LmxCompiler::Product128 p = LmxCompiler::multiply64(c.a, c.b);
        const LmxCompiler::Product128 q = LmxCompiler::multiply64Portable(c.a, c.b);
        EXPECT_EQ(p.high, c.high) << c.a << " * " << c.b;
        EXPECT_EQ(p.low, c.low) << c.a << " * " << c.b;
        EXPECT_EQ(q.high, c.high) << c.a << " * " << c.b;
        EXPECT_EQ(q.low, c.low) << c.a << " * " << c.b;
    }

    std::mt19937_64 random(42);
    for (int i = 0; i < 100000; ++i) {
        // The shift of 0 to 63 bits varies the width of the factors. Without it nearly all would
        // be close to 64 bits wide, and empty upper parts would hardly occur.
        const uint64_t a = random() >> (random() % 64);
        const uint64_t b = random() >> (random() % 64);
        const LmxCompiler::Product128 p = LmxCompiler::multiply64(a, b);
        const LmxCompiler::Product128 q = LmxCompiler::multiply64Portable(a, b);
        ASSERT_TRUE(p.high == q.high && p.low == q.low) << a << " * " << b;
    }
}
