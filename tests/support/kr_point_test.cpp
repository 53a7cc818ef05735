/*
 * Checks points in double and float: equality, arithmetic with vectors, distance, interpolation
 * and access to the components. Equality of kr_point3 has a tolerance, so EXPECT_EQ on two such
 * points accepts differences under a thousandth, while distances and single components are
 * compared exactly.
 */
#include "kr_point.h"

#include <gtest/gtest.h>

#include "kr_math_testing.h"

namespace {

template <typename T>
class PointTest : public ::testing::Test {};
TYPED_TEST_SUITE(PointTest, KrReals);

TYPED_TEST(PointTest, EqualWithinAThousandthInEveryComponent)
{
    using T = TypeParam;
    // A default-constructed point is the origin; the cases below rely on it.
    const kr_point3<T> origin;
    struct Case {
        kr_point3<T> other;
        bool equal;
    } cases[] = {
        {{0, 0, 0}, true},
        {{T(0.0009), T(-0.0009), T(0.0009)}, true},
        {{T(0.001), 0, 0}, false},
        {{0, T(-0.001), 0}, false},
        {{0, 0, T(0.0011)}, false},
    };
    // Both orders and both operators are tried, so that == stays symmetric and != its exact
    // opposite.
    for (const Case& c : cases) {
        EXPECT_EQ(origin == c.other, c.equal) << c.other.x << " " << c.other.y << " " << c.other.z;
        EXPECT_EQ(c.other == origin, c.equal);
        EXPECT_EQ(origin != c.other, !c.equal);
    }
}

TYPED_TEST(PointTest, PointsAndVectors)
{
    using T = TypeParam;
    // The points differ by (3, 4, 0), which makes their distance exactly 5.
    const kr_point3<T> p(1, 2, 3), q(4, 6, 3);
    const kr_vect3<T> pq = q - p;
    EXPECT_EQ(pq, kr_vect3<T>(3, 4, 0));
    EXPECT_EQ(p + pq, q);
    EXPECT_EQ(q - pq, p);
    EXPECT_EQ(p + q, kr_point3<T>(5, 8, 6));
    EXPECT_EQ(p * T(2), kr_point3<T>(2, 4, 6));
    EXPECT_EQ(q / T(2), kr_point3<T>(2, 3, T(1.5)));
    EXPECT_EQ(p.as_vector().as_point(), p);

    kr_point3<T> moved = p;
    moved += pq;
    EXPECT_EQ(moved, q);
    // The unit vector normalizes (0, 0, 2) to (0, 0, 1) when built, so z drops from 3 to 2, not to
    // 1.
    moved -= TKrUnitVector<T>(0, 0, 2);
    EXPECT_EQ(moved, kr_point3<T>(4, 6, 2));

    EXPECT_EQ(p.distance(q), T(5));
    // Unlike a vector's length, a distance has no zero limit.
    EXPECT_EQ(kr_point3<T>().distance(kr_point3<T>(0, T(0.0003), 0)), T(0.0003));
    EXPECT_EQ((kr_point3<T>(0, T(0.0003), 0) - kr_point3<T>()).length(), T(0));

    // The parameter runs from 0 at p to 1 at q; halfway, x is 1 + 0.5 * 3 = 2.5.
    EXPECT_EQ(p.lerp(q, 0), p);
    EXPECT_EQ(p.lerp(q, 1), q);
    EXPECT_EQ(p.lerp(q, T(0.5)), kr_point3<T>(T(2.5), 4, 3));
}

TYPED_TEST(PointTest, ComponentAccess)
{
    using T = TypeParam;
    kr_point3<T> p;
    p[0] = 7;
    p[1] = 8;
    p[2] = 9;
    EXPECT_EQ(p.x, T(7));
    EXPECT_EQ(p.y, T(8));
    EXPECT_EQ(p.z, T(9));
    T x, y, z;
    p.get(x, y, z);
    EXPECT_EQ(kr_point3<T>(x, y, z), p);
    p.set(-1, -2, -3);
    const kr_point3<T>& constant = p;
    EXPECT_EQ(constant[0] + constant[1] + constant[2], T(-6));

    // A point made from three components gets 1 as its fourth, so offsets apply to it.
    kr_point4<T> h(kr_point3<T>(1, 2, 3));
    EXPECT_EQ(h, kr_point4<T>(1, 2, 3, 1));
    h[3] = 0;
    EXPECT_EQ(h.w, T(0));
    // The points differ in w alone, so the comparison has to include it.
    EXPECT_NE(h, kr_point4<T>(1, 2, 3, 1));
}

}  // namespace
