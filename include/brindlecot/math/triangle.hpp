// SPDX-License-Identifier: MIT
#pragma once
// Triangles: the closest point, the plane, containment and height seen from above, and
// where a segment meets one.

#include <brindlecot/detail/compiled_copies.hpp>
#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/rounded_product.hpp>
#include <brindlecot/export.hpp>
#include <brindlecot/math/vector.hpp>

#include <iosfwd>
#include <optional>

namespace brindlecot::math {

/// A solid triangle; counter-clockwise a, b, c seen from above (+z) make a floor whose
/// plane normal points up.
struct Triangle {
    Vector3 a{};  ///< First vertex.
    Vector3 b{};  ///< Second vertex.
    Vector3 c{};  ///< Third vertex.

    /// The point of the solid triangle nearest to p.
    ///
    /// By the Voronoi region of p: the regions of a, b, ab, c, ac and bc are tested in that
    /// order with inclusive comparisons, so a point on a region boundary goes to the
    /// earlier region (a vertex wins over its edges, an edge over the face); otherwise p
    /// projects onto the face. A vertex comes back exactly as stored. Each product and
    /// sum is rounded on its own, with no epsilon: a NaN coordinate fails every test and
    /// yields NaN coordinates. An infinite coordinate of p mostly does the same, through
    /// a product 0 * inf or a difference inf - inf, but where every test it reaches sees
    /// only infinities of one sign it can select a vertex: (+inf, 0, 0) gives (1, 1, 0) on
    /// the triangle (0, 0, 0), (1, 1, 0), (1, -1, 0). Degenerate triangles are not
    /// guarded: all-equal vertices give a; collinear distinct vertices give the nearest
    /// point of their segment; a == b with c apart gives NaN for points beyond a towards c.
    BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] Vector3 closest_point(
        const Vector3& p) const noexcept;

    /// Whether (x, y) lies in the triangle seen from above, edges and vertices included.
    ///
    /// Either winding works. A triangle that has no area seen from above (a vertical
    /// wall, collinear or coincident vertices) contains exactly the points of the segment
    /// or the single point it covers seen from above. NaN contains nothing and is
    /// contained by nothing.
    [[nodiscard]] BRINDLECOT_API bool contains_xy(float x, float y) const noexcept;

    /// The height above (x, y) of the triangle's plane; none for a degenerate triangle or
    /// a wall.
    ///
    /// Measured from vertex a, so that it stays precise far from the origin; (x, y) may
    /// lie outside the triangle. A wall is a plane whose unit normal has a z component of
    /// at most 1e-6 in magnitude.
    [[nodiscard]] BRINDLECOT_API std::optional<float> z_at_xy(float x, float y) const noexcept;

    /// Where the segment from `from` to `to` meets the solid triangle: t in [0, 1], the
    /// point being from + (to - from) * t; none when it misses.
    ///
    /// Both faces count, and so do edges and vertices. The test is watertight: a segment
    /// through an edge or a vertex that triangles share, with the shared vertices equal to
    /// the bit, meets at least one of them, whatever the rounding. A segment along which
    /// the triangle shows no area meets nothing: one in the triangle's plane (it has no
    /// single t), or one through a triangle of coincident or collinear vertices. (Where
    /// rounding the vertices into the segment's frame leaves a sliver of area, a segment
    /// all but in the plane can still meet the triangle, at a t as good as that rounding.)
    /// Nothing is met either by a segment of zero length, by NaN or infinite coordinates,
    /// or where the arithmetic overflows: coordinates too large or too far apart, or a
    /// segment shorter than about 3e-39 along its longest axis. t is never -0. Each
    /// product and sum is rounded on its own, with no epsilon: the result is fixed to the
    /// bit.
    [[nodiscard]] BRINDLECOT_API std::optional<float> segment_hit(const Vector3& from,
                                                                  const Vector3& to) const noexcept;

    /// Exact comparison of the three vertices.
    friend constexpr bool operator==(const Triangle&, const Triangle&) = default;
};

// Ericson, Real-Time Collision Detection (2005), 5.1.5: the closest point on a triangle by
// the Voronoi region of p, from the six dot products d1..d6 and the three barycentric
// determinants va, vb, vc.
inline Vector3 Triangle::closest_point(const Vector3& p) const noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_closest_point(*this, p);
    }
    using detail::rounded_product;
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const float d1 = dot(ab, ap);
    const float d2 = dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return a;
    }

    const Vector3 bp = p - b;
    const float d3 = dot(ab, bp);
    const float d4 = dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return b;
    }

    const float vc = rounded_product(d1, d4) - rounded_product(d3, d2);
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return a + ab * (d1 / (d1 - d3));
    }

    const Vector3 cp = p - c;
    const float d5 = dot(ab, cp);
    const float d6 = dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return c;
    }

    const float vb = rounded_product(d5, d2) - rounded_product(d1, d6);
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return a + ac * (d2 / (d2 - d6));
    }

    const float va = rounded_product(d3, d6) - rounded_product(d5, d4);
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }

    const float denom = 1.0f / ((va + vb) + vc);
    return (a + ab * rounded_product(vb, denom)) + ac * rounded_product(vc, denom);
}

/// The points p with dot(normal, p) + d == 0.
struct Plane {
    Vector3 normal{};  ///< Unit normal.
    float d = 0.0f;    ///< Offset from the origin along the normal, negated.

    /// Exact comparison of the normal and the offset.
    friend constexpr bool operator==(const Plane& p, const Plane& q) noexcept {
        return p.normal == q.normal && brindlecot::math::detail::equal_floats(p.d, q.d);
    }
};

/// The plane through the triangle's vertices, its normal along (b - a) x (c - a); none
/// for a degenerate triangle.
///
/// The normal points up for a counter-clockwise floor. Degenerate: a doubled area
/// |(b - a) x (c - a)| of at most 1e-6 times the square of the longest edge, that is a
/// height below about a millionth of that edge, at any scale. Coincident and collinear
/// vertices are degenerate, and so is any NaN vertex. Vertices must lie within about 1e9
/// of each other (the squared doubled area has to stay finite).
[[nodiscard]] BRINDLECOT_API std::optional<Plane> plane_from_triangle(
    const Triangle& triangle) noexcept;

/// Debug text `Triangle { a: Vector3 { ... }, b: ..., c: ... }`.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const Triangle& t);
/// Debug text `Plane { normal: Vector3 { ... }, d: 0 }`.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const Plane& plane);

}  // namespace brindlecot::math
