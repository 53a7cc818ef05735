// kr_point3<T> and kr_point4<T>: positions, plain values of float or double. The difference of two points
// is a vector (kr_vect3); a point moves by a vector. See kr_math_base.h for the family's conventions.
#pragma once

#include <cassert>
#include <cmath>
#include <type_traits>

#include "kr_math_base.h"

template <typename T>
class kr_point3 {
    static_assert(std::is_floating_point_v<T>, "kr_point3 holds float or double");

public:
    T x{};
    T y{};
    T z{};

    /** The origin. */
    constexpr kr_point3() = default;
    constexpr kr_point3(T inX, T inY, T inZ) : x(inX), y(inY), z(inZ) {}

    /** Equal when every component differs by less than 0.001. */
    bool operator==(const kr_point3& other) const
    {
        return std::fabs(x - other.x) < T(0.001) && std::fabs(y - other.y) < T(0.001) &&
               std::fabs(z - other.z) < T(0.001);
    }
    bool operator!=(const kr_point3& other) const { return !(*this == other); }

    /** The vector from other to this. */
    kr_vect3<T> operator-(const kr_point3& other) const
    {
        return kr_vect3<T>(x - other.x, y - other.y, z - other.z);
    }
    kr_point3 operator+(const TKrBaseVector<T>& other) const
    {
        return kr_point3(x + other.x, y + other.y, z + other.z);
    }
    kr_point3 operator-(const TKrBaseVector<T>& other) const
    {
        return kr_point3(x - other.x, y - other.y, z - other.z);
    }
    /** Componentwise sum, as for a centroid. */
    kr_point3 operator+(const kr_point3& other) const
    {
        return kr_point3(x + other.x, y + other.y, z + other.z);
    }
    kr_point3& operator+=(const TKrBaseVector<T>& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    kr_point3& operator-=(const TKrBaseVector<T>& other)
    {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    kr_point3 operator*(T s) const { return kr_point3(x * s, y * s, z * s); }
    kr_point3 operator/(T s) const { return kr_point3(x / s, y / s, z / s); }

    /** Component 0, 1 or 2: x, y or z. */
    T& operator[](int i)
    {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    void get(T& outX, T& outY, T& outZ) const
    {
        outX = x;
        outY = y;
        outZ = z;
    }
    void set(T inX, T inY, T inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    /** The vector from the origin to this point. */
    kr_vect3<T> as_vector() const { return kr_vect3<T>(x, y, z); }
    /** this + (other − this)·t: this at t = 0, other at t = 1. */
    kr_point3 lerp(const kr_point3& other, T t) const
    {
        return kr_point3(x + (other.x - x) * t, y + (other.y - y) * t, z + (other.z - z) * t);
    }
    /** Euclidean distance, without the zero test of TKrBaseVector::length. */
    T distance(const kr_point3& other) const
    {
        const T dx = other.x - x;
        const T dy = other.y - y;
        const T dz = other.z - z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
};

/** A homogeneous position (x, y, z, w); kr_matrix44 applies to it in full. */
template <typename T>
class kr_point4 {
    static_assert(std::is_floating_point_v<T>, "kr_point4 holds float or double");

public:
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr kr_point4() = default;
    constexpr kr_point4(T inX, T inY, T inZ, T inW) : x(inX), y(inY), z(inZ), w(inW) {}
    /** The position p with w = 1. */
    constexpr explicit kr_point4(const kr_point3<T>& p) : x(p.x), y(p.y), z(p.z), w(T(1)) {}

    /** Exact comparison of the four components. */
    bool operator==(const kr_point4& other) const
    {
        return x == other.x && y == other.y && z == other.z && w == other.w;
    }
    bool operator!=(const kr_point4& other) const { return !(*this == other); }

    /** Component 0 to 3: x, y, z or w. */
    T& operator[](int i)
    {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    const T& operator[](int i) const
    {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
};

#include "kr_vector.h"
#include "kr_matrix44.h"
