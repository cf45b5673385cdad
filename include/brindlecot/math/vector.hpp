// SPDX-License-Identifier: MIT
#pragma once
// Three-component single-precision vectors and their arithmetic.
//
// Each operation rounds every product and every sum on its own, in the order written
// below, and never fuses a product into a multiply-add whatever the including code's
// flags (detail/rounded_product.hpp): `a + b * s` gives the bits of the two operations one
// after the other, as in a constant expression. Under -ffast-math and its parts each
// operation calls the library's compiled copy instead (detail/float_evaluation.hpp).

#include <brindlecot/detail/compiled_copies.hpp>
#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/rounded_product.hpp>
#include <brindlecot/export.hpp>

#include <cmath>
#include <iosfwd>

namespace brindlecot::math {

/// A point or direction; in world positions x grows eastwards, y northwards, z upwards.
struct Vector3 {
    float x = 0.0f;  ///< East.
    float y = 0.0f;  ///< North.
    float z = 0.0f;  ///< Up.

    /// Exact comparison of the three floats (-0 equals +0, NaN equals nothing).
    friend constexpr bool operator==(const Vector3& u, const Vector3& v) noexcept {
        using brindlecot::math::detail::equal_floats;
        return equal_floats(u.x, v.x) && equal_floats(u.y, v.y) && equal_floats(u.z, v.z);
    }
};

/// Component-wise sum.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 operator+(const Vector3& u,
                                                                      const Vector3& v) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_sum(u, v);
    }
    return {u.x + v.x, u.y + v.y, u.z + v.z};
}

/// Component-wise difference.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 operator-(const Vector3& u,
                                                                      const Vector3& v) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_difference(u, v);
    }
    return {u.x - v.x, u.y - v.y, u.z - v.z};
}

/// Each component negated (its sign bit flipped: -(+0) is -0).
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 operator-(const Vector3& v) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_negation(v);
    }
    return {-v.x, -v.y, -v.z};
}

/// Each component times s.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 operator*(const Vector3& v,
                                                                      float s) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_product(v, s);
    }
    using detail::rounded_product;
    return {rounded_product(v.x, s), rounded_product(v.y, s), rounded_product(v.z, s)};
}

/// Each component times s.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 operator*(float s,
                                                                      const Vector3& v) noexcept {
    return v * s;
}

/// Each component divided by s (a division each, not a product with 1 / s).
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 operator/(const Vector3& v,
                                                                      float s) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_quotient(v, s);
    }
    return {v.x / s, v.y / s, v.z / s};
}

/// u = u + v: the bits of the sum.
BRINDLECOT_DETAIL_FLOAT_ABI constexpr Vector3& operator+=(Vector3& u, const Vector3& v) noexcept {
    return u = u + v;
}

/// u = u - v: the bits of the difference.
BRINDLECOT_DETAIL_FLOAT_ABI constexpr Vector3& operator-=(Vector3& u, const Vector3& v) noexcept {
    return u = u - v;
}

/// v = v * s: the bits of the product.
BRINDLECOT_DETAIL_FLOAT_ABI constexpr Vector3& operator*=(Vector3& v, float s) noexcept {
    return v = v * s;
}

/// v = v / s: the bits of the quotient (a division each).
BRINDLECOT_DETAIL_FLOAT_ABI constexpr Vector3& operator/=(Vector3& v, float s) noexcept {
    return v = v / s;
}

/// u.x * v.x + u.y * v.y + u.z * v.z, summed left to right.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr float dot(const Vector3& u,
                                                              const Vector3& v) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_dot(u, v);
    }
    using detail::rounded_product;
    return rounded_product(u.x, v.x) + rounded_product(u.y, v.y) + rounded_product(u.z, v.z);
}

/// The cross product (u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x).
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr Vector3 cross(const Vector3& u,
                                                                  const Vector3& v) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_cross(u, v);
    }
    using detail::rounded_product;
    return {rounded_product(u.y, v.z) - rounded_product(u.z, v.y),
            rounded_product(u.z, v.x) - rounded_product(u.x, v.z),
            rounded_product(u.x, v.y) - rounded_product(u.y, v.x)};
}

/// dot(v, v).
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr float length_squared(
    const Vector3& v) noexcept {
    return dot(v, v);
}

/// The square root of length_squared(v), correctly rounded.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] inline float length(const Vector3& v) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_length(v);
    }
    return std::sqrt(length_squared(v));
}

/// Debug text such as `Vector3 { x: 1.5, y: -2, z: 0 }`, independent of the stream's state.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace brindlecot::math
