// SPDX-License-Identifier: MIT
#pragma once
// Three-component single-precision vectors and their arithmetic.
//
// Each operation rounds every product and every sum on its own, in the order written
// below, and never fuses a product into a multiply-add whatever the including code's
// flags (detail/rounded_product.hpp): `a + b * s` gives the bits of the two operations one
// after the other, as in a constant expression.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/rounded_product.hpp>

#include <cmath>
#include <iosfwd>

namespace brindlecot::math {

/// A point or direction; in world positions x grows eastwards, y northwards, z upwards.
struct Vector3 {
    float x = 0.0f;  ///< East.
    float y = 0.0f;  ///< North.
    float z = 0.0f;  ///< Up.

    /// Exact comparison of the three floats.
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

/// Component-wise sum.
[[nodiscard]] constexpr Vector3 operator+(const Vector3& u, const Vector3& v) noexcept {
    return {u.x + v.x, u.y + v.y, u.z + v.z};
}

/// Component-wise difference.
[[nodiscard]] constexpr Vector3 operator-(const Vector3& u, const Vector3& v) noexcept {
    return {u.x - v.x, u.y - v.y, u.z - v.z};
}

/// Each component negated (its sign bit flipped: -(+0) is -0).
[[nodiscard]] constexpr Vector3 operator-(const Vector3& v) noexcept {
    return {-v.x, -v.y, -v.z};
}

/// Each component times s.
[[nodiscard]] constexpr Vector3 operator*(const Vector3& v, float s) noexcept {
    using detail::rounded_product;
    return {rounded_product(v.x, s), rounded_product(v.y, s), rounded_product(v.z, s)};
}

/// Each component times s.
[[nodiscard]] constexpr Vector3 operator*(float s, const Vector3& v) noexcept {
    return v * s;
}

/// Each component divided by s (a division each, not a product with 1 / s).
[[nodiscard]] constexpr Vector3 operator/(const Vector3& v, float s) noexcept {
    return {v.x / s, v.y / s, v.z / s};
}

/// u.x * v.x + u.y * v.y + u.z * v.z, summed left to right.
[[nodiscard]] constexpr float dot(const Vector3& u, const Vector3& v) noexcept {
    using detail::rounded_product;
    return rounded_product(u.x, v.x) + rounded_product(u.y, v.y) + rounded_product(u.z, v.z);
}

/// The cross product (u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x).
[[nodiscard]] constexpr Vector3 cross(const Vector3& u, const Vector3& v) noexcept {
    using detail::rounded_product;
    return {rounded_product(u.y, v.z) - rounded_product(u.z, v.y),
            rounded_product(u.z, v.x) - rounded_product(u.x, v.z),
            rounded_product(u.x, v.y) - rounded_product(u.y, v.x)};
}

/// dot(v, v).
[[nodiscard]] constexpr float length_squared(const Vector3& v) noexcept {
    return dot(v, v);
}

/// The square root of length_squared(v), correctly rounded.
[[nodiscard]] inline float length(const Vector3& v) noexcept {
    return std::sqrt(length_squared(v));
}

/// Debug text such as `Vector3 { x: 1.5, y: -2, z: 0 }`, independent of the stream's state.
std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace brindlecot::math
