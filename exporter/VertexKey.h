// The vertex key as three 64-bit values: two vertices print the same "%0.17f %0.17f %0.17f" text
// exactly when their keys are equal, and no text is formatted to find out.
//
// Each coordinate maps to one canonical value:
// - |x| >= 1 and the infinities: the bit pattern itself. Doubles of that size lie at least 2^-52 apart,
//   far more than the 0.5e-17 that rounding to 17 decimals can move them, so distinct ones print
//   differently; and no double below 1 prints as 1.00000000000000000 (the largest, 1 - 2^-53, prints
//   0.99999999999999989).
// - |x| < 1: the sign bit and N = |x| * 10^17 rounded half to even, the digits printed after "0.".
//   N < 10^17 < 2^57, so these never meet a bit pattern of a value >= 1 (exponent field >= 0x3FF).
//   -0.0 and negative values that round to zero keep their sign: they print "-0.00000000000000000".
// - NaNs: the sign bit and one quiet NaN; every payload prints "nan" or "-nan".
#pragma once

#include <bit>
#include <cstdint>

#include "LmxCompiler.h"

namespace VertexKeyDetail {

constexpr uint64_t kSignBit = 0x8000000000000000ull;
constexpr uint64_t kMagnitude = 0x7FFFFFFFFFFFFFFFull;
constexpr uint64_t kOne = 0x3FF0000000000000ull;       // bit pattern of 1.0
constexpr uint64_t kInfinity = 0x7FF0000000000000ull;
constexpr uint64_t kQuietNaN = 0x7FF8000000000000ull;
constexpr uint64_t kMantissa = 0x000FFFFFFFFFFFFFull;
constexpr uint64_t kTenTo17 = 100000000000000000ull;

/**
 * round-half-even(x * 10^17) for the magnitude bits of a finite x below 1. Out of line, so that the
 * common case, 1 or more in magnitude, stays short where every lookup inlines it.
 */
LMX_NOINLINE inline uint64_t decimalDigits(uint64_t magnitude) {
    const uint64_t exponent = magnitude >> 52;
    // x = m * 2^-k; k >= 53 here since x < 1.
    const uint64_t m = exponent == 0 ? (magnitude & kMantissa) : ((magnitude & kMantissa) | (1ull << 52));
    const unsigned k = exponent == 0 ? 1074u : static_cast<unsigned>(1075u - exponent);
    // m * 10^17 < 2^53 * 2^57 = 2^110: below half of 2^k once k > 110, so it rounds to 0.
    if (k > 110u) return 0;
    // p = m * 10^17 split at bit k into the quotient q and the rest, compared with half of 2^k.
    const LmxCompiler::Product128 p = LmxCompiler::multiply64(m, kTenTo17);
    uint64_t q = 0;
    uint64_t restHigh = 0;
    uint64_t restLow = 0;
    uint64_t halfHigh = 0;
    uint64_t halfLow = 0;
    if (k >= 64u) {
        const unsigned s = k - 64u;  // 0 to 46
        q = p.high >> s;
        restHigh = p.high & ((1ull << s) - 1u);
        restLow = p.low;
        if (s == 0) halfLow = 1ull << 63;
        else halfHigh = 1ull << (s - 1u);
    } else {
        q = (p.high << (64u - k)) | (p.low >> k);  // below 2^57: p < 2^110 and k >= 53
        restLow = p.low & ((1ull << k) - 1u);
        halfLow = 1ull << (k - 1u);
    }
    const bool above = restHigh > halfHigh || (restHigh == halfHigh && restLow > halfLow);
    const bool tie = restHigh == halfHigh && restLow == halfLow;
    return q + static_cast<uint64_t>(above | (tie & ((q & 1u) != 0)));
}

}  // namespace VertexKeyDetail

/** The canonical value of one coordinate: equal exactly when "%0.17f" prints the same text. */
inline uint64_t canonicalCoordinate(uint64_t bits) {
    using namespace VertexKeyDetail;
    const uint64_t magnitude = bits & kMagnitude;
    // One test for the common case, 1 <= |x| <= infinity: the bits themselves.
    if (magnitude - kOne <= kInfinity - kOne) return bits;
    if (magnitude > kInfinity) return (bits & kSignBit) | kQuietNaN;
    return (bits & kSignBit) | decimalDigits(magnitude);
}

inline uint64_t canonicalCoordinate(double x) { return canonicalCoordinate(std::bit_cast<uint64_t>(x)); }

/** A vertex's key: the canonical values of x, y and z. */
struct VertexKey {
    uint64_t x;
    uint64_t y;
    uint64_t z;

    static VertexKey of(double vx, double vy, double vz) {
        return {canonicalCoordinate(vx), canonicalCoordinate(vy), canonicalCoordinate(vz)};
    }

    bool operator==(const VertexKey&) const = default;

    /**
     * A 64-bit hash whose low bits depend on every input bit: grid coordinates share many zero low
     * bits, so each pair is folded through a full 128-bit product. The constants are NaN patterns
     * that no canonical value takes, so no product degenerates to zero.
     */
    uint64_t hash() const {
        const uint64_t a = fold(x ^ 0x7FF4A7C15F39CC61ull, y ^ 0xFFF2F4A7C15F39CDull);
        const uint64_t b = fold(z ^ 0x7FF59E3779B97F4Bull, 0x9FB21C651E98DF25ull);
        return fold(a ^ 0xE7037ED1A0B428DBull, b ^ 0x8EBC6AF09C88C6E3ull);
    }

private:
    static uint64_t fold(uint64_t a, uint64_t b) {
        const LmxCompiler::Product128 p = LmxCompiler::multiply64(a, b);
        return p.low ^ p.high;
    }
};
