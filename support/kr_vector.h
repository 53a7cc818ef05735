// TKrBaseVector<T>, kr_vect3<T>, TKrUnitVector<T>: directions and displacements of float or double.
// TKrBaseVector holds the components and the vector operations; kr_vect3 is a general vector and
// TKrUnitVector one of unit length (building or assigning it from any vector normalizes the value).
// Degenerate vectors never fail: a vector whose squared length is at most kKrZeroSqrLength counts as zero,
// normalizes to zero and has length 0; only invlength() throws. See kr_math_base.h for the conventions.
#pragma once

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "kr_math_base.h"
#include "kr_trig.h"

template <typename T>
class TKrBaseVector {
    static_assert(std::is_floating_point_v<T>, "TKrBaseVector holds float or double");

public:
    T x{};
    T y{};
    T z{};

    /** The zero vector. */
    constexpr TKrBaseVector() = default;
    constexpr TKrBaseVector(T inX, T inY, T inZ) : x(inX), y(inY), z(inZ) {}

    /** Exact comparison of the three components. */
    bool operator==(const TKrBaseVector& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const TKrBaseVector& other) const { return !(*this == other); }

    /** False only when every component is 0.0 (no tolerance). */
    bool not_null() const { return x != T(0) || y != T(0) || z != T(0); }
    T sqr_length() const { return x * x + y * y + z * z; }
    /** 0 for a vector that counts as zero, else the square root of the squared length. */
    T length() const
    {
        const T s = sqr_length();
        return s <= kKrZeroSqrLength<T> ? T(0) : std::sqrt(s);
    }
    /** 1 / length; exactly 1 when the squared length is exactly 1. Throws std::overflow_error for a
        vector that counts as zero. */
    T invlength() const
    {
        const T s = sqr_length();
        if (s == T(1))
            return T(1);
        if (s <= kKrZeroSqrLength<T>)
            throw std::overflow_error("TKrBaseVector::invlength - lenght is zero");
        return T(1) / std::sqrt(s);
    }
    void get(T& outX, T& outY, T& outZ) const
    {
        outX = x;
        outY = y;
        outZ = z;
    }

    /** Scales this to unit length in place. A vector of squared length exactly 1 is left as it is; one
        that counts as zero becomes (0, 0, 0). */
    TKrBaseVector& Normalize()
    {
        const T s = x * x + y * y + z * z;
        if (s == T(1))
            return *this;
        if (s <= kKrZeroSqrLength<T>) {
            x = y = z = T(0);
            return *this;
        }
        const T inv = T(1) / std::sqrt(s);
        x *= inv;
        y *= inv;
        z *= inv;
        return *this;
    }

    kr_vect3<T> operator-() const { return kr_vect3<T>(-x, -y, -z); }
    kr_vect3<T> operator-(const TKrBaseVector& other) const
    {
        return kr_vect3<T>(x - other.x, y - other.y, z - other.z);
    }
    kr_vect3<T> operator+(const TKrBaseVector& other) const
    {
        return kr_vect3<T>(x + other.x, y + other.y, z + other.z);
    }
    kr_vect3<T> operator*(T s) const { return kr_vect3<T>(x * s, y * s, z * s); }
    kr_vect3<T> operator/(T s) const { return kr_vect3<T>(x / s, y / s, z / s); }
    /** The dot product. */
    T operator*(const TKrBaseVector& other) const { return x * other.x + y * other.y + z * other.z; }
    /** The cross product this × inOther. */
    kr_vect3<T> operator^(const TKrBaseVector& inOther) const
    {
        return kr_vect3<T>(y * inOther.z - z * inOther.y, z * inOther.x - x * inOther.z,
                           x * inOther.y - y * inOther.x);
    }

    /**
     * The up vector for a view along this direction, turned by inRoll about the direction (right-hand
     * rule). Without roll it is the part of +Z perpendicular to the direction, or of +Y when the
     * direction is within about 11.5 degrees of vertical. A zero direction gives (0, 0, 0).
     */
    TKrUnitVector<T> get_up_vector(T inRoll) const;

    /**
     * The angle in [0, 2π] by which this direction's default up vector (get_up_vector(0)) must be turned
     * about the direction to meet inUpVector, which is expected perpendicular to the direction.
     */
    T RollForUpVector(const TKrUnitVector<T>& inUpVector) const;
};

template <typename T>
class kr_vect3 : public TKrBaseVector<T> {
public:
    constexpr kr_vect3() = default;
    constexpr kr_vect3(T inX, T inY, T inZ) : TKrBaseVector<T>(inX, inY, inZ) {}
    constexpr kr_vect3(const TKrBaseVector<T>& other) : TKrBaseVector<T>(other) {}

    /** Normalizes this in place and returns the result as a unit vector. */
    TKrUnitVector<T> normalize()
    {
        const TKrUnitVector<T> unit(*this);
        TKrBaseVector<T>::operator=(unit);
        return unit;
    }
    /** Scales this by inInvLen, an inverse length the caller already has. */
    kr_vect3& normalize_with(T inInvLen)
    {
        this->x *= inInvLen;
        this->y *= inInvLen;
        this->z *= inInvLen;
        return *this;
    }
    /** A normalized copy. */
    TKrUnitVector<T> operator!() const { return TKrUnitVector<T>(*this); }

    kr_vect3& set(T inX, T inY, T inZ)
    {
        this->x = inX;
        this->y = inY;
        this->z = inZ;
        return *this;
    }
    /** The point this vector reaches from the origin. */
    kr_point3<T> as_point() const { return kr_point3<T>(this->x, this->y, this->z); }

    kr_vect3& operator+=(const TKrBaseVector<T>& other)
    {
        this->x += other.x;
        this->y += other.y;
        this->z += other.z;
        return *this;
    }
    kr_vect3& operator-=(const TKrBaseVector<T>& other)
    {
        this->x -= other.x;
        this->y -= other.y;
        this->z -= other.z;
        return *this;
    }
    kr_vect3& operator*=(T s)
    {
        this->x *= s;
        this->y *= s;
        this->z *= s;
        return *this;
    }
    kr_vect3& operator/=(T s)
    {
        this->x /= s;
        this->y /= s;
        this->z /= s;
        return *this;
    }
};

template <typename T>
class TKrUnitVector : public TKrBaseVector<T> {
public:
    /** The zero vector, as a degenerate direction normalizes to. */
    constexpr TKrUnitVector() = default;
    TKrUnitVector(T inX, T inY, T inZ) : TKrBaseVector<T>(inX, inY, inZ) { this->Normalize(); }
    TKrUnitVector(const TKrBaseVector<T>& other) : TKrBaseVector<T>(other) { this->Normalize(); }
    // A unit vector is copied as it is, without normalizing again.
    TKrUnitVector(const TKrUnitVector&) = default;
    TKrUnitVector& operator=(const TKrUnitVector&) = default;
    TKrUnitVector& operator=(const TKrBaseVector<T>& other)
    {
        TKrBaseVector<T>::operator=(other);
        this->Normalize();
        return *this;
    }

    /** The angle between the two, in [0, π]; the dot product is clamped to [−1, 1] first, so rounding
        never yields an undefined angle. The arc cosine is kr_acos: for doubles the same bits everywhere. */
    T AngleBetween(const TKrUnitVector& inOtherVector) const
    {
        const T d = std::clamp(*this * inOtherVector, T(-1), T(1));
        return kr_acos(d);
    }
};

/** v1 × v2. */
template <typename T>
kr_vect3<T> crossprod(const TKrBaseVector<T>& v1, const TKrBaseVector<T>& v2)
{
    return kr_vect3<T>(v1.y * v2.z - v1.z * v2.y, v1.z * v2.x - v1.x * v2.z, v1.x * v2.y - v1.y * v2.x);
}

/** v1 · v2. */
template <typename T>
T dotprod(const TKrBaseVector<T>& v1, const TKrBaseVector<T>& v2)
{
    return v1.x * v2.x + v1.y * v2.y + v1.z * v2.z;
}

/** s·v; the number takes the vector's element type. */
template <typename T>
kr_vect3<T> operator*(std::type_identity_t<T> s, const TKrBaseVector<T>& v)
{
    return kr_vect3<T>(s * v.x, s * v.y, s * v.z);
}

template <typename T>
TKrUnitVector<T> TKrBaseVector<T>::get_up_vector(T inRoll) const
{
    TKrBaseVector<T> w(*this);
    w.Normalize();
    const TKrBaseVector<T> candidate =
        std::fabs(w.z) > T(0.98) ? TKrBaseVector<T>(T(0), T(1), T(0)) : TKrBaseVector<T>(T(0), T(0), T(1));
    // The part of the candidate perpendicular to w; building the unit vector normalizes it.
    TKrUnitVector<T> up = (w ^ candidate) ^ w;
    if (inRoll != T(0)) {
        kr_matrix44<T> r;
        r.rot(w.x, w.y, w.z, inRoll);
        up = r * up;
    }
    return up;
}

template <typename T>
T TKrBaseVector<T>::RollForUpVector(const TKrUnitVector<T>& inUpVector) const
{
    T a = get_up_vector(T(0)).AngleBetween(inUpVector);
    // The arc cosine cannot tell the two senses of turn apart: try a, and take 2π − a when a misses.
    const TKrUnitVector<T> r = get_up_vector(a);
    if ((r - inUpVector).sqr_length() > T(0.01))
        a = kKrTwoPi<T> - a;
    return a;
}

#include "kr_point.h"
#include "kr_matrix44.h"
