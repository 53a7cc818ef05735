// Helpers shared by the math tests: the element types and comparisons within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "kr_matrix44.h"

using KrReals = ::testing::Types<double, float>;

// A tolerance for results that go through cos, sin, acos or a square root.
template <typename T>
constexpr T krTol()
{
    // About 4500 rounding steps at 1 for double and 17 for float. Tests that chain more operations
    // pass a multiple of it, such as 8 * krTol<T>().
    return std::is_same_v<T, double> ? T(1e-12) : T(2e-6);
}

template <typename T>
::testing::AssertionResult krNear(const TKrBaseVector<T>& actual, const TKrBaseVector<T>& expected,
                                  T tol = krTol<T>())
{
    // The difference is absolute and taken per component, so a large expected value gets no extra
    // room. A NaN makes its comparison false and ends in the failure below, and so do two equal
    // infinities, whose difference is NaN.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                         << ") is not within " << tol << " of (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

template <typename T>
::testing::AssertionResult krNear(const kr_point3<T>& actual, const kr_point3<T>& expected, T tol = krTol<T>())
{
    return krNear<T>(actual.as_vector(), expected.as_vector(), tol);
}

template <typename T>
::testing::AssertionResult krNear(const kr_matrix44<T>& actual, const kr_matrix44<T>& expected,
                                  T tol = krTol<T>())
{
    // Stops at the first value that differs. The index runs down the columns: value 13 is row 1,
    // column 3. The negated <= makes a NaN fail, which a plain > would let through.
    for (int k = 0; k < 16; ++k)
        if (!(std::fabs(actual[k] - expected[k]) <= tol))
            return ::testing::AssertionFailure() << "value " << k << " is " << actual[k] << ", expected "
                                                 << expected[k] << " within " << tol;
    return ::testing::AssertionSuccess();
}
