// SPDX-License-Identifier: MIT
#pragma once
// Component-wise steps of the inline geometry; each product is rounded on its own
// before it is added, and the sums go in the order written.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/rounded_product.hpp>
#include <brindlecot/math/vector.hpp>

namespace brindlecot::math::detail {

[[nodiscard]] inline Vector3 difference(const Vector3& u, const Vector3& v) noexcept {
    return {u.x - v.x, u.y - v.y, u.z - v.z};
}

[[nodiscard]] inline float dot(const Vector3& u, const Vector3& v) noexcept {
    return rounded_product(u.x, v.x) + rounded_product(u.y, v.y) + rounded_product(u.z, v.z);
}

// origin + direction * t
[[nodiscard]] inline Vector3 along(const Vector3& origin, const Vector3& direction,
                                   float t) noexcept {
    return {origin.x + rounded_product(direction.x, t), origin.y + rounded_product(direction.y, t),
            origin.z + rounded_product(direction.z, t)};
}

// The squared distance as MeshHit reports it: dx*dx + dy*dy + dz*dz with d = point - p.
[[nodiscard]] inline float distance_squared(const Vector3& point, const Vector3& p) noexcept {
    const Vector3 d = difference(point, p);
    return dot(d, d);
}

}  // namespace brindlecot::math::detail
