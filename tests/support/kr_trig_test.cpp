// kr_acos and kr_sincos: the double nearest the exact value on every input of the reference table
// (mpmath at 200 bits, make_kr_trig_table.py), the same on every platform; and what NaN, infinities,
// zeros and values outside the domain give.
#include "kr_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

struct KrTrigCase {
    uint64_t x;
    uint64_t acos;
};

struct KrSinCosCase {
    uint64_t x;
    uint64_t sin;
    uint64_t cos;
};

#include "kr_trig_table.inc"

uint64_t bitsOf(double d) { return std::bit_cast<uint64_t>(d); }
double fromBits(uint64_t u) { return std::bit_cast<double>(u); }

TEST(KrTrig, AcosIsTheNearestDoubleOnTheReferenceTable) {
    int wrong = 0;
    for (const KrTrigCase& c : kAcosCases) {
        const double x = fromBits(c.x);
        if (bitsOf(kr_acos(x)) != c.acos && ++wrong <= 10)
            ADD_FAILURE() << "kr_acos(" << x << ") = " << kr_acos(x) << ", not " << fromBits(c.acos);
    }
    EXPECT_EQ(wrong, 0) << "of " << std::size(kAcosCases);
}

TEST(KrTrig, SinCosIsTheNearestDoubleOnTheReferenceTable) {
    int wrong = 0;
    for (const KrSinCosCase& c : kSinCosCases) {
        const double x = fromBits(c.x);
        double s = 0, co = 0;
        kr_sincos(x, s, co);
        if ((bitsOf(s) != c.sin || bitsOf(co) != c.cos) && ++wrong <= 10)
            ADD_FAILURE() << "kr_sincos(" << x << ") = " << s << ", " << co << ", not " << fromBits(c.sin) << ", "
                          << fromBits(c.cos);
    }
    EXPECT_EQ(wrong, 0) << "of " << std::size(kSinCosCases);
}

TEST(KrTrig, NanKeepsItsPayloadAndOtherNonNumbersGiveNan) {
    const double payload = fromBits(0x7ff8000000012345ull);
    const double negativePayload = fromBits(0xfff8000000000077ull);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(bitsOf(kr_acos(payload)), 0x7ff8000000012345ull);
    EXPECT_EQ(bitsOf(kr_acos(negativePayload)), 0xfff8000000000077ull);
    double s = 0, c = 0;
    kr_sincos(payload, s, c);
    EXPECT_EQ(bitsOf(s), 0x7ff8000000012345ull);
    EXPECT_EQ(bitsOf(c), 0x7ff8000000012345ull);

    for (const double outside : {inf, -inf, 1.0000000000000002, -1.0000000000000002, 2.0, -1e300})
        EXPECT_TRUE(std::isnan(kr_acos(outside))) << outside;
    kr_sincos(-inf, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

TEST(KrTrig, ZerosAndTheReductionLimit) {
    double s = 1, c = 0;
    kr_sincos(-0.0, s, c);
    EXPECT_EQ(bitsOf(s), bitsOf(-0.0));
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(kr_acos(-0.0), kr_acos(0.0));
    EXPECT_EQ(kr_acos(1.0), 0.0);
    EXPECT_EQ(kr_acos(-1.0), 3.141592653589793);

    // Beyond the limit the platform answers (the limit itself is in the table). volatile: the
    // compiler's own folding of std::sin is not the platform's.
    volatile double limit = kKrSinCosReductionLimit;
    const double beyond = 2.0 * limit;
    kr_sincos(beyond, s, c);
    EXPECT_EQ(s, std::sin(beyond));
    EXPECT_EQ(c, std::cos(beyond));
}

}  // namespace
