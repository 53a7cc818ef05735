// The arc cosine, sine and cosine of double values that end up in a document (a camera's roll), as
// our own routines: the same bits on every platform and C runtime, where the platforms' own libm
// functions differ in the last bit (msvcrt's acos from glibc's in about one input in sixteen).
//
// Each is computed from IEEE additions, multiplications, divisions and square roots alone, in
// double-double arithmetic (about 104 bits), compiled without contraction into fused multiply-adds,
// and rounded once at the end: the result is the double nearest the exact value but for inputs whose
// exact value lies within about 2^-100 of a halfway point between two doubles.
#pragma once

#include <cmath>

/**
 * The arc cosine of x, in [0, π]: 0 for 1, 3.141592653589793 for −1. NaN stays NaN (quieted, its
 * payload kept); a value outside [−1, 1] gives NaN.
 */
double kr_acos(double x);

/**
 * The sine and cosine of x. Exact to the last bit as above for |x| up to kKrSinCosReductionLimit, the
 * range over which the turn is reduced by π/2 in steps of our own; beyond it the platform's std::sin
 * and std::cos answer (no roll comes near). NaN stays NaN; an infinity gives NaN.
 */
void kr_sincos(double x, double& outSin, double& outCos);

inline constexpr double kKrSinCosReductionLimit = 1.0e6;

/** The float twins keep the platform's functions: no document holds a float angle. */
inline float kr_acos(float x) { return std::acos(x); }
inline void kr_sincos(float x, float& outSin, float& outCos)
{
    outSin = std::sin(x);
    outCos = std::cos(x);
}
