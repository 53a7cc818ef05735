// kr_matrix44<T>: a 4×4 matrix of float or double, stored column by column: value k (0 to 15) is the element
// in row k mod 4 and column k div 4, so the translation of an affine transform is in values 12, 13, 14.
// A matrix applies to a column vector as M·p; in a product A·B the right factor B applies first.
// The setters (identity, trans, rot, scale, lookat, the projections) replace the whole matrix; the add_
// forms apply their transform after the existing one. A matrix is singular only when its determinant is
// exactly 0.0: invert() then throws std::overflow_error, and no tolerance applies otherwise.
// See kr_math_base.h for the family's conventions.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "kr_math_base.h"
#include "kr_trig.h"

template <typename T>
class kr_matrix44 {
    static_assert(std::is_floating_point_v<T>, "kr_matrix44 holds float or double");

public:
    /** Leaves the values unset; kr_matrix44{} gives the zero matrix. */
    kr_matrix44() = default;
    /** The sixteen values in storage order: the first column first. */
    constexpr kr_matrix44(T v0, T v1, T v2, T v3, T v4, T v5, T v6, T v7, T v8, T v9, T v10, T v11, T v12,
                          T v13, T v14, T v15)
        : m_values{v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15}
    {
    }
    kr_matrix44(const kr_matrix44&) = default;
    kr_matrix44& operator=(const kr_matrix44&) = default;

    /** A shared identity matrix; it is constant-initialized, so no first use races. */
    static const kr_matrix44& get_identity_matrix()
    {
        static constexpr kr_matrix44 kIdentity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        return kIdentity;
    }

    /** Value k in storage order. */
    T& operator[](int k)
    {
        assert(k >= 0 && k < 16);
        return m_values[k];
    }
    const T& operator[](int k) const
    {
        assert(k >= 0 && k < 16);
        return m_values[k];
    }
    /** The element in row `row` and column `col`. */
    T& operator()(int row, int col)
    {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m_values[col * 4 + row];
    }
    const T& operator()(int row, int col) const
    {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m_values[col * 4 + row];
    }
    /** The sixteen values in storage order. */
    T* data() { return m_values; }
    const T* data() const { return m_values; }

    kr_matrix44& identity() { return *this = get_identity_matrix(); }
    /** Exact comparison with the identity. */
    bool is_identity() const { return *this == get_identity_matrix(); }
    kr_matrix44& transpose()
    {
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                std::swap((*this)(i, j), (*this)(j, i));
        return *this;
    }

    /** The translation by (x, y, z). */
    kr_matrix44& trans(T x, T y, T z)
    {
        identity();
        m_values[12] = x;
        m_values[13] = y;
        m_values[14] = z;
        return *this;
    }
    /** The rotation by alpha about the axis (n1, n2, n3), which must have unit length (it is not
        normalized here). Its cosine and sine are kr_sincos's: for doubles the same bits everywhere. */
    kr_matrix44& rot(T n1, T n2, T n3, T alpha)
    {
        T s, c;
        kr_sincos(alpha, s, c);
        const T t = T(1) - c;
        kr_matrix44& m = *this;
        m(0, 0) = (T(1) - n1 * n1) * c + n1 * n1;
        m(1, 0) = n1 * n2 * t + s * n3;
        m(2, 0) = n1 * n3 * t - s * n2;
        m(0, 1) = n1 * n2 * t - s * n3;
        m(1, 1) = (T(1) - n2 * n2) * c + n2 * n2;
        m(2, 1) = n2 * n3 * t + s * n1;
        m(0, 2) = n1 * n3 * t + s * n2;
        m(1, 2) = n2 * n3 * t - s * n1;
        m(2, 2) = (T(1) - n3 * n3) * c + n3 * n3;
        m(3, 0) = m(3, 1) = m(3, 2) = T(0);
        m(0, 3) = m(1, 3) = m(2, 3) = T(0);
        m(3, 3) = T(1);
        return *this;
    }
    /** The scaling by (x, y, z). */
    kr_matrix44& scale(T x, T y, T z)
    {
        *this = kr_matrix44{};
        m_values[0] = x;
        m_values[5] = y;
        m_values[10] = z;
        m_values[15] = T(1);
        return *this;
    }
    /** this = X·this, X the translation: the translation applies after the existing transform. */
    kr_matrix44& add_trans(T x, T y, T z) { return *this = kr_matrix44().trans(x, y, z) * *this; }
    kr_matrix44& add_rot(T n1, T n2, T n3, T alpha)
    {
        return *this = kr_matrix44().rot(n1, n2, n3, alpha) * *this;
    }
    kr_matrix44& add_scale(T x, T y, T z) { return *this = kr_matrix44().scale(x, y, z) * *this; }

    /**
     * The viewing transform of an eye at `eye` looking at `center`: a point p maps to
     * (x·(p − eye), y·(p − eye), z·(p − eye)) with z the unit vector from center to eye, x = the
     * normalized up × z and y = z × x; the eye looks along −z. When up is parallel to the line of sight or
     * counts as zero, the first two rows are zero; when eye and center coincide, the first three are. The
     * matrix is then singular, and invert() throws.
     */
    kr_matrix44& lookat(const kr_point3<T>& eye, const kr_point3<T>& center, const TKrBaseVector<T>& up)
    {
        const kr_matrix44 t = kr_matrix44().trans(-eye.x, -eye.y, -eye.z);
        kr_vect3<T> z = eye - center;
        z.Normalize();
        kr_vect3<T> x = up ^ z;
        x.Normalize();
        const kr_vect3<T> y = z ^ x;
        kr_matrix44 r{};
        r(0, 0) = x.x;
        r(0, 1) = x.y;
        r(0, 2) = x.z;
        r(1, 0) = y.x;
        r(1, 1) = y.y;
        r(1, 2) = y.z;
        r(2, 0) = z.x;
        r(2, 1) = z.y;
        r(2, 2) = z.z;
        r(3, 3) = T(1);
        return *this = r * t;
    }

    // Projections, in view coordinates (the eye at the origin looking along −z), onto the cube from −1 to
    // 1 with depth −1 at the near plane and +1 at the far one. z_min and z_max (zmin, zmax) are the
    // distances of the near and far planes in front of the eye. The box must not be empty in any axis.

    /** Orthographic projection of the box. */
    kr_matrix44& ortho_proj(T x_min, T x_max, T y_min, T y_max, T z_min, T z_max)
    {
        kr_matrix44& m = *this = kr_matrix44{};
        m(0, 0) = T(2) / (x_max - x_min);
        m(1, 1) = T(2) / (y_max - y_min);
        m(2, 2) = T(-2) / (z_max - z_min);
        m(0, 3) = -(x_max + x_min) / (x_max - x_min);
        m(1, 3) = -(y_max + y_min) / (y_max - y_min);
        m(2, 3) = -(z_max + z_min) / (z_max - z_min);
        m(3, 3) = T(1);
        return *this;
    }
    /** Oblique parallel projection: x and y are first sheared by shx·z and shy·z, then projected as by
        ortho_proj. */
    kr_matrix44& oblique_proj(T x_min, T x_max, T y_min, T y_max, T z_min, T z_max, T shx, T shy)
    {
        kr_matrix44 shear = get_identity_matrix();
        shear(0, 2) = shx;
        shear(1, 2) = shy;
        return *this = kr_matrix44().ortho_proj(x_min, x_max, y_min, y_max, z_min, z_max) * shear;
    }
    /** Perspective projection of the frustum whose near face is the box's x and y range at distance
        z_min; a transformed point is divided by its w afterwards. */
    kr_matrix44& frustum(T x_min, T x_max, T y_min, T y_max, T z_min, T z_max)
    {
        kr_matrix44& m = *this = kr_matrix44{};
        m(0, 0) = T(2) * z_min / (x_max - x_min);
        m(1, 1) = T(2) * z_min / (y_max - y_min);
        m(0, 2) = (x_max + x_min) / (x_max - x_min);
        m(1, 2) = (y_max + y_min) / (y_max - y_min);
        m(2, 2) = -(z_max + z_min) / (z_max - z_min);
        m(3, 2) = T(-1);
        m(2, 3) = T(-2) * z_max * z_min / (z_max - z_min);
        return *this;
    }
    /** Symmetric perspective projection: `angle` is the vertical field of view in degrees, `aspect` the
        width divided by the height. */
    kr_matrix44& persp_proj(T angle, T aspect, T zmin, T zmax)
    {
        const T f = T(1) / std::tan(angle * T(3.141592653589793) / T(360));
        kr_matrix44& m = *this = kr_matrix44{};
        m(0, 0) = f / aspect;
        m(1, 1) = f;
        m(2, 2) = -(zmax + zmin) / (zmax - zmin);
        m(3, 2) = T(-1);
        m(2, 3) = T(-2) * zmax * zmin / (zmax - zmin);
        return *this;
    }

    /** The full expansion over the 24 permutations of the sixteen values. */
    T determinant() const
    {
        static constexpr int kAll[4] = {0, 1, 2, 3};
        return expansion(kAll, kAll);
    }
    /** True when the determinant is not 0.0. */
    bool is_invertible() const { return determinant() != T(0); }

    /** The inverse: the adjugate times 1/determinant, without pivoting. Throws std::overflow_error when the
        determinant is exactly 0.0. */
    kr_matrix44 invert() const
    {
        const T det = determinant();
        if (det == T(0))
            throw std::overflow_error("kr_matrix44<Type>::invert() - Matrix cannot be inverted");
        const T invDet = T(1) / det;
        kr_matrix44 result;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                result(i, j) = cofactor(j, i) * invDet;
        return result;
    }
    /** Replaces this by invert(); on failure this stays as it was. */
    kr_matrix44& inverse() { return *this = invert(); }

    /** Exact comparison of the sixteen values. */
    bool operator==(const kr_matrix44& a) const { return std::equal(m_values, m_values + 16, a.m_values); }
    bool operator!=(const kr_matrix44& a) const { return !(*this == a); }
    kr_matrix44 operator+(const kr_matrix44& a) const
    {
        kr_matrix44 r;
        for (int k = 0; k < 16; ++k)
            r.m_values[k] = m_values[k] + a.m_values[k];
        return r;
    }
    /** Every value scaled by s. */
    kr_matrix44 operator*(T s) const
    {
        kr_matrix44 r;
        for (int k = 0; k < 16; ++k)
            r.m_values[k] = m_values[k] * s;
        return r;
    }
    /** The product this·a: a applies first. */
    kr_matrix44 operator*(const kr_matrix44& a) const
    {
        const kr_matrix44& m = *this;
        kr_matrix44 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r(i, j) = m(i, 0) * a(0, j) + m(i, 1) * a(1, j) + m(i, 2) * a(2, j) + m(i, 3) * a(3, j);
        return r;
    }
    /** M·(x, y, z, 1), its first three components; no division by the fourth. */
    kr_point3<T> operator*(const kr_point3<T>& pt) const
    {
        const kr_matrix44& m = *this;
        return kr_point3<T>(m(0, 0) * pt.x + m(0, 1) * pt.y + m(0, 2) * pt.z + m(0, 3),
                            m(1, 0) * pt.x + m(1, 1) * pt.y + m(1, 2) * pt.z + m(1, 3),
                            m(2, 0) * pt.x + m(2, 1) * pt.y + m(2, 2) * pt.z + m(2, 3));
    }
    /** The upper-left 3×3 part applied to the vector: no translation. */
    kr_vect3<T> operator*(const TKrBaseVector<T>& pt) const
    {
        const kr_matrix44& m = *this;
        return kr_vect3<T>(m(0, 0) * pt.x + m(0, 1) * pt.y + m(0, 2) * pt.z,
                           m(1, 0) * pt.x + m(1, 1) * pt.y + m(1, 2) * pt.z,
                           m(2, 0) * pt.x + m(2, 1) * pt.y + m(2, 2) * pt.z);
    }
    /** The full homogeneous transform. */
    kr_point4<T> operator*(const kr_point4<T>& pt) const
    {
        const kr_matrix44& m = *this;
        return kr_point4<T>(m(0, 0) * pt.x + m(0, 1) * pt.y + m(0, 2) * pt.z + m(0, 3) * pt.w,
                            m(1, 0) * pt.x + m(1, 1) * pt.y + m(1, 2) * pt.z + m(1, 3) * pt.w,
                            m(2, 0) * pt.x + m(2, 1) * pt.y + m(2, 2) * pt.z + m(2, 3) * pt.w,
                            m(3, 0) * pt.x + m(3, 1) * pt.y + m(3, 2) * pt.z + m(3, 3) * pt.w);
    }

private:
    // The determinant of the N×N submatrix on the given rows and columns, expanded in full: the sum over
    // the permutations p (in lexicographic order) of sign(p)·a(rows[0], cols[p0])·…·a(rows[N−1], cols[pN−1]).
    template <int N>
    T expansion(const int (&rows)[N], const int (&cols)[N]) const
    {
        int p[N];
        for (int i = 0; i < N; ++i)
            p[i] = i;
        T sum = T(0);
        do {
            T term = (*this)(rows[0], cols[p[0]]);
            bool odd = false;
            for (int i = 1; i < N; ++i) {
                term *= (*this)(rows[i], cols[p[i]]);
                for (int k = 0; k < i; ++k)
                    odd ^= p[k] > p[i];
            }
            sum = odd ? sum - term : sum + term;
        } while (std::next_permutation(p, p + N));
        return sum;
    }
    // (−1)^(row + col) times the determinant of the matrix without that row and column.
    T cofactor(int row, int col) const
    {
        int rows[3];
        int cols[3];
        for (int i = 0, r = 0, c = 0; i < 4; ++i) {
            if (i != row)
                rows[r++] = i;
            if (i != col)
                cols[c++] = i;
        }
        const T minor = expansion(rows, cols);
        return (row + col) % 2 != 0 ? -minor : minor;
    }

    T m_values[16];
};

#include "kr_point.h"
#include "kr_vector.h"
