/*
 * Checks vectors and unit vectors in double and float: length, normalizing, products, and the up
 * vector that belongs to a direction and a roll. One rule runs through most tests: a squared
 * length of at most 2^-23 counts as zero, which gives length 0, a zero vector when normalized, and
 * an exception from invlength(). get_up_vector turns a roll into an up vector and RollForUpVector
 * turns it back, so they are tested against tables and then against each other. Results known
 * exactly are compared without a tolerance.
 */
#include "kr_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "kr_math_testing.h"

namespace {

constexpr double kPi = 3.141592653589793;

template <typename T>
class VectorTest : public ::testing::Test {};
TYPED_TEST_SUITE(VectorTest, KrReals);

TYPED_TEST(VectorTest, NormalizeAndLengthAtTheZeroLimit)
{
    using T = TypeParam;
    // 2^-12 twice gives a squared length of exactly 2^-23, the limit itself: still zero.
    const T atLimit = std::ldexp(T(1), -12);
    // The limit, 2^-23, is about 1.19e-7. A length of 0.0003 squares to 9e-8, and adding a
    // component of 0.0001 gives 1e-7, both still zero; 0.0004 squares to 1.6e-7 and is normalized
    // as usual.
    struct Case {
        TKrBaseVector<T> in;
        TKrBaseVector<T> normalized;
        T length;
    } cases[] = {
        {{T(0.0003), 0, 0}, {0, 0, 0}, 0},
        {{0, T(-0.0003), T(0.0001)}, {0, 0, 0}, 0},
        {{atLimit, atLimit, 0}, {0, 0, 0}, 0},
        {{T(0.0004), 0, 0}, {1, 0, 0}, T(0.0004)},
        {{0, 3, 4}, {0, T(0.6), T(0.8)}, 5},
        {{0, 0, -2}, {0, 0, -1}, 2},
        {{0, 0, 0}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        // Normalize() changes the vector itself, so the input stays untouched for the length
        // check.
        TKrBaseVector<T> v = c.in;
        v.Normalize();
        EXPECT_TRUE(krNear(v, c.normalized, 2 * std::numeric_limits<T>::epsilon()));
        // The tolerance is relative to the expected length. For an expected 0 it is 0 as well, so
        // a vector under the limit must give exactly 0.
        EXPECT_NEAR(c.in.length(), c.length, 4 * std::numeric_limits<T>::epsilon() * c.length);
    }
    EXPECT_EQ(TKrBaseVector<T>(atLimit, atLimit, 0).length(), T(0));
    // The third component adds 2^-36 to the squared length. That is 2^-13 of the limit, still
    // enough for float to tell the sum from the limit.
    EXPECT_GT(TKrBaseVector<T>(atLimit, atLimit, atLimit / 64).length(), T(0));

    // A vector of squared length exactly 1 is left as it is.
    TKrBaseVector<T> unit(0, 0, 1);
    EXPECT_EQ(unit.Normalize(), TKrBaseVector<T>(0, 0, 1));
}

TYPED_TEST(VectorTest, InvlengthFailsOnlyForZero)
{
    using T = TypeParam;
    // The squared length 25 has an exact root, so the reciprocal can be compared exactly.
    EXPECT_EQ(TKrBaseVector<T>(0, 3, 4).invlength(), T(1) / T(5));
    EXPECT_EQ(TKrBaseVector<T>(0, -1, 0).invlength(), T(1));
    // The second vector isn't zero, but its length is under the limit, so it has to fail in the
    // same way instead of giving a factor of about 3333.
    for (const TKrBaseVector<T>& zero : {TKrBaseVector<T>(0, 0, 0), TKrBaseVector<T>(T(0.0003), 0, 0)}) {
        try {
            (void)zero.invlength();
            ADD_FAILURE() << "invlength() did not throw";
        } catch (const std::overflow_error& e) {
            EXPECT_STREQ(e.what(), "TKrBaseVector::invlength - lenght is zero");
        }
    }
}

TYPED_TEST(VectorTest, ProductsAndArithmetic)
{
    using T = TypeParam;
    const kr_vect3<T> ex(1, 0, 0), ey(0, 1, 0), ez(0, 0, 1);
    EXPECT_EQ(ex ^ ey, ez);
    EXPECT_EQ(ey ^ ez, ex);
    EXPECT_EQ(crossprod(ez, ex), ey);
    const kr_vect3<T> a(1, 2, 3), b(-4, 5, 7);
    // Written out as the formula, which gives (-1, -19, 13). The product with a below is then -1 -
    // 38 + 39 = 0, exact in small integers.
    EXPECT_EQ(a ^ b, kr_vect3<T>(2 * 7 - 3 * 5, 3 * -4 - 1 * 7, 1 * 5 - 2 * -4));
    EXPECT_EQ(a ^ b, crossprod(a, b));
    EXPECT_EQ(a ^ b, -(b ^ a));
    EXPECT_EQ(a * b, T(27));
    EXPECT_EQ(dotprod(a, b), T(27));
    EXPECT_EQ((a ^ b) * a, T(0));

    EXPECT_EQ(a + b, kr_vect3<T>(-3, 7, 10));
    EXPECT_EQ(a - b, kr_vect3<T>(5, -3, -4));
    EXPECT_EQ(a * T(2), kr_vect3<T>(2, 4, 6));
    EXPECT_EQ(2 * a, kr_vect3<T>(2, 4, 6));
    EXPECT_EQ(a / T(2), kr_vect3<T>(T(0.5), 1, T(1.5)));
    EXPECT_EQ(a.sqr_length(), T(14));
    // not_null() looks for any component other than zero and has no limit: 1e-30 counts although
    // its length is 0. Its square underflows to 0 in float, so a test on the squared length would
    // miss it. A negative zero is still zero.
    EXPECT_TRUE(a.not_null());
    EXPECT_FALSE(kr_vect3<T>(0, T(-0.0), 0).not_null());
    EXPECT_TRUE(kr_vect3<T>(0, 0, T(1e-30)).not_null());

    // v goes from a to a + b, back to b = (-4, 5, 7), then to (-12, 15, 21), and the division by
    // -1 turns the signs.
    kr_vect3<T> v = a;
    v += b;
    v -= a;
    v *= T(3);
    v /= T(-1);
    EXPECT_EQ(v, kr_vect3<T>(12, -15, -21));
    // set() returns the vector, so the call can be chained; it also leaves v equal to a for the
    // check of get().
    EXPECT_EQ(v.set(1, 2, 3).as_point(), kr_point3<T>(1, 2, 3));
    T x, y, z;
    v.get(x, y, z);
    EXPECT_EQ(kr_vect3<T>(x, y, z), a);
    // The factor is the caller's and is applied as given, so the result need not have unit length:
    // 3 * 0.5 = 1.5 and 4 * 0.5 = 2.
    EXPECT_EQ(kr_vect3<T>(0, 3, 4).normalize_with(T(0.5)), kr_vect3<T>(0, T(1.5), 2));
}

TYPED_TEST(VectorTest, UnitVectorsNormalizeWhenBuiltOrAssigned)
{
    using T = TypeParam;
    const TKrUnitVector<T> built(0, 3, 4);
    EXPECT_TRUE(krNear<T>(built, kr_vect3<T>(0, T(0.6), T(0.8))));
    const TKrUnitVector<T> fromVector = kr_vect3<T>(0, 0, 7);
    EXPECT_EQ(fromVector, TKrBaseVector<T>(0, 0, 1));
    // The zero vector is the one exception to unit length: an empty unit vector holds it, and so
    // does one assigned a vector under the limit.
    TKrUnitVector<T> assigned;
    EXPECT_EQ(assigned, TKrBaseVector<T>(0, 0, 0));
    assigned = kr_vect3<T>(-5, 0, 0);
    EXPECT_EQ(assigned, TKrBaseVector<T>(-1, 0, 0));
    assigned = kr_vect3<T>(T(0.0003), 0, 0);
    EXPECT_EQ(assigned, TKrBaseVector<T>(0, 0, 0));

    kr_vect3<T> v(0, 3, 4);
    // ! returns a normalized copy, while normalize() further down changes v; the order matters, as
    // v has to be checked before that call.
    const TKrUnitVector<T> copy = !v;
    EXPECT_EQ(v, kr_vect3<T>(0, 3, 4));  // ! leaves the vector as it is
    EXPECT_EQ(v.normalize(), copy);
    EXPECT_EQ(v, copy);
}

TYPED_TEST(VectorTest, UpVector)
{
    using T = TypeParam;
    // At roll 0 the up vector is +Z less its part along the direction, normalized. (0, 0.21, 1)
    // has a normalized z of 0.979, so +Z still serves and up is (0, -0.979, 0.206). (0, 0.17, 1)
    // has 0.986, so +Y is used and up is (0, 0.986, -0.168): up jumps to the other side as the
    // direction crosses the limit. A direction that counts as zero gives a zero up vector.
    struct Case {
        TKrBaseVector<T> direction;
        T roll;
        TKrBaseVector<T> up;
    } cases[] = {
        {{1, 0, 0}, 0, {0, 0, 1}},
        {{-3, 4, 0}, 0, {0, 0, 1}},
        {{0, 0, 1}, 0, {0, 1, 0}},
        {{0, 0, -1}, 0, {0, 1, 0}},
        // Within about 11.5 degrees of vertical (|z| > 0.98 once normalized) +Y takes the place of +Z.
        {{0, T(0.1), 1}, 0, {0, T(0.99503719020998915), T(-0.099503719020998915)}},
        {{0, T(0.17), 1}, 0, {0, T(0.9858558466698175), T(-0.16759549393386897)}},
        {{0, T(0.21), 1}, 0, {0, T(-0.9786534966019705), T(0.2055172342864138)}},
        {{0, T(0.25), 1}, 0, {0, T(-0.97014250014533188), T(0.24253562503633297)}},
        {{1, 0, 0}, T(kPi / 2), {0, -1, 0}},
        {{1, 0, 0}, T(kPi), {0, 0, -1}},
        {{0, 1, 0}, T(kPi / 2), {1, 0, 0}},
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{0, 0, 0}, 1, {0, 0, 0}},
        {{T(0.0003), 0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const TKrUnitVector<T> up = c.direction.get_up_vector(c.roll);
        EXPECT_TRUE(krNear(up, c.up, 4 * krTol<T>()))
            << "direction (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ") roll "
            << c.roll;
    }
}

TYPED_TEST(VectorTest, UpVectorTurnsByTheRollAboutTheDirection)
{
    using T = TypeParam;
    const kr_vect3<T> direction(1, 2, 3);
    // The direction normalized, so that the products below are cosines. Its z is about 0.80, under
    // the 0.98 limit, so +Z is the reference.
    const TKrUnitVector<T> w = direction;
    const TKrUnitVector<T> level = direction.get_up_vector(0);
    const TKrUnitVector<T> turned = direction.get_up_vector(T(0.7));
    const T tol = 8 * krTol<T>();
    for (const TKrUnitVector<T>& up : {level, turned}) {
        EXPECT_NEAR(up.length(), 1, tol);
        EXPECT_NEAR(up * w, 0, tol);
    }
    // At roll 0 up leans towards +Z.
    EXPECT_GT(level.z, 0);
    // The angle between two vectors has no sign and would be the same for a roll of -0.7; the
    // cross product below settles the sense of the turn.
    EXPECT_NEAR(level.AngleBetween(turned), T(0.7), tol);
    EXPECT_GT((level ^ turned) * w, 0);  // counterclockwise seen from the tip of the direction
}

TEST(VectorDouble, RollForUpVector)
{
    // Rolls run from 0 up to 2π. The arc cosine covers half a turn, so an up vector on the other
    // side gives 2π less that angle: +Y about +X is 2π - π/2 = 4.712. In the degenerate cases the
    // cosine is 0 and no side can be told, and the result is the same 4.712.
    struct Case {
        TKrBaseVector<double> direction;
        TKrUnitVector<double> up;
        double roll;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 1}, 0.0},
        {{1, 0, 0}, {0, -1, 0}, 1.5707963267948966},
        {{1, 0, 0}, {0, 0, -1}, 3.141592653589793},
        {{1, 0, 0}, {0, 1, 0}, 4.71238898038469},
        {{0, 1, 0}, {1, 0, 0}, 1.5707963267948966},
        {{0, 1, 0}, {-1, 0, 0}, 4.71238898038469},
        {{0, 1, 0}, {0, 0, -1}, 3.141592653589793},
        // Degenerate: no direction, up along the direction, or no up at all.
        {{0, 0, 0}, {0, 0, 1}, 4.71238898038469},
        {{0, 1, 0}, {0, 1, 0}, 4.71238898038469},
        {{0, 1, 0}, {0, 0, 0}, 4.71238898038469},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.direction.RollForUpVector(c.up), c.roll)
            << "direction (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ") up ("
            << c.up.x << ", " << c.up.y << ", " << c.up.z << ")";
}

TYPED_TEST(VectorTest, RollForUpVectorUndoesGetUpVector)
{
    using T = TypeParam;
    // The second direction is close enough to vertical for +Y to be the reference, so both
    // functions have to switch at the same limit.
    for (const TKrBaseVector<T>& direction :
         {TKrBaseVector<T>(1, 2, 3), TKrBaseVector<T>(0, T(0.1), -1), TKrBaseVector<T>(-2, T(0.5), 0)}) {
        // The rolls lie on both sides of π but keep away from 0 and π, where the arc cosine
        // enlarges rounding errors without bound. At roll 3 the factor is 1 / sin(3), about 7,
        // hence the wide tolerance. Near 0 a roll might also come back as almost 2π.
        for (T roll : {T(0.25), T(1.5), T(3), T(3.5), T(5), T(6)}) {
            EXPECT_NEAR(direction.RollForUpVector(direction.get_up_vector(roll)), roll, 50 * krTol<T>())
                << "direction (" << direction.x << ", " << direction.y << ", " << direction.z << ") roll "
                << roll;
        }
    }
}

TEST(VectorFloat, RollForUpVector)
{
    const TKrBaseVector<float> direction(1, 0, 0);
    EXPECT_EQ(direction.RollForUpVector(TKrUnitVector<float>(0, 0, 1)), 0.0f);
    EXPECT_FLOAT_EQ(direction.RollForUpVector(TKrUnitVector<float>(0, -1, 0)), 1.5707963f);
    EXPECT_FLOAT_EQ(direction.RollForUpVector(TKrUnitVector<float>(0, 0, -1)), 3.1415927f);
    // 2π in single precision, less the arc cosine.
    EXPECT_EQ(direction.RollForUpVector(TKrUnitVector<float>(0, 1, 0)), 6.2831854820251465f - std::acos(0.0f));
    // No direction gives the result of a right angle on the far side. The literal is a double, so
    // the difference is taken in double and compared without rounding to float.
    EXPECT_EQ(TKrBaseVector<float>(0, 0, 0).RollForUpVector(TKrUnitVector<float>(0, 0, 1)),
              6.2831854820251465f - std::acos(0.0f));
}

TYPED_TEST(VectorTest, AngleBetweenIsClamped)
{
    using T = TypeParam;
    const TKrUnitVector<T> up(0, 0, 1), down(0, 0, -1), side(0, 1, 0);
    EXPECT_EQ(up.AngleBetween(down), T(kPi));
    EXPECT_EQ(up.AngleBetween(up), T(0));
    EXPECT_EQ(up.AngleBetween(side), T(kPi / 2));

    // A rounding step past unit length would take the arc cosine out of its domain.
    TKrUnitVector<T> over(0, 0, 1);
    // Set directly, because building or assigning the vector would normalize it. The product of
    // over with itself is then a little above 1, where an arc cosine gives NaN, and NaN would fail
    // both comparisons below. Clamped to 1 and -1, the angles are exactly 0 and π.
    over.z = std::nextafter(T(1), T(2));
    TKrUnitVector<T> under(0, 0, -1);
    under.z = -over.z;
    EXPECT_EQ(over.AngleBetween(over), T(0));
    EXPECT_EQ(over.AngleBetween(under), T(kPi));
}

}  // namespace
