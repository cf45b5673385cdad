// SPDX-License-Identifier: MIT
#pragma once
// Geometry: three-component vectors, rotation quaternions and headings, triangles.
//
// All arithmetic is single precision and every result is fixed to the bit. Most of the
// float code lives in the library's own translation units, compiled without contraction
// into fused multiply-add; `closest_point` is inline for the hot loops that call it, and
// rounds each of its products explicitly (rounded_product.hpp) so that the including
// code's flags cannot fuse them either.
//
// Headings. A heading is an angle in radians; the library's results lie in [0, 2*pi).
// It is h = (450 - yaw) mod 360 in degrees, where the yaw is the counter-clockwise
// angle about +z (up) that turns north (+y) into the facing direction: heading 90
// degrees faces north (+y), 180 east (+x), 270 south (-y) and 0 west (-x). The
// identity rotation faces north.
//
// The headings' sines, cosines and arctangents come from the C library by default, so
// their last bits follow the platform's C library. Built with BRINDLECOT_PORTABLE_MATH
// (brindlecot::portable_math is then true) they come from the library's own correctly
// rounded functions and are the same on every platform.

#include <brindlecot/config.hpp>
#include <brindlecot/float_evaluation.hpp>

#include <brindlecot/math/rounded_product.hpp>

#include <bit>
#include <iosfwd>
#include <optional>

namespace brindlecot::math {

// A point or direction. In world positions x grows eastwards, y northwards, z upwards.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Exact comparison of the three floats.
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

namespace detail {

// Component-wise helpers for the inline geometry; each product is rounded on its own
// before it is added, and the sums go in the order written.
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

}  // namespace detail

// Degrees per radian, 180/pi rounded to single precision (57.29578).
inline constexpr float radians_to_degrees = std::bit_cast<float>(0x42652EE1u);
// Radians per degree, pi/180 rounded to single precision (0.017453292).
inline constexpr float degrees_to_radians = std::bit_cast<float>(0x3C8EFA35u);

// A rotation; the default is the identity (1, 0, 0, 0).
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // The rotation about +z that faces `heading` (radians). Computed in degrees:
    // yaw = 450 - heading * radians_to_degrees, half = yaw * degrees_to_radians * 0.5,
    // (w, z) = (cos half, sin half) from one sincosf. The result is canonical: when the
    // cosine is negative both w and z are negated (the same rotation), so w >= 0
    // unless it is NaN. Headings that differ by whole turns give the same rotation up
    // to rounding.
    [[nodiscard]] static Quaternion from_heading(float heading) noexcept;

    // The heading this rotation faces, in [0, 2*pi): the compass direction of the
    // rotated north axis (+y) seen from above. The yaw is
    //   atan2((w + w) * z - (x + x) * y, 1 - ((x + x) * x + (z + z) * z)),
    // the first angle of a yaw (about z), pitch (about x), roll (about y)
    // decomposition; for a rotation about +z only (x = y = +0) it reduces bit for bit
    // to atan2((w + w) * z, 1 - (z + z) * z). Then d = 450 - yaw * radians_to_degrees,
    // reduced by fmodf into [0, 360), times degrees_to_radians. A rotation and its
    // negation read the same, so no canonical form is needed here. The identity and
    // the all-zero quaternion read pi/2; NaN components give NaN. A rotation that
    // turns north straight up or down has no compass direction, and what it reads
    // then depends on rounding.
    [[nodiscard]] float to_heading() const noexcept;

    // Exact comparison of the four floats.
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

// A solid triangle. Its winding follows a, b, c: counter-clockwise seen from above
// (+z) makes a floor whose plane normal points up.
struct Triangle {
    Vector3 a{};
    Vector3 b{};
    Vector3 c{};

    // The point of the solid triangle nearest to p, by the Voronoi region of p: the
    // regions of a, b, ab, c, ac and bc are tested in that order with inclusive
    // comparisons, so a point on a region boundary goes to the earlier region (a
    // vertex wins over its edges, an edge over the face); otherwise p projects onto
    // the face. A vertex comes back exactly as stored. Each product and sum is rounded
    // on its own, with no epsilon: a NaN coordinate fails every test and yields NaN
    // coordinates. An infinite coordinate of p mostly does the same, through a product
    // 0 * inf or a difference inf - inf, but where every test it reaches sees only
    // infinities of one sign it can select a vertex: (+inf, 0, 0) gives (1, 1, 0) on
    // the triangle (0, 0, 0), (1, 1, 0), (1, -1, 0). Degenerate triangles are not
    // guarded: all-equal vertices give a; collinear distinct vertices give the nearest
    // point of their segment; a == b with c apart gives NaN for points beyond a
    // towards c.
    [[nodiscard]] Vector3 closest_point(const Vector3& p) const noexcept;

    // Whether (x, y) lies in the triangle seen from above; points on an edge or a
    // vertex count as inside, and either winding works. A triangle that has no area
    // seen from above (a vertical wall, collinear or coincident vertices) contains
    // exactly the points of the segment or the single point it covers seen from
    // above. NaN contains nothing and is contained by nothing.
    [[nodiscard]] bool contains_xy(float x, float y) const noexcept;

    // The height above (x, y) of the plane through the triangle, measured from vertex
    // a (so that it stays precise far from the origin); (x, y) may lie outside the
    // triangle. None when `plane_from_triangle` gives none, and for a wall: a unit
    // normal whose z component is at most 1e-6 in magnitude.
    [[nodiscard]] std::optional<float> z_at_xy(float x, float y) const noexcept;

    friend constexpr bool operator==(const Triangle&, const Triangle&) = default;
};

inline Vector3 Triangle::closest_point(const Vector3& p) const noexcept {
    using detail::along;
    using detail::difference;
    using detail::dot;
    const Vector3 ab = difference(b, a);
    const Vector3 ac = difference(c, a);
    const Vector3 ap = difference(p, a);
    const float d1 = dot(ab, ap);
    const float d2 = dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) {
        return a;
    }

    const Vector3 bp = difference(p, b);
    const float d3 = dot(ab, bp);
    const float d4 = dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) {
        return b;
    }

    const float vc = rounded_product(d1, d4) - rounded_product(d3, d2);
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
        return along(a, ab, d1 / (d1 - d3));
    }

    const Vector3 cp = difference(p, c);
    const float d5 = dot(ab, cp);
    const float d6 = dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) {
        return c;
    }

    const float vb = rounded_product(d5, d2) - rounded_product(d1, d6);
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
        return along(a, ac, d2 / (d2 - d6));
    }

    const float va = rounded_product(d3, d6) - rounded_product(d5, d4);
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f) {
        return along(b, difference(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }

    const float denom = 1.0f / ((va + vb) + vc);
    return along(along(a, ab, rounded_product(vb, denom)), ac, rounded_product(vc, denom));
}

// The points p with dot(normal, p) + d == 0; `normal` has unit length.
struct Plane {
    Vector3 normal{};
    float d = 0.0f;

    friend constexpr bool operator==(const Plane&, const Plane&) = default;
};

// The plane through the triangle's vertices, its normal along (b - a) x (c - a):
// up for a counter-clockwise floor. None for a degenerate triangle: one whose doubled
// area |(b - a) x (c - a)| is at most 1e-6 times the square of its longest edge,
// that is whose height is below about a millionth of that edge, at any scale.
// Coincident and collinear vertices are degenerate, and so is any NaN vertex.
// Vertices must lie within about 1e9 of each other (the squared doubled area has to
// stay finite).
[[nodiscard]] std::optional<Plane> plane_from_triangle(const Triangle& triangle) noexcept;

// Debug text such as `Vector3 { x: 1.5, y: -2, z: 0 }`: each float in the shortest
// form that reads back to the same value. Independent of the stream's width, fill,
// precision, flags and locale.
std::ostream& operator<<(std::ostream& os, const Vector3& v);
// Debug text such as `Quaternion { w: 1, x: 0, y: 0, z: 0 }`.
std::ostream& operator<<(std::ostream& os, const Quaternion& q);
// Debug text `Triangle { a: Vector3 { ... }, b: ..., c: ... }`.
std::ostream& operator<<(std::ostream& os, const Triangle& t);
// Debug text `Plane { normal: Vector3 { ... }, d: 0 }`.
std::ostream& operator<<(std::ostream& os, const Plane& plane);

}  // namespace brindlecot::math

// Closest point on a whole mesh of triangles.
#include <brindlecot/math/mesh.hpp>
