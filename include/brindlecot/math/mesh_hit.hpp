// SPDX-License-Identifier: MIT
#pragma once
// What the mesh queries answer: the nearest triangle with its closest point, the surface
// below a point, and the first triangle a segment meets.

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

/// The triangle of a mesh right below a point, and the height of its plane there.
struct SurfaceHit {
    /// The triangle; ties go to the lowest index.
    std::size_t index = 0;
    /// Its height below the point, as Triangle::z_at_xy gives it.
    float z = 0.0f;

    /// Exact comparison of the two fields.
    friend constexpr bool operator==(const SurfaceHit& g, const SurfaceHit& h) noexcept {
        return g.index == h.index && brindlecot::math::detail::equal_floats(g.z, h.z);
    }
};

/// Debug text such as `SurfaceHit { index: 3, z: 1.5 }`.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const SurfaceHit& hit);

/// The first triangle of a mesh that a segment meets, and where.
struct SegmentHit {
    /// The triangle; ties go to the lowest index.
    std::size_t index = 0;
    /// Where along the segment, from 0 at its start to 1 at its end, as
    /// Triangle::segment_hit gives it.
    float t = 0.0f;
    /// from + (to - from) * t, component by component, each operation rounded on its own:
    /// the point at t, up to that rounding (at t == 1 it may differ from `to` in its last
    /// bits).
    Vector3 point{};

    /// Exact comparison of the three fields.
    friend constexpr bool operator==(const SegmentHit& g, const SegmentHit& h) noexcept {
        return g.index == h.index && brindlecot::math::detail::equal_floats(g.t, h.t) &&
               g.point == h.point;
    }
};

/// Debug text such as `SegmentHit { index: 3, t: 0.5, point: Vector3 { ... } }`.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const SegmentHit& hit);

}  // namespace brindlecot::math
