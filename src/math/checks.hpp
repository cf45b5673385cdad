// SPDX-License-Identifier: MIT
#pragma once
// The self-check program's checks of the math module.

#include <brindlecot/math.hpp>
#include <brindlecot_runner/assertions.hpp>
#include <brindlecot_runner/check.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace brindlecot::math::tests {

using runner::fixed;
using runner::near;

// Rounded float results are compared within a tolerance: this one serves coordinates, normals and
// heights, the next one headings in degrees.
inline constexpr float point_tolerance = 1e-3f;
inline constexpr float degree_tolerance = 1e-4f;

// The floor (0, 0, 0), (2, 0, 0), (0, 2, 0), counter-clockwise seen from above.
inline constexpr Triangle right_floor{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};

// A heading in radians as degrees in [0, 360).
[[nodiscard]] inline float in_degrees(float heading) {
    // fmod keeps the sign of its dividend, so a full turn is added first: -90 becomes 270, while
    // 90 becomes 450 and then 90 again. This holds for headings from -360 degrees up.
    return std::fmod(heading * radians_to_degrees + 360.0f, 360.0f);
}

// The corner order fixes the side the normal points to: (2, 0, 0) x (0, 2, 0) = (0, 0, 4), which
// is up, and has length 1 once scaled.
BRINDLECOT_CHECK(plane_from_triangle_ccw_normal_points_up_for_floor) {
    // The same floor raised to z = 3: normal (0, 0, 1), and 0*x + 0*y + 1*z + d = 0 at z = 3.
    const Triangle raised{{0.0f, 0.0f, 3.0f}, {2.0f, 0.0f, 3.0f}, {0.0f, 2.0f, 3.0f}};
    for (const Triangle& floor : {right_floor, raised}) {
        const std::optional<Plane> plane = plane_from_triangle(floor);
        BC_ASSERT(plane.has_value());
        BC_ASSERT(near(plane->normal.x, 0.0f, point_tolerance));
        BC_ASSERT(near(plane->normal.y, 0.0f, point_tolerance));
        BC_ASSERT(near(plane->normal.z, 1.0f, point_tolerance));
        // For an upward unit normal, d is minus the height: 0 for the first floor, -3 for the
        // raised one. Only the raised floor can show a wrong sign.
        BC_ASSERT(near(plane->d, -floor.a.z, point_tolerance));
    }
}

BRINDLECOT_CHECK(plane_from_triangle_degenerate_returns_none) {
    const Vector3 p{1.0f, 2.0f, 3.0f};
    BC_ASSERT_EQ(plane_from_triangle({p, p, p}), std::optional<Plane>{});
    // These corners are all different, so comparing corners would not find the fault in the
    // triangle; the edges (1, 1, 1) and (3, 3, 3) are parallel, and their cross product is zero.
    const Triangle collinear{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {3.0f, 3.0f, 3.0f}};
    BC_ASSERT_EQ(plane_from_triangle(collinear), std::optional<Plane>{});
}

// Tests reading and making a heading separately, against fixed directions. An offset or a flipped
// sign shared by to_heading and from_heading would cancel out in the round trip of the next check.
BRINDLECOT_CHECK(test_cardinal_directions) {
    struct Cardinal {
        const char* name;
        float east, north;    // the facing direction
        Quaternion rotation;  // a rotation about +z that turns north (+y) that way
        float heading_degrees;
    };
    const float half = std::numbers::sqrt2_v<float> / 2.0f;
    // Headings grow clockwise from west. A turn of t degrees about +z reads 90 - t: east is a turn
    // of -90 and reads 180, south is a turn of 180 and reads -90, which is 270.
    const std::array<Cardinal, 4> cardinals{{
        {"north", 0.0f, 1.0f, {1.0f, 0.0f, 0.0f, 0.0f}, 90.0f},
        {"east", 1.0f, 0.0f, {half, 0.0f, 0.0f, -half}, 180.0f},
        {"south", 0.0f, -1.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 270.0f},
        {"west", -1.0f, 0.0f, {half, 0.0f, 0.0f, half}, 0.0f},
    }};
    for (const Cardinal& c : cardinals) {
        const float read = in_degrees(c.rotation.to_heading());
        BC_ASSERT(near(read, c.heading_degrees, degree_tolerance), c.name, " reads ", read, " deg");
        // The made rotation turns north (0, 1) into (-2wz, 1 - 2z^2).
        const Quaternion made = Quaternion::from_heading(c.heading_degrees * degrees_to_radians);
        // For east, w = 0.7071 and z = -0.7071 give 1.4142 * 0.7071 = 1 here and 1 - 1 = 0 for
        // north. Comparing directions instead of components accepts both q and -q, which are the
        // same rotation.
        const float east = -(made.w + made.w) * made.z;
        const float north = 1.0f - (made.z + made.z) * made.z;
        BC_ASSERT(near(east, c.east, point_tolerance) && near(north, c.north, point_tolerance),
                  c.name, " is made facing (", east, ", ", north, ")");
    }
}

BRINDLECOT_CHECK(test_heading_roundtrip) {
    // Steps of 45 degrees cover the middle of each quadrant and the borders between them.
    for (const float h : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f}) {
        const float heading = h * degrees_to_radians;
        const float back = Quaternion::from_heading(heading).to_heading() * radians_to_degrees;
        // Brings a negative reading into range, so that 270 passes even when it comes back as -90.
        const float result = std::fmod(back + 360.0f, 360.0f);
        BC_ASSERT(near(result, h, degree_tolerance), "Failed at ", h, " deg: got ", result, " deg");
    }
}

// No tolerance is given here, unlike in the other heading checks: the result has to equal the
// float value of pi / 2.
BRINDLECOT_CHECK(test_to_heading_default) {
    // The identity faces north: pi/2.
    BC_ASSERT_EQ(Quaternion{}.to_heading(), std::numbers::pi_v<float> / 2.0f);
}

// A NaN in w, in z or in both must come out as NaN. Comparisons with NaN are false, so a clamp or
// range test inside to_heading could turn it into an ordinary number.
BRINDLECOT_CHECK(test_to_heading_nan_input) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    BC_ASSERT(std::isnan(Quaternion{nan, 0.0f, 0.0f, nan}.to_heading()));
    BC_ASSERT(std::isnan(Quaternion{1.0f, 0.0f, 0.0f, nan}.to_heading()));
    BC_ASSERT(std::isnan(Quaternion{nan, 0.0f, 0.0f, 0.5f}.to_heading()));
}

BRINDLECOT_CHECK(triangle_closest_point_inside_projects_to_plane) {
    // The point hovers 5 above the inside of the floor (0.5 + 0.5 is less than 2), so x and y must
    // stay and only z may change.
    const Vector3 q = right_floor.closest_point({0.5f, 0.5f, 5.0f});
    BC_ASSERT(near(q.x, 0.5f, point_tolerance));
    BC_ASSERT(near(q.y, 0.5f, point_tolerance));
    BC_ASSERT(near(std::fabs(q.z), 0.0f, point_tolerance), "closest_point z should be 0, got ",
              fixed(q.z, 4));
}

BRINDLECOT_CHECK(triangle_closest_point_outside_clamps_to_edge_or_vertex) {
    // This point lies beyond corner a in both x and y, and the next one beyond corner b along the
    // edge from a, so the nearest points are the corners themselves.
    const Vector3 at_a = right_floor.closest_point({-5.0f, -5.0f, 0.0f});
    BC_ASSERT(near(at_a.x, 0.0f, point_tolerance));
    BC_ASSERT(near(at_a.y, 0.0f, point_tolerance));
    const Vector3 at_b = right_floor.closest_point({10.0f, 0.0f, 0.0f});
    BC_ASSERT(near(at_b.x, 2.0f, point_tolerance));
    BC_ASSERT(near(at_b.y, 0.0f, point_tolerance));
    // (2, 2) lies beyond the edge x + y = 2. The shortest way back is along (-1, -1) and meets the
    // edge at (1, 1), between its ends, so neither corner is the answer.
    const Vector3 on_bc = right_floor.closest_point({2.0f, 2.0f, 0.0f});
    BC_ASSERT(near(on_bc.x, 1.0f, point_tolerance) && near(on_bc.y, 1.0f, point_tolerance),
              "expected hypotenuse midpoint (1, 1); got (", fixed(on_bc.x, 3), ", ",
              fixed(on_bc.y, 3), ")");
}

BRINDLECOT_CHECK(triangle_contains_xy_inside_and_outside) {
    BC_ASSERT(right_floor.contains_xy(0.5f, 0.5f));
    // (1.5, 1.5) is within the square around the floor but past its long edge, as 1.5 + 1.5 is
    // more than 2; a test of the bounding box alone would accept it.
    BC_ASSERT(!right_floor.contains_xy(1.5f, 1.5f));
    BC_ASSERT(!right_floor.contains_xy(-0.1f, 0.5f));
}

BRINDLECOT_CHECK(triangle_z_at_xy_interpolates_sloped_floor) {
    // The plane z = x / 2 + y.
    const Triangle slope{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 2.0f}};
    // The expected height is 1 / 2 + 0.5 = 1. The slopes in x and y differ, so mixing them up
    // would show as 1 + 0.25 = 1.25.
    const std::optional<float> z = slope.z_at_xy(1.0f, 0.5f);
    BC_ASSERT(z.has_value());
    BC_ASSERT(near(*z, 1.0f, point_tolerance), "z at (1, 0.5) was ", *z);
}

BRINDLECOT_CHECK(triangle_z_at_xy_returns_none_for_vertical_wall) {
    // The wall stands in the plane y = 0, so seen from above it is a line without area. Over (1,
    // 0) it spans the heights 0 to 1, and no single z could be returned.
    const Triangle wall{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    BC_ASSERT_EQ(wall.z_at_xy(1.0f, 0.0f), std::optional<float>{});
}

// A check joins the self-check program's table through its row here. The rows must stay in byte
// order of their names: the static_assert on the joined table refuses names out of order or used
// twice.
inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::tests::", plane_from_triangle_ccw_normal_points_up_for_floor),
    BRINDLECOT_CHECK_ROW("math::tests::", plane_from_triangle_degenerate_returns_none),
    BRINDLECOT_CHECK_ROW("math::tests::", test_cardinal_directions),
    BRINDLECOT_CHECK_ROW("math::tests::", test_heading_roundtrip),
    BRINDLECOT_CHECK_ROW("math::tests::", test_to_heading_default),
    BRINDLECOT_CHECK_ROW("math::tests::", test_to_heading_nan_input),
    BRINDLECOT_CHECK_ROW("math::tests::", triangle_closest_point_inside_projects_to_plane),
    BRINDLECOT_CHECK_ROW("math::tests::", triangle_closest_point_outside_clamps_to_edge_or_vertex),
    BRINDLECOT_CHECK_ROW("math::tests::", triangle_contains_xy_inside_and_outside),
    BRINDLECOT_CHECK_ROW("math::tests::", triangle_z_at_xy_interpolates_sloped_floor),
    BRINDLECOT_CHECK_ROW("math::tests::", triangle_z_at_xy_returns_none_for_vertical_wall),
};

}  // namespace brindlecot::math::tests
