// SPDX-License-Identifier: MIT
#include <brindlecot/math/triangle.hpp>

#include <cmath>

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

}  // namespace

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
