// SPDX-License-Identifier: MIT
#include <brindlecot/math/triangle.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace brindlecot::math {
namespace {

// Twice the signed area of (from, to, (x, y)) seen from above: positive when the point
// lies to the left of the edge from -> to.
float edge_side(const Vector3& from, const Vector3& to, float x, float y) noexcept {
    return (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
}

bool between(float v, float p, float q, float r) noexcept {
    return std::fmin(std::fmin(p, q), r) <= v && v <= std::fmax(std::fmax(p, q), r);
}

// Below this doubled area per squared longest edge a triangle has no plane.
constexpr float degenerate_area_ratio = 1e-6f;
// A unit normal with a smaller vertical component belongs to a wall.
constexpr float wall_normal_z = 1e-6f;

// A vertex moved to the segment's start and sheared so that the segment runs along +z:
// x and y across it, z along it (not yet scaled by 1 / d[kz]).
struct Sheared {
    float x;
    float y;
    float z;
};

std::array<float, 3> components(const Vector3& v) noexcept {
    return {v.x, v.y, v.z};
}

// Twice the signed area of (origin, p, q) in the sheared plane, p.x * q.y - p.y * q.x:
// which side of the edge p -> q the segment passes. Each product of two floats is exact in
// double and their difference is rounded once, so the sign is exact: zero only when the
// products are equal. Each edge's value depends on its two vertices alone, and the
// neighbour that shares the edge, taking it the other way, gets its exact negation: the
// two never disagree about which side the segment passes. An exact sign also means that
// a triangle is met only where the segment passes through it as its sheared vertices lie,
// which lets a hierarchy of boxes bound where a hit can be.
double edge_function(const Sheared& p, const Sheared& q) noexcept {
    return static_cast<double>(p.x) * static_cast<double>(q.y) -
           static_cast<double>(p.y) * static_cast<double>(q.x);
}

}  // namespace

// Woop, Benthin and Wald, "Watertight Ray/Triangle Intersection", Journal of Computer
// Graphics Techniques 2(1), 2013: the vertices are moved to the segment's start and
// sheared so that the segment becomes the +z axis; then whether it meets the triangle is
// which side of each edge the origin lies in the xy plane. Each edge's side is computed
// from its two sheared vertices alone, the same in both triangles that share it, so a
// segment through a shared edge or vertex cannot slip between them. The edge functions
// and the blend of t are computed in double, where the paper falls back to double only
// when a float edge function is zero: each sign is then exact, and t is rounded once.
std::optional<float> Triangle::segment_hit(const Vector3& from, const Vector3& to) const noexcept {
    const Vector3 d = to - from;
    if (!(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z))) {
        return std::nullopt;
    }
    const std::array<float, 3> dir = components(d);
    // The dominant axis becomes z (the lowest on ties); x and y follow it cyclically,
    // swapped when the segment runs down that axis, so that the winding is kept.
    std::size_t kz = 0;
    if (std::fabs(dir[1]) > std::fabs(dir[kz])) {
        kz = 1;
    }
    if (std::fabs(dir[2]) > std::fabs(dir[kz])) {
        kz = 2;
    }
    if (dir[kz] == 0.0f) {
        return std::nullopt;
    }
    std::size_t kx = (kz + 1) % 3;
    std::size_t ky = (kx + 1) % 3;
    if (dir[kz] < 0.0f) {
        std::swap(kx, ky);
    }
    const float sx = dir[kx] / dir[kz];
    const float sy = dir[ky] / dir[kz];
    const float sz = 1.0f / dir[kz];

    const auto shear = [&](const Vector3& vertex) {
        const std::array<float, 3> v = components(vertex - from);
        return Sheared{v[kx] - sx * v[kz], v[ky] - sy * v[kz], v[kz]};
    };
    const Sheared sa = shear(a);
    const Sheared sb = shear(b);
    const Sheared sc = shear(c);

    const double u = edge_function(sc, sb);
    const double v = edge_function(sa, sc);
    const double w = edge_function(sb, sa);
    // Inside when on the same side of all three edges, either face (NaN is on no side).
    const bool inside = (u >= 0.0 && v >= 0.0 && w >= 0.0) || (u <= 0.0 && v <= 0.0 && w <= 0.0);
    if (!inside) {
        return std::nullopt;
    }
    // Zero: the segment lies in the triangle's plane, or the triangle has no area. The
    // signs agree, so the sum is zero only when all three are.
    const double det = u + v + w;
    if (det == 0.0) {
        return std::nullopt;
    }
    // The barycentric blend of the scaled z: t times det. With the weights of one sign, t
    // lies between the smallest and the largest scaled z of the vertices.
    const auto scaled = [sz](float z) { return static_cast<double>(sz * z); };
    const double t_det = u * scaled(sa.z) + v * scaled(sb.z) + w * scaled(sc.z);
    if (!(std::isfinite(det) && std::isfinite(t_det))) {
        return std::nullopt;
    }
    // + 0 makes a -0 from the division +0.
    const float t = static_cast<float>(t_det / det) + 0.0f;
    if (!(t >= 0.0f && t <= 1.0f)) {
        return std::nullopt;
    }
    return t;
}

bool Triangle::contains_xy(float x, float y) const noexcept {
    const float e_ab = edge_side(a, b, x, y);
    const float e_bc = edge_side(b, c, x, y);
    const float e_ca = edge_side(c, a, x, y);
    if (e_ab == 0.0f && e_bc == 0.0f && e_ca == 0.0f) {
        // On all three edge lines: the triangle has no area seen from above, and the
        // point lies on the line it spans. Inside when within that segment (a triangle
        // with area only meets all three lines at a vertex, which passes too).
        return between(x, a.x, b.x, c.x) && between(y, a.y, b.y, c.y);
    }
    return (e_ab >= 0.0f && e_bc >= 0.0f && e_ca >= 0.0f) ||
           (e_ab <= 0.0f && e_bc <= 0.0f && e_ca <= 0.0f);
}

std::optional<float> Triangle::z_at_xy(float x, float y) const noexcept {
    const std::optional<Plane> plane = plane_from_triangle(*this);
    if (!plane || !(std::fabs(plane->normal.z) > wall_normal_z)) {
        return std::nullopt;
    }
    const Vector3& n = plane->normal;
    return a.z - (n.x * (x - a.x) + n.y * (y - a.y)) / n.z;
}

std::optional<Plane> plane_from_triangle(const Triangle& t) noexcept {
    const Vector3 ab = t.b - t.a;
    const Vector3 ac = t.c - t.a;
    const Vector3 n = cross(ab, ac);
    const float doubled_area = length(n);
    const Vector3 bc = t.c - t.b;
    const float longest_squared =
        std::fmax(std::fmax(length_squared(ab), length_squared(ac)), length_squared(bc));
    // Negated so that NaN counts as degenerate.
    if (!(doubled_area > degenerate_area_ratio * longest_squared)) {
        return std::nullopt;
    }
    const Vector3 normal = n / doubled_area;
    // Subtracted from +0 so that a plane through the origin has d = +0, not -0.
    return Plane{normal, 0.0f - dot(normal, t.a)};
}

}  // namespace brindlecot::math
