/*
 * Checks the 4x4 matrix in double and float: its storage order, transforms, views, inverses and
 * projections. Expected matrices are compared exactly where the arithmetic is expected to leave no
 * rounding, and through krNear where a sine, a square root or a general inverse brings some in.
 * fromRows lets a case be written row by row although the storage runs by columns, and
 * expectSingular puts a matrix without an inverse through the same checks wherever one turns up.
 * The determinant and projection tests run in double alone.
 */
#include "kr_matrix44.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "kr_math_testing.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Compared to the character by EXPECT_STREQ. The "<Type>" is literal text, the same for double and
// float.
const char* const kCannotInvert = "kr_matrix44<Type>::invert() - Matrix cannot be inverted";

// Writes through m(i, j), row first, so the caller need not know the storage order: rows[0][3]
// ends up as value 12. The array is taken by reference to keep its 4x4 size part of the type.
template <typename T>
kr_matrix44<T> fromRows(const T (&rows)[4][4])
{
    kr_matrix44<T> m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m(i, j) = rows[i][j];
    return m;
}

// Expects invert() and inverse() to fail with the singular-matrix text, inverse() leaving m as it was.
template <typename T>
void expectSingular(const kr_matrix44<T>& m)
{
    EXPECT_FALSE(m.is_invertible());
    // A try block in place of EXPECT_THROW, because the text of the exception is checked too. An
    // exception of another type leaves this function and fails the test.
    try {
        (void)m.invert();
        ADD_FAILURE() << "invert() did not throw";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), kCannotInvert);
    }
    // inverse() works on the matrix itself and m is const, so it gets a copy; the copy is then
    // compared with m to show that a failed call changed nothing.
    kr_matrix44<T> copy = m;
    EXPECT_THROW(copy.inverse(), std::overflow_error);
    EXPECT_EQ(copy, m);
}

template <typename T>
class MatrixTest : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixTest, KrReals);

TYPED_TEST(MatrixTest, StorageIsColumnByColumn)
{
    using T = TypeParam;
    // The constructor takes the values in storage order. Value k belongs to row k % 4 and column k
    // / 4, so 13 is at row 1, column 3.
    const kr_matrix44<T> m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(m(k % 4, k / 4), T(k)) << k;
        EXPECT_EQ(m.data()[k], T(k)) << k;
    }
}

TYPED_TEST(MatrixTest, TransStoresTheOffsetInValues12To14)
{
    using T = TypeParam;
    kr_matrix44<T> m;
    m.trans(1, 2, 3);
    EXPECT_EQ(m, kr_matrix44<T>(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1));
    // Points move, vectors do not; a point's fourth component is taken as 1.
    EXPECT_EQ(m * kr_point3<T>(4, 5, 6), kr_point3<T>(5, 7, 9));
    EXPECT_EQ(m * kr_vect3<T>(4, 5, 6), kr_vect3<T>(4, 5, 6));
    // The fourth component scales the offset: with 0 nothing moves, with 2 the offset counts
    // twice, so x is 4 + 2 * 1 = 6, y is 5 + 2 * 2 = 9 and z is 6 + 2 * 3 = 12.
    EXPECT_EQ(m * kr_point4<T>(4, 5, 6, 0), kr_point4<T>(4, 5, 6, 0));
    EXPECT_EQ(m * kr_point4<T>(4, 5, 6, 2), kr_point4<T>(6, 9, 12, 2));
}

TYPED_TEST(MatrixTest, RotTurnsCounterclockwiseAboutTheAxis)
{
    using T = TypeParam;
    // Makes (r, r, r) a vector of unit length, as the other axes in the table are: 3 * r^2 = 1.
    const T r = T(1) / std::sqrt(T(3));
    struct Case {
        T n1, n2, n3, alpha;
        kr_vect3<T> in, out;
    } cases[] = {
        {0, 0, 1, T(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {0, 0, 1, T(kPi / 2), {0, 1, 0}, {-1, 0, 0}},
        {1, 0, 0, T(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {0, 1, 0, T(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {0, 0, 1, T(kPi), {1, 2, 3}, {-1, -2, 3}},
        // A third of a turn about the diagonal permutes the axes: x to y, y to z.
        {r, r, r, T(2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {r, r, r, T(2 * kPi / 3), {0, 1, 0}, {0, 0, 1}},
        {0, 0, 1, 0, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        kr_matrix44<T> m;
        // The axis comes first, then the angle in radians.
        m.rot(c.n1, c.n2, c.n3, c.alpha);
        EXPECT_TRUE(krNear<T>(m * c.in, c.out)) << c.n1 << " " << c.n2 << " " << c.n3 << " " << c.alpha;
        // A rotation about the origin brings in no offset: value 12, the x offset, is exactly 0
        // and the corner value exactly 1, whatever the angle.
        EXPECT_EQ(m(3, 3), T(1));
        EXPECT_EQ(m[12], T(0));
    }
}

TYPED_TEST(MatrixTest, ProductsApplyTheRightFactorFirst)
{
    using T = TypeParam;
    kr_matrix44<T> move, grow, turn;
    move.trans(1, 0, 0);
    grow.scale(2, 3, 4);
    turn.rot(0, 0, 1, T(kPi / 2));
    const kr_point3<T> p(1, 1, 1);
    // With the scale first, (1, 1, 1) becomes (2, 3, 4) and then moves to (3, 3, 4). With the move
    // first it becomes (2, 1, 1) and then grows to (4, 3, 4).
    EXPECT_EQ((move * grow) * p, kr_point3<T>(3, 3, 4));
    EXPECT_EQ((grow * move) * p, kr_point3<T>(4, 3, 4));

    // The add_ forms apply their transform after the existing one.
    kr_matrix44<T> m = grow;
    EXPECT_EQ(m.add_trans(1, 0, 0), move * grow);
    // m is set anew before the next call so that one transform at a time is added to a known
    // start.
    m = move;
    EXPECT_EQ(m.add_scale(2, 3, 4), grow * move);
    m = move;
    // Exact even with a rotation: add_rot has to give the very values that the written-out product
    // gives.
    EXPECT_EQ(m.add_rot(0, 0, 1, T(kPi / 2)), turn * move);
}

TYPED_TEST(MatrixTest, LookatRows)
{
    using T = TypeParam;
    // Row 0 is the side direction (forward x up), row 1 the up direction made perpendicular to the
    // view, row 2 minus forward; the last column is minus the eye's component along each row. In
    // the first case forward is +Y and up +Z, so the side is +X, and the eye (1, 2, 3) gives the
    // offsets -1, -3 and 2.
    struct Case {
        kr_point3<T> eye, center;
        TKrBaseVector<T> up;
        T rows[4][4];
        // Set where the side and up rows vanish. An up of length 0.0003 belongs here because its
        // square, 9e-8, is below 2^-23, under which a vector counts as zero. With the eye on the
        // target there is no forward either, so row 2 vanishes as well.
        bool singular;
    } cases[] = {
        {{1, 2, 3}, {1, 5, 3}, {0, 0, 1}, {{1, 0, 0, -1}, {0, 0, 1, -3}, {0, -1, 0, 2}, {0, 0, 0, 1}}, false},
        // Looking straight down with +Y up.
        {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -10}, {0, 0, 0, 1}}, false},
        // Up along the line of sight, up of zero length, eye on the target: singular, but no failure.
        {{0, 0, 0}, {0, 0, 5}, {0, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}, true},
        {{0, 0, 0}, {0, 0, 5}, {0, 0, -3}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}}, true},
        {{0, 0, 0}, {0, 5, 0}, {0, 0, T(0.0003)}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}, true},
        {{1, 1, 1}, {1, 1, 1}, {0, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "eye (" << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << ")"
                                          << " center (" << c.center.x << ", " << c.center.y << ", "
                                          << c.center.z << ") up z " << c.up.z);
        kr_matrix44<T> m;
        m.lookat(c.eye, c.center, c.up);
        EXPECT_EQ(m, fromRows(c.rows));
        // A singular view must be refused by the inversion; a regular one times its inverse must
        // give the identity within the tolerance.
        if (c.singular)
            expectSingular(m);
        else
            EXPECT_TRUE(krNear(m * m.invert(), kr_matrix44<T>::get_identity_matrix()));
    }
}

TYPED_TEST(MatrixTest, AxisAlignedViewsInvertExactly)
{
    using T = TypeParam;
    // A view from the origin along an axis is a signed permutation: its inverse is its transpose, exactly.
    const struct {
        kr_point3<T> center;
        TKrBaseVector<T> up;
    } cases[] = {
        {{0, 1, 0}, {0, 0, 1}},
        {{0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        kr_matrix44<T> m;
        // The eye has to be at the origin. Any other eye puts an offset in the last column, and
        // the transpose would move that into the last row instead of undoing it.
        m.lookat(kr_point3<T>(), c.center, c.up);
        // transpose() changes the matrix it is called on, so a copy is turned and m stays
        // available for invert().
        kr_matrix44<T> transposed = m;
        transposed.transpose();
        EXPECT_EQ(m.invert(), transposed) << c.center.x << " " << c.center.y << " " << c.center.z;
    }
}

TYPED_TEST(MatrixTest, LookatPutsTheEyeAtTheOriginFacingMinusZ)
{
    using T = TypeParam;
    const kr_point3<T> eye(3, -4, 2);
    const kr_point3<T> center(0, 1, 1);
    const TKrBaseVector<T> up(0, 0, 1);
    kr_matrix44<T> m;
    m.lookat(eye, center, up);
    // The coordinates here reach about 6 and pass through several sums, so rounding exceeds what
    // the plain tolerance allows for values near 1.
    const T tol = 8 * krTol<T>();
    EXPECT_TRUE(krNear(m * eye, kr_point3<T>(0, 0, 0), tol));
    // The target lies straight ahead at its distance from the eye, sqrt(9 + 25 + 1), so z is about
    // -5.92.
    EXPECT_TRUE(krNear(m * center, kr_point3<T>(0, 0, -eye.distance(center)), tol));
    // Up stays up: above the eye maps to positive y, in the plane x = 0.
    const kr_point3<T> above = m * (eye + up);
    EXPECT_NEAR(above.x, 0, tol);
    // Just the sign is checked: up is not perpendicular to this line of sight, so y is sqrt(34 /
    // 35), about 0.986, rather than 1.
    EXPECT_GT(above.y, 0);
}

TYPED_TEST(MatrixTest, Invert)
{
    using T = TypeParam;
    kr_matrix44<T> move;
    move.trans(1, 2, 3);
    EXPECT_EQ(move.invert(), kr_matrix44<T>().trans(-1, -2, -3));
    EXPECT_EQ(move, kr_matrix44<T>().trans(1, 2, 3));  // invert() is const

    kr_matrix44<T> diagonal;
    // Powers of two have exact reciprocals, which allows the exact comparison with 0.5, 0.25 and
    // 0.125.
    diagonal.scale(2, 4, 8);
    EXPECT_EQ(diagonal.inverse(), kr_matrix44<T>().scale(T(0.5), T(0.25), T(0.125)));

    kr_matrix44<T> general;
    // Rotation first, then an uneven scale, then an offset, so that the inverse can't be had by
    // transposing or by negating the offset.
    general.rot(T(0.6), 0, T(0.8), T(0.7)).add_scale(2, T(0.5), 3).add_trans(4, -5, 6);
    general(3, 0) = T(0.25);  // not affine either
    // Checked from both sides, with a wider tolerance because the scale and the offset enlarge the
    // rounding errors.
    EXPECT_TRUE(krNear(general * general.invert(), kr_matrix44<T>::get_identity_matrix(), 16 * krTol<T>()));
    EXPECT_TRUE(krNear(general.invert() * general, kr_matrix44<T>::get_identity_matrix(), 16 * krTol<T>()));

    // No tolerance: a tiny determinant (1e-300 for double, 1e-36 for float) is inverted.
    const T tiny = std::is_same_v<T, double> ? T(1e-75) : T(1e-9);
    // The determinant is the fourth power of tiny. Both values keep it within the normal range of
    // their type; a much smaller tiny would make it underflow to 0, and the matrix would then
    // count as singular.
    const kr_matrix44<T> small(tiny, 0, 0, 0, 0, tiny, 0, 0, 0, 0, tiny, 0, 0, 0, 0, tiny);
    ASSERT_TRUE(small.is_invertible());
    const kr_matrix44<T> big = small.invert();
    // The inverse has 1 / tiny on the diagonal, and multiplying by tiny brings that back to 1. The
    // diagonal is values 0, 5, 10 and 15, hence k % 5.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(big[k] * tiny, k % 5 == 0 ? 1 : 0, krTol<T>()) << k;
}

TYPED_TEST(MatrixTest, SingularMatricesAreNotInverted)
{
    using T = TypeParam;
    // Small integers keep each product and sum exact in float too, so the determinant is exactly
    // 0. Rounding could leave a tiny remainder, which would pass as invertible because there is no
    // tolerance. In the second matrix the first and third columns add up to twice the second.
    const T twoEqualRows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}, {0, 0, 0, 1}};
    const T dependentColumns[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {0, 0, 0, 1}};
    expectSingular(fromRows(twoEqualRows));
    expectSingular(fromRows(dependentColumns));
    // A default-constructed matrix is not the identity: it has no inverse until a transform or
    // identity() fills it.
    expectSingular(kr_matrix44<T>{});
    expectSingular(kr_matrix44<T>().scale(1, 0, 1));
}

TEST(MatrixDouble, DeterminantIsTheFullExpansion)
{
    // Small integers: every term of the expansion is exact.
    const kr_matrix44<double> m(1, 1, 2, 3, 4, 6, 6, 7, 8, 9, 11, 11, 12, 13, 14, 16);
    EXPECT_EQ(m.determinant(), -49.0);
    kr_matrix44<double> transposed = m;
    // Transposing keeps the determinant, so an expansion that mixes up rows and columns in some
    // terms shows here.
    EXPECT_EQ(transposed.transpose().determinant(), -49.0);
    EXPECT_EQ(kr_matrix44<double>().scale(2, 4, 8).determinant(), 64.0);
}

TYPED_TEST(MatrixTest, IdentityTransposeAndArithmetic)
{
    using T = TypeParam;
    const kr_matrix44<T>& id = kr_matrix44<T>::get_identity_matrix();
    // The addresses are compared: calls return the same shared object, not a new matrix.
    EXPECT_EQ(&id, &kr_matrix44<T>::get_identity_matrix());
    EXPECT_TRUE(id.is_identity());
    EXPECT_TRUE(kr_matrix44<T>().identity().is_identity());
    EXPECT_TRUE(kr_matrix44<T>().trans(0, 0, 0).is_identity());

    kr_matrix44<T> m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const kr_matrix44<T> original = m;
    // Every value differs from the others, so one that is left in place or swapped twice is
    // noticed.
    m.transpose();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m(i, j), original(j, i));
    EXPECT_EQ(m.transpose(), original);

    // Exact comparison: one value a step away differs.
    kr_matrix44<T> near = id;
    // Value 10 is on the diagonal, at row 2, column 2.
    near[10] = std::nextafter(T(1), T(2));
    EXPECT_NE(near, id);
    EXPECT_FALSE(near.is_identity());

    EXPECT_EQ(id + id, id * T(2));
    EXPECT_EQ((original + original)[7], T(14));
    EXPECT_EQ((original * T(0.5))[9], T(4.5));
}

TEST(MatrixDouble, Projections)
{
    kr_matrix44<double> ortho;
    // The arguments are left, right, bottom, top, near and far. The view looks along -Z, so the
    // near plane is z = -1 and maps to -1, while the far plane z = -11 maps to 1.
    ortho.ortho_proj(-2, 2, -1, 3, 1, 11);
    EXPECT_TRUE(krNear(ortho * kr_point3<double>(-2, -1, -1), kr_point3<double>(-1, -1, -1)));
    EXPECT_TRUE(krNear(ortho * kr_point3<double>(2, 3, -11), kr_point3<double>(1, 1, 1)));

    kr_matrix44<double> oblique;
    // Without a slant the oblique projection has to equal the orthographic one exactly.
    EXPECT_EQ(oblique.oblique_proj(-2, 2, -1, 3, 1, 11, 0, 0), ortho);
    oblique.oblique_proj(-2, 2, -1, 3, 1, 11, 0.5, -0.25);
    // The slant adds a multiple of z to x and y before the projection: x is 1 + 0.5 * -4 = -1 and
    // y is 1 - 0.25 * -4 = 2.
    EXPECT_TRUE(krNear(oblique * kr_point3<double>(1, 1, -4), ortho * kr_point3<double>(-1, 2, -4)));

    kr_matrix44<double> frustum;
    frustum.frustum(-1, 1, -1, 1, 1, 10);
    // Four components are needed because the matrix doesn't divide by w; the checks below do. At
    // the far plane, ten times as far away, the visible area is ten times as wide, so its corner
    // is at -10, 10.
    const kr_point4<double> nearCorner = frustum * kr_point4<double>(1, -1, -1, 1);
    const kr_point4<double> farCorner = frustum * kr_point4<double>(-10, 10, -10, 1);
    EXPECT_TRUE(krNear(kr_point3<double>(nearCorner.x, nearCorner.y, nearCorner.z) / nearCorner.w,
                       kr_point3<double>(1, -1, -1)));
    EXPECT_TRUE(krNear(kr_point3<double>(farCorner.x, farCorner.y, farCorner.z) / farCorner.w,
                       kr_point3<double>(-1, 1, 1)));

    // 90 degrees vertically at aspect 2 is the frustum whose near face spans 4 by 2 at distance 1.
    EXPECT_TRUE(krNear(kr_matrix44<double>().persp_proj(90, 2, 1, 10),
                       kr_matrix44<double>().frustum(-2, 2, -1, 1, 1, 10)));
}

}  // namespace
