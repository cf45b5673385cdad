// SPDX-License-Identifier: MIT
#pragma once
// What the mesh query answers: the nearest triangle, its closest point and the squared
// distance to it.

#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <brindlecot/math/vector.hpp>

#include <cstddef>
#include <iosfwd>

namespace brindlecot::math {

/// The triangle of a mesh nearest to a point.
struct MeshHit {
    /// The nearest triangle; ties go to the lowest index.
    std::size_t index = 0;
    /// Its closest point, as Triangle::closest_point gives it.
    Vector3 point{};
    /// dx*dx + dy*dy + dz*dz with d = point - p: each product rounded, summed left to right.
    float distance_squared = 0.0f;

    /// Exact comparison of the three fields.
    friend constexpr bool operator==(const MeshHit& g, const MeshHit& h) noexcept {
        return g.index == h.index && g.point == h.point &&
               brindlecot::math::detail::equal_floats(g.distance_squared, h.distance_squared);
    }
};

/// Debug text such as `MeshHit { index: 3, point: Vector3 { ... }, distance_squared: 2.25 }`.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const MeshHit& hit);

}  // namespace brindlecot::math
