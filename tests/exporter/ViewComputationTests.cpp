// Positions, targets, rolls, focal values and sizes of views, computed on a storage with a collected
// scene. Every double is compared bit for bit, so -0.0 and 0.0 differ.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "XCRevitExtStorage.h"

namespace {

using Vertex = XCScene::Vertex;
using KrLmx::CLmxPoint;

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kThreeHalvesPi = 4.71238898038469;

::testing::AssertionResult sameDouble(double actual, double expected) {
    if (std::bit_cast<uint64_t>(actual) == std::bit_cast<uint64_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::to_string(actual) << " (" << actual << ", bits "
                                         << std::bit_cast<uint64_t>(actual) << ") is not " << expected;
}

::testing::AssertionResult samePoint(const CLmxPoint& actual, const CLmxPoint& expected) {
    for (auto member : {&CLmxPoint::x, &CLmxPoint::y, &CLmxPoint::z}) {
        ::testing::AssertionResult r = sameDouble(actual.*member, expected.*member);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// A scene whose bounding box runs from lo to hi: two triangles over its corners.
void collectBox(XCRevitExtStorage& storage, const Vertex& lo, const Vertex& hi) {
    storage.addTriangle(lo, Vertex(hi.x, lo.y, lo.z), Vertex(hi.x, hi.y, lo.z), -1);
    storage.addTriangle(Vertex(lo.x, lo.y, hi.z), Vertex(lo.x, hi.y, hi.z), hi, -1);
}

enum class Box { Standard, Far, Empty };

struct ViewCase {
    const char* what;
    Box box;
    bool isPerspective;
    Vertex eye, direction, up;
    CLmxPoint position, target;
    std::optional<double> roll;  // checked for cameras only
    double focal;
    std::optional<double> size;  // none: computeSize throws
};

const Vertex kEye(5, -50, 2.5);
const Vertex kSouth(0, -1, 0);  // pointing back at the eye, south of the box
const Vertex kZ(0, 0, 1);
const CLmxPoint kPosition(152.4, -1524, 76.2);

const ViewCase kCases[] = {
    // The box centre is (152.4, 304.8, 76.2); -1524 + 1828.8 rounds to one unit in the last place
    // below 304.8, because 1828.8 carries the representation error of a number six times larger.
    {"perspective looking at the box centre", Box::Standard, true, kEye, kSouth, kZ, kPosition,
     {152.4, 304.79999999999995, 76.2}, -0.0, 75.0, 0.0},
    {"parallel: twice as far, size from ez", Box::Standard, false, kEye, kSouth, kZ, kPosition,
     {152.4, 2133.6, 76.2}, std::nullopt, 0.0, 609.6},
    {"perspective looking away: target behind the eye", Box::Standard, true, kEye, {0, 1, 0}, kZ, kPosition,
     {152.4, -3352.8, 76.2}, -0.0, 75.0, 0.0},
    {"up along +x", Box::Standard, true, kEye, kSouth, {1, 0, 0}, kPosition,
     {152.4, 304.79999999999995, 76.2}, -kHalfPi, 75.0, 0.0},
    {"up along -x", Box::Standard, true, kEye, kSouth, {-1, 0, 0}, kPosition,
     {152.4, 304.79999999999995, 76.2}, -kThreeHalvesPi, 75.0, 0.0},
    {"up along -z", Box::Standard, true, kEye, kSouth, {0, 0, -1}, kPosition,
     {152.4, 304.79999999999995, 76.2}, -kPi, 75.0, 0.0},
    {"directions need not be unit length", Box::Standard, true, kEye, {0, -7, 0}, {0, 0, 0.5}, kPosition,
     {152.4, 304.79999999999995, 76.2}, -0.0, 75.0, 0.0},
    {"parallel plan view: size from ex", Box::Standard, false, {5, 10, 100}, kZ, {0, 1, 0},
     {152.4, 304.8, 3048}, {152.4, 304.8, -2895.6000000000004}, std::nullopt, 0.0, 304.8},
    // Far from the origin the centre's y (61264.8) rounds coarser, and so does the distance to it.
    {"box far from the origin", Box::Far, false, {1005, 1950, 2.5}, kSouth, kZ, {30632.4, 59436, 76.2},
     {30632.4, 63093.600000000006, 76.2}, std::nullopt, 0.0, 609.6},
    {"plan view of the far box", Box::Far, false, {1005, 2010, 100}, kZ, {0, 1, 0},
     {30632.4, 61264.8, 3048}, {30632.4, 61264.8, -2895.6000000000004}, std::nullopt, 0.0, 304.8},
    {"empty scene, parallel: size 0, twice the eye's distance from the origin", Box::Empty, false,
     {0, -50, 0}, kSouth, kZ, {0, -1524, 0}, {0, 1524, 0}, std::nullopt, 0.0, 0.0},
    {"empty scene, perspective: target at the origin", Box::Empty, true, {0, -50, 0}, kSouth, kZ,
     {0, -1524, 0}, {0, 0, 0}, -0.0, 75.0, 0.0},
    {"camera without a direction: target is the eye", Box::Standard, true, kEye, {0, 0, 0}, kZ, kPosition,
     kPosition, -kThreeHalvesPi, 75.0, 0.0},
    {"camera without an up direction", Box::Standard, true, kEye, kSouth, {0, 0, 0}, kPosition,
     {152.4, 304.79999999999995, 76.2}, -kThreeHalvesPi, 75.0, 0.0},
    {"camera with up along the direction", Box::Standard, true, kEye, kSouth, kSouth, kPosition,
     {152.4, 304.79999999999995, 76.2}, -kThreeHalvesPi, 75.0, 0.0},
    {"parallel view with up along the direction cannot be sized", Box::Standard, false, kEye, kSouth, kSouth,
     kPosition, {152.4, 2133.6, 76.2}, std::nullopt, 0.0, std::nullopt},
    {"parallel view with a nearly zero up cannot be sized", Box::Standard, false, kEye, kSouth,
     {0, 0, 0.0003}, kPosition, {152.4, 2133.6, 76.2}, std::nullopt, 0.0, std::nullopt},
};

TEST(ViewComputations, TableOfViews) {
    for (const ViewCase& c : kCases) {
        SCOPED_TRACE(c.what);
        XCRevitExtStorage storage;
        if (c.box == Box::Standard) collectBox(storage, {0, 0, 0}, {10, 20, 5});
        if (c.box == Box::Far) collectBox(storage, {1000, 2000, 0}, {1010, 2020, 5});
        ASSERT_EQ(storage.addView("v", true, c.isPerspective, 0, 100, c.eye, c.direction, c.up), 0);
        const XCRevitExtStorage::View& view = storage.views().at(0);

        EXPECT_TRUE(samePoint(storage.computePosition(view), c.position));
        EXPECT_TRUE(samePoint(storage.computeTarget(view), c.target));
        if (c.roll) {
            EXPECT_TRUE(sameDouble(storage.computeRoll(view), *c.roll));
        }
        EXPECT_TRUE(sameDouble(storage.computeFocal(view), c.focal));
        if (c.size) {
            EXPECT_TRUE(sameDouble(storage.computeSize(view), *c.size));
        } else {
            try {
                storage.computeSize(view);
                ADD_FAILURE() << "computeSize did not throw";
            } catch (const std::overflow_error& e) {
                EXPECT_STREQ(e.what(), "kr_matrix44<Type>::invert() - Matrix cannot be inverted");
            }
        }
    }
}

// The arc cosine gives the turn without its sense; the sense is taken as given unless the up vector
// turned by it misses the host's up by a squared length of more than 0.01, that is unless the two
// candidate turns lie more than about 0.05 radians from the half turn or the full turn.
TEST(ViewComputations, RollSenseNearTheHalfAndTheFullTurn) {
    const struct {
        const char* what;
        double turn;      // of the host's up vector about the line of sight (+y), from +z
        double expected;  // the roll
    } cases[] = {
        {"just past a half turn, within the miss", kPi + 0.04, -(kPi - 0.04)},
        {"just past a half turn, beyond the miss", kPi + 0.06, -(kPi + 0.06)},
        {"just below a full turn, within the miss", 2 * kPi - 0.04, -0.04},
        {"just below a full turn, beyond the miss", 2 * kPi - 0.06, -(2 * kPi - 0.06)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XCRevitExtStorage storage;
        collectBox(storage, {0, 0, 0}, {10, 20, 5});
        storage.addView("v", true, true, 0, 100, kEye, kSouth, Vertex(std::sin(c.turn), 0, std::cos(c.turn)));
        EXPECT_NEAR(storage.computeRoll(storage.views().at(0)), c.expected, 1e-12);
    }
}

// The roll's arc cosine is our own, so its last bit is the same on every platform: the C libraries
// give 1.0303768265243125 (glibc) and 1.0303768265243123 (msvcrt) for this up vector's turn.
TEST(ViewComputations, RollIsTheNearestDoubleOnEveryPlatform) {
    const struct {
        Vertex up;
        double expected;
    } cases[] = {
        {{0.5, 0, 0.3}, -1.0303768265243125},
        {{-0.5, 0, 0.3}, -5.252808480655274},  // the other sense: 2π less the same turn
    };
    for (const auto& c : cases) {
        XCRevitExtStorage storage;
        storage.addView("v", true, true, 0, 100, {0, 0, 0}, kSouth, c.up);
        EXPECT_TRUE(sameDouble(storage.computeRoll(storage.views().at(0)), c.expected)) << c.up.x;
    }
}

TEST(ViewComputations, ScaleAndActivityChangeNothing) {
    XCRevitExtStorage storage;
    collectBox(storage, {0, 0, 0}, {10, 20, 5});
    storage.addView("a", true, false, 0, 1, kEye, kSouth, kZ);
    storage.addView("b", false, false, -7, 5000, kEye, kSouth, kZ);
    const auto& a = storage.views().at(0);
    const auto& b = storage.views().at(1);
    EXPECT_TRUE(samePoint(storage.computeTarget(a), storage.computeTarget(b)));
    EXPECT_TRUE(sameDouble(storage.computeSize(a), storage.computeSize(b)));
}

// A vertex that is not finite stays out of the box the views are computed from, wherever it comes.
TEST(ViewComputations, AVertexThatIsNotFiniteLeavesTheViewsAsWithoutIt) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Vertex stray;
        bool first;  // given before the box
    } cases[] = {
        {"one corner at +infinity", {inf, 0, 0}, false},
        {"one coordinate at -infinity", {1, -inf, 2}, false},
        {"not a number", {1, 2, nan}, false},
        {"the scene's first vertex at infinity", {0, inf, 0}, true},
        {"the scene's first vertex not a number", {nan, nan, nan}, true},
    };
    XCRevitExtStorage clean;
    collectBox(clean, {0, 0, 0}, {10, 20, 5});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XCRevitExtStorage storage;
        if (c.first) storage.addTriangle(c.stray, c.stray, {1, 1, 1}, -1);
        collectBox(storage, {0, 0, 0}, {10, 20, 5});
        if (!c.first) storage.addTriangle({1, 1, 1}, c.stray, {2, 2, 2}, -1);
        for (bool perspective : {true, false}) {
            storage.addView("v", true, perspective, 0, 100, kEye, kSouth, kZ);
            const XCRevitExtStorage::View& view = storage.views().back();
            EXPECT_TRUE(samePoint(storage.computeTarget(view), clean.computeTarget(view)));
            EXPECT_TRUE(sameDouble(storage.computeSize(view), clean.computeSize(view)));
        }
    }
}

// Finite vertices so far out that the plain view arithmetic overflows: a square of 1e300, a sum or a
// product of the factor near 1e307, a transformed corner beyond 1e308. Where a double can hold the
// result, it comes out as the arithmetic of real numbers gives it; where it cannot, the target stays
// on the line of sight, as far out as a double reaches.
TEST(ViewComputations, VerticesFarOutGiveFiniteViews) {
    const double far = 1e300 * 30.48;       // 1e300 feet, in centimetres
    const double farther = 4e306 * 30.48;  // (4e306 + 4e306) * 30.48 overflows before it is halved
    const double max = std::numeric_limits<double>::max();
    const Vertex sight(-1, 0, 0);           // looking along +x
    const double diagonal = (1.0 / std::sqrt(2.0)) * max;
    const struct {
        const char* what;
        Vertex lo, hi;
        bool isPerspective;
        Vertex direction, up;
        CLmxPoint target;
        double size;
    } cases[] = {
        {"a corner at 1e300, perspective", {0, 0, 0}, {10, 1e300, 5}, true, kSouth, kZ, {152.4, far * 0.5, 76.2}, 0},
        {"a corner at 1e300, parallel", {0, 0, 0}, {10, 1e300, 5}, false, kSouth, kZ, {152.4, far, 76.2}, far},
        {"a box at 4e306, perspective", {4e306, 0, 0}, {4e306, 1, 1}, true, sight, kZ, {farther, -1524, 76.2}, 0},
        {"a box at 4e306, parallel: twice as far is beyond a double", {4e306, 0, 0}, {4e306, 1, 1}, false, sight,
         kZ, {max, -1524, 76.2}, 30.48},
        {"a box beyond 1e308 seen obliquely, up extent only", {1.3e308, 1.3e308, 0}, {1.3e308, 1.3e308, 20}, false,
         {-1, -1, 0}, kZ, {diagonal, diagonal, 76.2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XCRevitExtStorage storage;
        collectBox(storage, c.lo, c.hi);
        storage.addView("v", true, c.isPerspective, 0, 100, kEye, c.direction, c.up);
        const XCRevitExtStorage::View& view = storage.views().at(0);
        const CLmxPoint target = storage.computeTarget(view);
        EXPECT_TRUE(samePoint(target, c.target)) << target.x << ", " << target.y << ", " << target.z;
        EXPECT_NEAR(storage.computeSize(view), c.size, 1e-9 * c.size + 1e-9);
    }
}

}  // namespace
