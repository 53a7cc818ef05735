// Forward declarations and numeric limits shared by the vector and matrix family:
// kr_matrix44.h (kr_matrix44), kr_point.h (kr_point3, kr_point4) and kr_vector.h (TKrBaseVector,
// kr_vect3, TKrUnitVector). Including any one of the three headers makes the whole family usable.
//
// Conventions of the family: right-handed coordinates, angles in radians, points and vectors are
// column vectors (a matrix applies as M·p; in A·B the right factor applies first), matrices are stored
// column by column. Every type exists for float and double and computes in its own precision.
#pragma once

template <typename T> class kr_matrix44;
template <typename T> class kr_point3;
template <typename T> class kr_point4;
template <typename T> class TKrBaseVector;
template <typename T> class kr_vect3;
template <typename T> class TKrUnitVector;

// A vector counts as zero when its squared length is at most the single-precision machine epsilon, for
// both element types: vectors shorter than about 0.000345 count as zero.
template <typename T> inline constexpr T kKrZeroSqrLength = T(1.1920928955078125e-07);

// 2π as the roll search uses it; for float it rounds to 6.2831854820251465.
template <typename T> inline constexpr T kKrTwoPi = T(6.283185307179586);
