// A small double-precision vector for the view tools' geometry.
#pragma once

#include <cmath>

namespace KrLmx::view {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
};

inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
/** a scaled to unit length; (0, 0, 0) when a has no usable length. */
inline Vec3 normalized(const Vec3& a) {
    const double l = length(a);
    return l > 1e-12 && std::isfinite(l) ? a * (1.0 / l) : Vec3{};
}

/**
 * The unit vector along a, however long or short a is: a is first divided by its largest
 * component, so that no square overflows or underflows. (0, 0, 0) for a zero or non-finite a.
 */
inline Vec3 direction(const Vec3& a) {
    const double largest = std::fmax(std::fabs(a.x), std::fmax(std::fabs(a.y), std::fabs(a.z)));
    if (!(largest > 0.0) || !std::isfinite(largest)) return {};
    const Vec3 scaled{a.x / largest, a.y / largest, a.z / largest};
    return scaled * (1.0 / length(scaled));
}

}  // namespace KrLmx::view
