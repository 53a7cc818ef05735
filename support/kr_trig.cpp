// See kr_trig.h. A value in double-double is hi + lo with |lo| at most half an ulp of hi; the error-free
// sum and product (Knuth's two-sum, Dekker's split product) need every operation rounded once to
// double, hence no contraction (CMake compiles this file so) and no excess precision.
#include "kr_trig.h"

#include <cfloat>
#include <cmath>

#if FLT_EVAL_METHOD != 0
#error "kr_trig needs double operations rounded to double (SSE2 on x86)"
#endif

namespace {

struct DD {
    double hi;
    double lo;
};

// π and π/2 to about 107 bits.
constexpr DD kPi{3.141592653589793, 1.2246467991473532e-16};
constexpr DD kHalfPi{1.5707963267948966, 6.123233995736766e-17};

// π/2 in four parts for the reduction: the first three of 33 bits, so that k times each is exact for
// |k| < 2^20, and the rest; what they leave out is below 1e-48.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2ep-69;
constexpr double kHalfPi4 = 0x1.b839a252049c1p-104;
constexpr double kTwoOverPi = 0.6366197723675814;

// A term below this fraction of the sum changes nothing in 104 bits.
constexpr double kNegligible = 0x1p-110;
constexpr int kMaxTerms = 80;

/** a + b exactly. */
DD twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

/** a + b exactly, for |a| >= |b| (or a == 0). */
DD quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

/** a split into two halves of 26 bits each, hi + lo == a. */
void split(double a, double& hi, double& lo) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

/** a · b exactly. */
DD twoProd(double a, double b) {
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD add(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

DD negate(DD a) { return {-a.hi, -a.lo}; }

DD mul(DD a, DD b) {
    DD p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

DD mul(DD a, double b) {
    DD p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return quickTwoSum(p.hi, p.lo);
}

DD div(DD a, double b) {
    const double q1 = a.hi / b;
    const DD p = twoProd(q1, b);
    const double r = ((a.hi - p.hi) - p.lo) + a.lo;
    return quickTwoSum(q1, r / b);
}

/** The square root of t >= 0: the rounded root and the correction from its exact square. */
DD squareRoot(double t) {
    const double h = std::sqrt(t);
    if (h == 0.0) return {h, 0.0};
    const DD square = twoProd(h, h);
    return quickTwoSum(h, ((t - square.hi) - square.lo) / (2.0 * h));
}

/** asin s for |s| <= 0.5: s + s³/6 + 3s⁵/40 + …, each term from the last. */
DD asinSeries(DD s) {
    const DD s2 = mul(s, s);
    DD term = s;
    DD sum = s;
    for (int k = 0; k < kMaxTerms; ++k) {
        const double odd = 2.0 * k + 1.0;
        term = div(mul(mul(term, s2), odd * odd), (odd + 1.0) * (odd + 2.0));
        if (std::fabs(term.hi) <= kNegligible * std::fabs(sum.hi)) break;
        sum = add(sum, term);
    }
    return sum;
}

/** Σ (−1)^n r^(2n+first)/(2n+first)! for |r| <= about π/4: the sine (first 1) or the cosine (first 0). */
DD sinOrCosSeries(DD r, int first) {
    const DD r2 = mul(r, r);
    DD term = first == 1 ? r : DD{1.0, 0.0};
    DD sum = term;
    for (int n = first; n < kMaxTerms; n += 2) {
        term = negate(div(mul(term, r2), static_cast<double>((n + 1) * (n + 2))));
        if (std::fabs(term.hi) <= kNegligible * std::fabs(sum.hi)) break;
        sum = add(sum, term);
    }
    return sum;
}

}  // namespace

double kr_acos(double x) {
    if (x != x) return x + x;
    if (!(x >= -1.0 && x <= 1.0)) return (x - x) / (x - x);
    // Near ±1 the series would converge slowly: acos x = 2 asin √((1 − x)/2), where 1 − x is exact.
    DD r;
    if (std::fabs(x) <= 0.5) {
        r = add(kHalfPi, negate(asinSeries({x, 0.0})));
    } else if (x > 0.0) {
        r = mul(asinSeries(squareRoot((1.0 - x) * 0.5)), 2.0);
    } else {
        r = add(kPi, negate(mul(asinSeries(squareRoot((1.0 + x) * 0.5)), 2.0)));
    }
    return r.hi + r.lo;
}

void kr_sincos(double x, double& outSin, double& outCos) {
    if (x != x) {
        outSin = outCos = x + x;
        return;
    }
    if (x == 0.0) {  // keeps the sign of a zero
        outSin = x;
        outCos = 1.0;
        return;
    }
    if (!(std::fabs(x) <= kKrSinCosReductionLimit)) {
        if (std::isinf(x)) {
            outSin = outCos = x - x;
        } else {
            outSin = std::sin(x);
            outCos = std::cos(x);
        }
        return;
    }
    // x = k·π/2 + r with |r| <= about π/4; x − k·kHalfPi1 is exact (the two are within a factor 2).
    const double k = std::floor(x * kTwoOverPi + 0.5);
    DD r = twoSum(x - k * kHalfPi1, -(k * kHalfPi2));
    r = add(r, {-(k * kHalfPi3), 0.0});
    r = add(r, negate(twoProd(k, kHalfPi4)));
    const DD s = sinOrCosSeries(r, 1);
    const DD c = sinOrCosSeries(r, 0);
    const double sine = s.hi + s.lo;
    const double cosine = c.hi + c.lo;
    switch (static_cast<long long>(k) & 3) {
        case 0: outSin = sine; outCos = cosine; break;
        case 1: outSin = cosine; outCos = -sine; break;
        case 2: outSin = -sine; outCos = -cosine; break;
        default: outSin = -cosine; outCos = sine; break;
    }
}
