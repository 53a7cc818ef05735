// The colour-byte and minute conversions, including the values that have no natural result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "XCRevitExtStorage.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMin = std::numeric_limits<int32_t>::min();
constexpr int kMax = std::numeric_limits<int32_t>::max();

struct ByteCase {
    double x;
    int expected;
};

TEST(ColorByte, TruncatesAndKeepsLowEightBits) {
    const ByteCase cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.0, 255},
        {0.5, 127},
        {0.999, 254},
        {1.5, 126},        // 382 wraps, it is not clamped
        {128.0, 128},      // 32640 modulo 256: the grey of "DEFAULT"
        {1.0 - 0.8, 50},   // 0.19999999999999996 * 255 is just below 51
        {0.2, 51},
        {1.0 / 255.0, 1},
        {16843009.0, 255},  // 4294967295 / 255: the largest product below 2^32
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(XCRevitExtStorage::colorByte(c.x), c.expected) << "x = " << c.x;
}

TEST(ColorByte, ValuesOutsideTheByteRuleAreDefined) {
    const ByteCase cases[] = {
        {-0.2, 205},                  // -51 modulo 256
        {-1.0, 1},                    // -255 modulo 256
        {-1.0 / 255.0, 255},          // -1 modulo 256
        {-0.001, 0},                  // -0.255 truncates to 0
        {16843009.0 + 1.0 / 255.0, 0},  // 4294967296: 2^32 modulo 256
        {4294967297.0 / 255.0, 1},    // just above 2^32
        {1e300, 0},                   // a huge multiple of 256
        {-1e300, 0},
        {std::numeric_limits<double>::max(), 0},  // the product overflows to infinity
        {kInf, 0},
        {-kInf, 0},
        {kNaN, 0},
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(XCRevitExtStorage::colorByte(c.x), c.expected) << "x = " << c.x;
}

struct MinuteCase {
    double value;
    int expected;
};

TEST(ConvertRadiansToMinutes, MultipliesByTheDegreeFactorThenSixtyAndTruncates) {
    const MinuteCase cases[] = {
        {0.0, 0},
        {0.5235987755982988, 1799},   // 30 degrees: 1799.9999999999998
        {-0.5235987755982988, -1799},  // toward zero, not toward minus infinity
        {0.7853981633974483, 2700},
        {1.5707963267948966, 5400},
        {3.141592653589793, 10800},
        {-6.283185307179586, -21600},
        // The degree factor is the double nearest 180/pi: x * 180 / pi gives -10782.
        {-3.1363566658338096, -10781},
    };
    for (const MinuteCase& c : cases)
        EXPECT_EQ(XCRevitExtStorage::convertRadiansToMinutes(c.value), c.expected) << "radians = " << c.value;
}

TEST(ConvertHoursToMinutes, MultipliesBySixtyAndTruncates) {
    const MinuteCase cases[] = {
        {0.0, 0}, {-3.5, -210}, {5.75, 345}, {1.0, 60}, {-0.01, 0}, {12.999, 779}, {-12.999, -779},
    };
    for (const MinuteCase& c : cases)
        EXPECT_EQ(XCRevitExtStorage::convertHoursToMinutes(c.value), c.expected) << "hours = " << c.value;
}

TEST(ConvertMinutes, ResultsBeyondThirtyTwoBitsSaturateAndNaNGivesZero) {
    const MinuteCase hours[] = {
        {2147483647.0 / 60.0, kMax},      // exactly INT32_MAX fits
        {35791394.1, 2147483646},
        {35791395.0, kMax},               // 2147483700
        {-35791395.0, kMin},
        {-2147483648.0 / 60.0, kMin},     // exactly INT32_MIN fits
        {1e300, kMax},
        {-1e300, kMin},
        {kInf, kMax},
        {-kInf, kMin},
        {kNaN, 0},
    };
    for (const MinuteCase& c : hours)
        EXPECT_EQ(XCRevitExtStorage::convertHoursToMinutes(c.value), c.expected) << "hours = " << c.value;

    const MinuteCase radians[] = {
        {1e6, kMax}, {-1e6, kMin}, {kInf, kMax}, {-kInf, kMin}, {kNaN, 0},
    };
    for (const MinuteCase& c : radians)
        EXPECT_EQ(XCRevitExtStorage::convertRadiansToMinutes(c.value), c.expected) << "radians = " << c.value;
}

}  // namespace
