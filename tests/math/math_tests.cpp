// SPDX-License-Identifier: MIT
// Further tests of the math module: the heading conversions at their edges, the
// reading of tilted rotations, every Voronoi region of the closest-point query, and
// the plane, containment and height queries on degenerate and scaled triangles.

#include "bits.hpp"
#include "math/heading.hpp"  // the C library's atan2f or the portable one
#include "special_floats.hpp"
#include "test_main.hpp"
#include "xorshift.hpp"

#include <brindlecot/math.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>

namespace brindlecot::math::further_tests {
namespace {

using runner::debug_text;
using runner::near;
using test_support::all_nan;
using test_support::same_bits;

using test_support::inf;
using test_support::nan;
constexpr float pi = std::numbers::pi_v<float>;
// The sine and cosine of 45 degrees, about 0.7071068. A quarter turn about z has this half angle,
// so its w and z are both this value up to sign.
constexpr float half_sqrt2 = std::numbers::sqrt2_v<float> / 2.0f;

// The distance between two headings in degrees, around the circle.
float degrees_apart(float heading, float other) {
    // Meant for headings at most one turn apart. The shorter way round is either d or what is left
    // of the circle: 350 and 10 degrees differ by 340, so the result is 20, and a heading that
    // comes back exactly one turn away counts as 0 apart.
    const float d = std::fabs(heading - other) * radians_to_degrees;
    return std::fmin(d, 360.0f - d);
}

// --- vector arithmetic --------------------------------------------------------------

// The operations in constant expressions, where every operation rounds on its own.
static_assert(Vector3{1, 2, 3} + Vector3{0.5f, -2, 1} == Vector3{1.5f, 0, 4});
static_assert(Vector3{1, 2, 3} - Vector3{1, 2, 3} == Vector3{0, 0, 0});
static_assert(-Vector3{1, 0, -2} == Vector3{-1, -0.0f, 2});
static_assert(Vector3{1, 2, 3} * 2.0f == 2.0f * Vector3{1, 2, 3});
static_assert(Vector3{1, 2, 3} / 2.0f == Vector3{0.5f, 1, 1.5f});
// A lambda lets the compound assignments change a local inside a constant expression. The values
// go from (1, 2, 3) to (2, 3, 4), (2, 2, 2), (6, 6, 6) and (3, 3, 3), all exact in binary, so
// plain equality is enough.
static_assert([] {
    Vector3 v{1, 2, 3};
    v += Vector3{1, 1, 1};
    v -= Vector3{0, 1, 2};
    v *= 3.0f;
    v /= 2.0f;
    return v;
}() == Vector3{3, 3, 3});
// 4 + 10 + 18 = 32.
static_assert(dot(Vector3{1, 2, 3}, Vector3{4, 5, 6}) == 32.0f);
// x cross y gives +z, the right-handed convention. The upward normals and the counter-clockwise
// winding tested further down go with this sign.
static_assert(cross(Vector3{1, 0, 0}, Vector3{0, 1, 0}) == Vector3{0, 0, 1});
static_assert(length_squared(Vector3{2, 3, 6}) == 49.0f);

// Each operation against the plain expression written out here (this file is built
// without contraction, so each of its products and sums rounds on its own): special
// values, then random bit patterns, which reach every exponent, NaN and the infinities.
BRINDLECOT_CHECK(vector_arithmetic_gives_the_bits_of_the_plain_expressions) {
    // 191.99998f is the float just below 192. 3e38f becomes infinite when doubled, and 1e-45f
    // rounds to the least subnormal, so overflow and underflow are met before the random values
    // start.
    constexpr std::array special{0.0f,    -0.0f, 1.0f,   -1.5f, 191.99998f, 192.0f,
                                 -1e-30f, 3e38f, 1e-45f, inf,   -inf,       nan};
    // The generator is shared by all the draws. An index past the special values takes the next
    // number, so the same index gives a different float at each call, and the values must be
    // stored in u, v and s before they are used twice.
    test_support::Xorshift32 random;
    const auto any_float = [&](std::size_t i) {
        return i < special.size() ? special[i] : std::bit_cast<float>(random.next());
    };
    // The offsets and divisors pair the special values with one another in different positions. At
    // i = 0, u is (0, -0, 192), v is (3e38, 0, 0) and s is -1.5. The remainder by 20000 brings the
    // special values back in the last few rounds.
    for (std::size_t i = 0; i < 20000; ++i) {
        // Braced initialisers are evaluated from left to right, so the three draws fall to x, y
        // and z in the same order with every compiler. Arguments in a function call would not have
        // a fixed order.
        const Vector3 u{any_float(i), any_float((i + 1) % 20000), any_float((i + 5) % 20000)};
        const Vector3 v{any_float((i + 7) % 20000), any_float(i / 3), any_float(i / 7)};
        const float s = any_float((i + 3) % 20000);
        // Generic so that it takes both vectors and single floats. Two NaNs count as equal
        // whatever their bits, because the language does not fix which operand's NaN an operation
        // passes on.
        const auto same = [&](const auto& got, const auto& expected, std::string_view what) {
            BC_ASSERT(test_support::same_bits_or_both_nan(got, expected), what, " of ",
                      debug_text(u), ", ", debug_text(v), ", ", s);
        };
        same(u + v, Vector3{u.x + v.x, u.y + v.y, u.z + v.z}, "u + v");
        same(u - v, Vector3{u.x - v.x, u.y - v.y, u.z - v.z}, "u - v");
        // Stricter than the others: negation only flips the sign bit, so even a NaN has to come
        // out with the same bits.
        BC_ASSERT(same_bits(-u, Vector3{-u.x, -u.y, -u.z}), "-u of ", debug_text(u));
        same(u * s, Vector3{u.x * s, u.y * s, u.z * s}, "u * s");
        same(s * u, Vector3{s * u.x, s * u.y, s * u.z}, "s * u");
        same(u / s, Vector3{u.x / s, u.y / s, u.z / s}, "u / s");
        // The compound assignments, one after the other on one vector.
        Vector3 moved = u;
        // The value returned by the assignment is compared, and moved carries its result into the
        // next line. These four lines therefore depend on their order, and each expected value
        // repeats the steps so far with the binary operators checked above.
        same(moved += v, u + v, "u += v");
        same(moved -= u, (u + v) - u, "-= u");
        same(moved *= s, ((u + v) - u) * s, "*= s");
        same(moved /= s, ((u + v) - u) * s / s, "/= s");
        // The sum runs from left to right, x and y first, then z. Floating-point addition is not
        // associative, so another grouping could change the last bit or overflow at a different
        // point.
        same(dot(u, v), u.x * v.x + u.y * v.y + u.z * v.z, "dot");
        same(cross(u, v),
             Vector3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}, "cross");
        same(length_squared(u), u.x * u.x + u.y * u.y + u.z * u.z, "length_squared");
        // IEEE square root is correctly rounded, so it can be compared to the bit. A component of
        // 3e38 squares to infinity and the expected length is then infinite, although the true
        // length would fit in a float; a version that scales its input first would fail here.
        same(length(u), std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), "length");
    }
}

// --- headings -------------------------------------------------------------------

BRINDLECOT_CHECK(conversion_constants_have_their_bits) {
    // These are 180/pi and pi/180 in single precision, about 57.29578 and 0.01745329. Headings
    // that are compared to the bit below are multiplied by them, so a change in the last place
    // here can show up there too.
    BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(radians_to_degrees), std::uint32_t{0x42652EE1});
    BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(degrees_to_radians), std::uint32_t{0x3C8EFA35});
}

// A heading in radians and the w and z it must produce. The yaw is 450 degrees minus the heading;
// w and z are the cosine and sine of half of it, and both change sign when w would be negative.
struct MadeCase {
    std::string_view what;
    float heading;
    float w, z;  // expected within 1e-6
};

// For 180 degrees the yaw is 270 and the half angle 135: (-0.707, 0.707), which becomes (0.707,
// -0.707). For 270 degrees the half angle is 90, where the cosine is zero but for rounding; pi/2
// in single precision lies just above the true value, which makes the cosine slightly negative and
// explains z = -1 in place of +1.
constexpr std::array<MadeCase, 6> made_cases{{
    // Yaw 360, half-angle pi: (-1, 0) before canonical form.
    {"90 deg", pi / 2.0f, 1.0f, 0.0f},
    // Yaw 450, half-angle 225 deg: (-sqrt 1/2, -sqrt 1/2) before canonical form.
    {"0 deg", 0.0f, half_sqrt2, half_sqrt2},
    {"180 deg", pi, half_sqrt2, -half_sqrt2},
    {"270 deg", 3.0f * pi / 2.0f, 0.0f, -1.0f},
    {"450 deg, one turn past 90", 5.0f * pi / 2.0f, 1.0f, 0.0f},
    {"-90 deg, the same as 270", -pi / 2.0f, 0.0f, -1.0f},
}};

BRINDLECOT_CHECK(from_heading_makes_canonical_rotations_about_z) {
    for (const MadeCase& c : made_cases) {
        const Quaternion q = Quaternion::from_heading(c.heading);
        BC_ASSERT(near(q.w, c.w, 1e-6f) && near(q.z, c.z, 1e-6f), c.what, ": got ", debug_text(q));
        // Comparing bits also rejects -0, which is what negating a zero x or y on the way to
        // canonical form would leave.
        BC_ASSERT(same_bits(q.x, 0.0f) && same_bits(q.y, 0.0f), c.what,
                  ": not about +z: ", debug_text(q));
    }
    // Whatever the heading, w >= 0.
    for (float heading = -20.0f; heading < 20.0f; heading += 0.37f) {
        // From -20 to 20 radians is a little over three turns each way, so half angles in all four
        // quadrants come up, with both signs of the cosine before canonical form.
        const Quaternion q = Quaternion::from_heading(heading);
        BC_ASSERT(q.w >= 0.0f, "w < 0 at ", heading, ": ", debug_text(q));
    }
    // A NaN heading needs its own check, since w >= 0 is false for NaN. It must show in the result
    // and not turn into some valid rotation.
    BC_ASSERT(std::isnan(Quaternion::from_heading(nan).w));
}

// The expected heading is 450 degrees minus the yaw, less whole turns. The case named east has w =
// 0.707 and z = -0.707, a yaw of -90, which gives 540, then 180 degrees, or pi.
struct ReadCase {
    std::string_view what;
    Quaternion rotation;
    float heading;  // radians, expected to the bit
};

// pi/2 in single precision is also 90 * degrees_to_radians rounded.
const std::array<ReadCase, 6> read_cases{{
    {"identity", {}, pi / 2.0f},
    {"all zero", {0.0f, 0.0f, 0.0f, 0.0f}, pi / 2.0f},
    {"yaw 180, w = +0", {0.0f, 0.0f, 0.0f, 1.0f}, 3.0f * pi / 2.0f},
    {"its negation", {-0.0f, 0.0f, 0.0f, -1.0f}, 3.0f * pi / 2.0f},
    {"east", {half_sqrt2, 0.0f, 0.0f, -half_sqrt2}, pi},
    {"east negated, not canonical", {-half_sqrt2, 0.0f, 0.0f, half_sqrt2}, pi},
}};

// A quaternion and its negation are the same rotation and must read alike, canonical or not: the
// products of two components keep their sign when both are negated. The all-zero quaternion reads
// like the identity, because atan2(0, 1) is 0 and the yaw is then 0.
BRINDLECOT_CHECK(to_heading_reads_rotations_about_z) {
    for (const ReadCase& c : read_cases) {
        const float got = c.rotation.to_heading();
        BC_ASSERT(same_bits(got, c.heading), c.what, ": got ", got, ", expected ", c.heading);
    }
}

// The formula for rotations about +z only, step by step.
float heading_about_z(float w, float z) {
    // With w and z the cosine and sine of half the yaw, 2wz is the sine of the yaw and 1 - 2z*z
    // its cosine. The doubling is written as a sum and the grouping is kept, since the result is
    // compared to the bit, and the library's own heading_atan2 is called for the same reason.
    const float yaw = detail::heading_atan2((w + w) * z, 1.0f - (z + z) * z);
    // The yaw is between -180 and 180 degrees, so this lies between 270 and 630, and the remainder
    // takes off one turn where it is 360 or more. A yaw of 30 gives 420 and then 60.
    float d = 450.0f - yaw * radians_to_degrees;
    d = std::fmod(d, 360.0f);
    if (d < 0.0f) {
        d = d + 360.0f;
    }
    return d * degrees_to_radians;
}

BRINDLECOT_CHECK(to_heading_with_x_and_y_zero_is_the_formula_about_z) {
    // Signed zeros included: the sign of a zero numerator decides atan2 when the
    // denominator is negative.
    const std::array<float, 11> values{0.0f,       -0.0f,  1.0f, -1.0f,   0.3f,  -0.8f,
                                       half_sqrt2, 0.999f, 2.5f, -1e-20f, 1e-30f};
    // All 121 pairs are tried, many of them not of unit length, so this compares arithmetic and
    // not just valid rotations. With w = 0 and z = 2.5 the denominator is 1 - 12.5 = -11.5; atan2
    // gives pi for a numerator of +0 and -pi for -0, and both lead to 270 degrees.
    for (const float w : values) {
        for (const float z : values) {
            const float got = Quaternion{w, 0.0f, 0.0f, z}.to_heading();
            const float expected = heading_about_z(w, z);
            BC_ASSERT(same_bits(got, expected), "(", w, ", 0, 0, ", z, "): got ", got,
                      ", expected ", expected);
        }
    }
}

BRINDLECOT_CHECK(heading_round_trip_every_degree) {
    // Three full turns, so the headings include negative ones and ones past a turn, which cannot
    // come back as they went in: -90 degrees comes back as 270.
    for (int degree = -360; degree <= 720; ++degree) {
        const float heading = static_cast<float>(degree) * degrees_to_radians;
        const float back = Quaternion::from_heading(heading).to_heading();
        BC_ASSERT(back >= 0.0f && back < 2.0f * pi, degree, " deg reads ", back,
                  ", outside [0, 2 pi)");
        // Compared around the circle, so that -90 against 270 counts as 0 apart. Floats near 360
        // are about 3e-5 apart, so the limit leaves room for only a few roundings in the
        // conversions there and back.
        BC_ASSERT(degrees_apart(back, heading) < 2e-4f, degree, " deg reads ",
                  back * radians_to_degrees, " deg");
    }
}

Quaternion multiply(const Quaternion& p, const Quaternion& q) {
    // The Hamilton product, with components in the order w, x, y, z. It does not commute: the
    // product p q turns a vector by q first and then by p.
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
            p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}

// The rotation by `degrees` about a unit axis.
Quaternion about(float degrees, float ax, float ay, float az) {
    // A rotation quaternion holds the cosine and sine of half its angle. The axis must have length
    // one, otherwise the result is not a unit quaternion and its conjugate no longer undoes the
    // rotation.
    const float half = degrees * degrees_to_radians * 0.5f;
    const float s = std::sin(half);
    return {std::cos(half), ax * s, ay * s, az * s};
}

struct TiltCase {
    float yaw, pitch, roll;  // degrees: about z, then x, then y
};

// The pitches stay strictly between -90 and 90 degrees. Roll about y leaves north where it is, and
// pitch takes it to (0, cos pitch, sin pitch), which still points along +y from above while the
// cosine is positive. A pitch beyond 90 would tip north over and turn the expected heading by half
// a circle.
constexpr std::array<TiltCase, 6> tilt_cases{{
    {30.0f, 40.0f, -25.0f},
    {0.0f, 60.0f, 0.0f},
    {0.0f, 0.0f, 75.0f},
    {-120.0f, -30.0f, 170.0f},
    {200.0f, 80.0f, 45.0f},
    {90.0f, -85.0f, -90.0f},
}};

BRINDLECOT_CHECK(to_heading_of_a_tilted_rotation_is_where_north_turns) {
    for (const TiltCase& c : tilt_cases) {
        // Yaw stands leftmost, so it acts last, on the rotation already rolled and pitched. In
        // another order the heading would not be the yaw's alone.
        const Quaternion q = multiply(multiply(about(c.yaw, 0, 0, 1), about(c.pitch, 1, 0, 0)),
                                      about(c.roll, 0, 1, 0));
        const float got = q.to_heading();
        // The yaw's heading: (450 - yaw) mod 360.
        const float expected = std::fmod(450.0f - c.yaw + 720.0f, 360.0f) * degrees_to_radians;
        // The cases reach a pitch of -85 degrees, where the horizontal part of north has shrunk to
        // cos 85, about 0.087, and rounding errors weigh more in the angle. The limit is wider
        // than the one in the round trip.
        BC_ASSERT(degrees_apart(got, expected) < 1e-3f, "yaw ", c.yaw, ", pitch ", c.pitch,
                  ", roll ", c.roll, ": read ", got * radians_to_degrees, " deg");
        // North (0, 1, 0) rotated as q n q*, seen from above, faces that heading too.
        const Quaternion turned =
            multiply(multiply(q, {0.0f, 0.0f, 1.0f, 0.0f}), {q.w, -q.x, -q.y, -q.z});
        // North turned counter-clockwise by an angle t points along (-sin t, cos t) from above,
        // hence atan2(-x, y). Pitch shortens both parts alike and leaves the angle as it is. This
        // way of finding the heading does not go through to_heading, so it checks the expected
        // value as well.
        const float facing =
            std::fmod(450.0f - std::atan2(-turned.x, turned.y) * radians_to_degrees, 360.0f);
        BC_ASSERT(degrees_apart(got, facing * degrees_to_radians) < 1e-3f, "yaw ", c.yaw,
                  ": north turns to ", facing, " deg, read ", got * radians_to_degrees, " deg");
    }
}

// --- closest point --------------------------------------------------------------

constexpr Triangle floor_abc{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};

// The region names the vertex, edge or face on which the nearest point lies. The expected point is
// compared by bits, so a -0 in place of +0 fails.
struct ClosestCase {
    std::string_view region;
    Vector3 p;
    Vector3 expected;  // to the bit
};

// The numbers are short binary fractions, so the steps come out exact. For (2, 2, 0) and the edge
// from b to c, p - b is (0, 2, 0) and the edge is (-2, 2, 0): the step is 4 / 8 = 0.5, which gives
// (1, 1, 0). For the c case the step is 16 / 8 = 2, past the end, so the answer is c.
constexpr std::array<ClosestCase, 17> closest_cases{{
    {"a", {-5.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {"b", {10.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
    {"c", {-1.0f, 5.0f, 3.0f}, {0.0f, 2.0f, 0.0f}},
    {"ab", {1.0f, -3.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    {"ac", {-3.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    {"bc", {2.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},
    {"face", {0.5f, 0.5f, 5.0f}, {0.5f, 0.5f, 0.0f}},
    {"face, below", {0.25f, 1.25f, -40.0f}, {0.25f, 1.25f, 0.0f}},
    {"straight above a", {0.0f, 0.0f, 7.0f}, {0.0f, 0.0f, 0.0f}},
    {"a itself", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {"b itself", {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
    {"c itself", {0.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}},
    {"on ab", {0.75f, 0.0f, 0.0f}, {0.75f, 0.0f, 0.0f}},
    {"on ac", {0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 0.0f}},
    {"on bc", {0.5f, 1.5f, 0.0f}, {0.5f, 1.5f, 0.0f}},
    {"ab, boundary with b", {2.0f, -1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}},
    {"bc, above its midpoint", {1.0f, 1.0f, 9.0f}, {1.0f, 1.0f, 0.0f}},
}};

BRINDLECOT_CHECK(closest_point_regions) {
    for (const ClosestCase& c : closest_cases) {
        const Vector3 got = floor_abc.closest_point(c.p);
        BC_ASSERT(same_bits(got, c.expected), c.region, ": got ", debug_text(got));
    }
}

// The nearest point of the segment from u to v, in double precision.
std::array<double, 3> nearest_on_segment(const Vector3& u, const Vector3& v, const Vector3& p) {
    // Each first operand is converted to double, which makes the subtraction run in double as
    // well; subtracting the floats first would round too early. The ends u and v must differ, or
    // the division below is 0 by 0.
    const std::array<double, 3> d{double{v.x} - u.x, double{v.y} - u.y, double{v.z} - u.z};
    const double along =
        ((double{p.x} - u.x) * d[0] + (double{p.y} - u.y) * d[1] + (double{p.z} - u.z) * d[2]) /
        (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Steps below 0 or above 1 fall outside the segment, and the nearest point is then one of its
    // ends.
    const double t = std::clamp(along, 0.0, 1.0);
    return {u.x + t * d[0], u.y + t * d[1], u.z + t * d[2]};
}

// The edge name also chooses the ends for the independent check: "ab" and "bc" are recognised, and
// any other name is treated as "ac".
struct EdgeCase {
    std::string_view edge;
    Vector3 p;
    std::array<std::uint32_t, 3> expected;  // the bits of x, y and z
};

// A skewed triangle whose edges have no short binary fractions, so that each way of
// rounding the step along an edge shows in the last bits. The expected bits lie within
// 1e-6 of the exact nearest points (checked below), and are the ones the documented
// order of rounded operations gives on every platform.
constexpr Triangle skewed{{0.3f, -1.7f, 0.25f}, {5.1f, 0.9f, -0.6f}, {-0.8f, 4.3f, 1.9f}};

constexpr std::array<EdgeCase, 5> edge_cases{{
    {"ac", {-3.1f, 1.3f, 0.7f}, {0xBEA37D1A, 0x3FD6CB2A, 0x3F96E883}},
    {"ac", {-1.9f, 0.2f, -2.3f}, {0x3D1037C0, 0xBE82E980, 0x3F25ADFA}},
    {"ac", {-2.6f, 2.9f, 4.1f}, {0xBF39200D, 0x40785EE7, 0x3FE471A3}},
    {"ab", {1.7f, -3.3f, 0.4f}, {0x3F2EBAC9, 0xBFBF13D0, 0x3E3AA218}},
    {"bc", {4.2f, 4.4f, 1.1f}, {0x402C674B, 0x40125800, 0x3ED6D270}},
}};

BRINDLECOT_CHECK(closest_point_on_edges_to_the_bit) {
    for (const EdgeCase& c : edge_cases) {
        const Vector3 got = skewed.closest_point(c.p);
        const Vector3 expected{std::bit_cast<float>(c.expected[0]),
                               std::bit_cast<float>(c.expected[1]),
                               std::bit_cast<float>(c.expected[2])};
        BC_ASSERT(same_bits(got, expected), "on ", c.edge, " from ", debug_text(c.p), ": got ",
                  debug_text(got), ", expected ", debug_text(expected));
        // Picks the ends in the direction of the name: a to b, a to c or b to c.
        const Vector3& u = c.edge == "bc" ? skewed.b : skewed.a;
        const Vector3& v = c.edge == "ab" ? skewed.b : skewed.c;
        const std::array<double, 3> exact = nearest_on_segment(u, v, c.p);
        // This tests the table, not the library: a wrongly entered bit pattern would otherwise
        // only show as a disagreement with no hint of which side is wrong. The limit is a few
        // float steps at these magnitudes.
        BC_ASSERT(std::fabs(expected.x - exact[0]) < 1e-6 &&
                      std::fabs(expected.y - exact[1]) < 1e-6 &&
                      std::fabs(expected.z - exact[2]) < 1e-6,
                  "the expected point on ", c.edge, " is not the nearest");
    }
}

BRINDLECOT_CHECK(closest_point_returns_vertices_as_stored) {
    // Far-apart vertices, where a + (b - a) is not b in single precision, and a -0.0
    // that a + (b - a) * 0 would turn into +0.
    const Triangle t{{1000.1f, 0.7f, -0.0f}, {0.3f, 0.1f, 0.5f}, {500.0f, 800.3f, 0.1f}};
    // This check and the next guard the test itself. If these vertices happened to survive the
    // arithmetic unchanged, the comparisons below would pass even for a version that rebuilds its
    // vertices.
    BC_ASSERT(!same_bits(t.a.x + (t.b.x - t.a.x), t.b.x),
              "the vertices do not show the difference");
    BC_ASSERT(!same_bits(t.a.z + (t.b.z - t.a.z) * 0.0f, t.a.z),
              "the vertices do not show the difference");
    BC_ASSERT(same_bits(t.closest_point({2000.0f, -10.0f, 0.0f}), t.a));
    BC_ASSERT(same_bits(t.closest_point({-100.0f, -50.0f, 0.0f}), t.b));
    BC_ASSERT(same_bits(t.closest_point({500.0f, 2000.0f, 0.0f}), t.c));
    // A point lying on the vertex must also return the stored bits.
    BC_ASSERT(same_bits(t.closest_point(t.b), t.b));
}

BRINDLECOT_CHECK(closest_point_stays_in_the_plane) {
    // A tilted triangle: the face result does not move with the height of p.
    const Triangle t{{0.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 3.0f}, {0.0f, 4.0f, -1.0f}};
    const std::optional<Plane> plane = plane_from_triangle(t);
    BC_ASSERT(plane.has_value());
    for (const float offset : {-50.0f, -1.0f, 0.0f, 2.0f, 1000.0f}) {
        // The point (1, 1, 1) is a/2 + b/4 + c/4, well inside the face, and p is moved off it
        // along the normal. At an offset of 1000 the coordinates are in the hundreds, where floats
        // lie up to about 6e-5 apart, which is why the result is only required to be within 1e-3.
        const Vector3 p{1.0f + plane->normal.x * offset, 1.0f + plane->normal.y * offset,
                        1.0f + plane->normal.z * offset};
        const Vector3 got = t.closest_point(p);
        BC_ASSERT(near(got.x, 1.0f, 1e-3f) && near(got.y, 1.0f, 1e-3f) && near(got.z, 1.0f, 1e-3f),
                  "offset ", offset, ": got ", debug_text(got));
    }
}

BRINDLECOT_CHECK(closest_point_non_finite_points_give_nan) {
    // The first point is infinitely far out on b's side, yet the answer is NaN and not b. All
    // three coordinates must be NaN, even when just one coordinate of p is bad.
    for (const Vector3& p : {Vector3{inf, 0.0f, 0.0f}, Vector3{0.0f, -inf, 0.0f},
                             Vector3{nan, 0.5f, 0.5f}, Vector3{0.5f, 0.5f, nan}}) {
        const Vector3 got = floor_abc.closest_point(p);
        BC_ASSERT(all_nan(got), debug_text(p), " gave ", debug_text(got));
    }
}

BRINDLECOT_CHECK(closest_point_on_unguarded_degenerate_triangles) {
    const Vector3 v{1.0f, 2.0f, 3.0f};
    // With three equal vertices each edge has length zero, so a step along one would be 0 / 0. The
    // vertex must come back with its exact bits, for a point on it as well as for points away from
    // it.
    for (const Vector3& p :
         {Vector3{-4.0f, 0.0f, 9.0f}, Vector3{1.0f, 2.0f, 3.0f}, Vector3{100.0f, 5.0f, 0.0f}}) {
        BC_ASSERT(same_bits(Triangle{v, v, v}.closest_point(p), v), "all equal, p ", debug_text(p));
    }
    // Distinct collinear vertices: the nearest point of the segment they span.
    const Triangle segment{{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
    // The nearest point (2, 0, 0) lies beyond b, which is at x = 1, so it can only come from an
    // edge that reaches c.
    BC_ASSERT(same_bits(segment.closest_point({2.0f, 3.0f, 0.0f}), Vector3{2.0f, 0.0f, 0.0f}));
    BC_ASSERT(same_bits(segment.closest_point({9.0f, -1.0f, 0.0f}), Vector3{4.0f, 0.0f, 0.0f}));
    BC_ASSERT(same_bits(segment.closest_point({-9.0f, 1.0f, 0.0f}), Vector3{0.0f, 0.0f, 0.0f}));
    // a == b with c apart: beyond a towards c the edge step divides 0 by 0.
    const Triangle pinched{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}};
    BC_ASSERT(all_nan(pinched.closest_point({1.0f, 1.0f, 0.0f})));
}

// --- plane ----------------------------------------------------------------------

Triangle scaled(const Triangle& t, float scale) {
    // Scaling about the origin multiplies lengths by the scale and areas by its square. Each
    // coordinate rounds on its own, so the shape is kept up to rounding.
    return {{t.a.x * scale, t.a.y * scale, t.a.z * scale},
            {t.b.x * scale, t.b.y * scale, t.b.z * scale},
            {t.c.x * scale, t.c.y * scale, t.c.z * scale}};
}

struct ShapeCase {
    std::string_view what;
    Triangle shape;  // at scale 1
    bool has_plane;
};

// With base 1 and height 1.1e-6 the doubled area is 1.1e-6, against a threshold of 1e-6. At scale
// 1e4 they become 110 and 100, so the verdict stays the same. A fixed area limit would change its
// answer between scales.
const std::array<ShapeCase, 10> shape_cases{{
    {"right floor", floor_abc, true},
    {"skewed slope", {{0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 1.0f}, {-1.0f, 2.0f, 0.5f}}, true},
    {"thin: height 1e-4 of its length",
     {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 1e-4f, 0.0f}},
     true},
    // The threshold is a doubled area of 1e-6 times the longest edge squared: here a
    // height of 1e-6 times the base.
    {"just above the threshold: height 1.1e-6 of its length",
     {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 1.1e-6f, 0.0f}},
     true},
    {"just below the threshold: height 0.9e-6 of its length",
     {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 0.9e-6f, 0.0f}},
     false},
    {"needle: height 1e-8 of its length",
     {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.5f, 1e-8f, 0.0f}},
     false},
    {"all equal", {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}, false},
    {"collinear", {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {3.0f, 6.0f, 9.0f}}, false},
    {"collinear up to rounding",
     {{0.0f, 0.0f, 0.0f}, {0.1f, 0.2f, 0.3f}, {0.3f, 0.6f, 0.9f}},
     false},
    {"a == b", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 1.0f}}, false},
}};

BRINDLECOT_CHECK(plane_degeneracy_is_the_same_at_every_scale) {
    for (const ShapeCase& c : shape_cases) {
        for (const float scale : {1e-3f, 1.0f, 1e4f}) {
            const Triangle t = scaled(c.shape, scale);
            const std::optional<Plane> plane = plane_from_triangle(t);
            BC_ASSERT_EQ(plane.has_value(), c.has_plane, c.what, " at scale ", scale);
            if (!plane) {
                continue;
            }
            const Vector3& n = plane->normal;
            BC_ASSERT(near(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f), c.what, ": normal ",
                      debug_text(n));
            for (const Vector3& v : {t.a, t.b, t.c}) {
                const float off = n.x * v.x + n.y * v.y + n.z * v.z + plane->d;
                // Rounding errors grow with the coordinates, so the allowed distance grows with
                // the scale: 1e-8 at 1e-3 and 0.1 at 1e4.
                BC_ASSERT(std::fabs(off) <= 1e-5f * scale, c.what, " at scale ", scale,
                          ": vertex off by ", off);
            }
        }
    }
}

BRINDLECOT_CHECK(plane_normal_follows_the_winding) {
    const Triangle clockwise{floor_abc.a, floor_abc.c, floor_abc.b};
    const std::optional<Plane> up = plane_from_triangle(floor_abc);
    const std::optional<Plane> down = plane_from_triangle(clockwise);
    BC_ASSERT_EQ(up, (std::optional<Plane>{Plane{{0.0f, 0.0f, 1.0f}, 0.0f}}));
    // Plain float equality takes -0 for +0, so the sign needs this check. Negating a dot product
    // of +0 would leave -0 in d.
    BC_ASSERT(same_bits(up->d, 0.0f), "a plane through the origin has d = ", up->d);
    BC_ASSERT(down.has_value() && same_bits(down->normal, Vector3{0.0f, 0.0f, -1.0f}),
              debug_text(down));
    // Raised to z = 5 and moved far from the origin: dot(normal, p) + d = 0 there.
    const Triangle raised{
        {30000.0f, 40000.0f, 5.0f}, {30002.0f, 40000.0f, 5.0f}, {30000.0f, 40002.0f, 5.0f}};
    // The edges are exactly 2 long even this far out, so the normal is exact, and d is minus the
    // height, -5, with nothing left over from the large x and y.
    BC_ASSERT_EQ(plane_from_triangle(raised),
                 (std::optional<Plane>{Plane{{0.0f, 0.0f, 1.0f}, -5.0f}}));
    // A NaN vertex gives no plane at all, not a plane with NaN in it.
    BC_ASSERT_EQ(plane_from_triangle({{nan, 0.0f, 0.0f}, floor_abc.b, floor_abc.c}),
                 std::optional<Plane>{});
}

// --- seen from above ------------------------------------------------------------

struct ContainsCase {
    std::string_view what;
    float x, y;
    // The border belongs to the triangle: vertices and points on an edge count as inside.
    bool inside;
};

// There is no tolerance at the border. 1.0000001f is the next float above 1, and one such step
// past bc is already outside. The point (3, 0) has a zero cross product with ab, so it has to be
// turned down by the other edges or by its position along ab.
constexpr std::array<ContainsCase, 13> contains_cases{{
    {"inside", 0.5f, 0.5f, true},
    {"vertex a", 0.0f, 0.0f, true},
    {"vertex b", 2.0f, 0.0f, true},
    {"vertex c", 0.0f, 2.0f, true},
    {"on ab", 1.0f, 0.0f, true},
    {"on ac", 0.0f, 0.5f, true},
    {"on bc", 1.5f, 0.5f, true},
    {"just past bc", 1.0f, 1.0000001f, false},
    {"just below ab", 1.0f, -1e-7f, false},
    {"on ab's line past b", 3.0f, 0.0f, false},
    {"outside", 1.5f, 1.5f, false},
    {"NaN", nan, 0.5f, false},
    {"infinite", inf, 0.0f, false},
}};

BRINDLECOT_CHECK(contains_xy_edges_and_both_windings) {
    // The height of the vertices does not matter from above.
    const Triangle ccw{{0.0f, 0.0f, 3.0f}, {2.0f, 0.0f, -1.0f}, {0.0f, 2.0f, 8.0f}};
    // Swapping b and c reverses the winding and with it the sign of each edge's cross product, so
    // the test cannot rely on one fixed sign.
    const Triangle cw{ccw.a, ccw.c, ccw.b};
    for (const ContainsCase& c : contains_cases) {
        BC_ASSERT_EQ(ccw.contains_xy(c.x, c.y), c.inside, c.what, ", counter-clockwise");
        BC_ASSERT_EQ(cw.contains_xy(c.x, c.y), c.inside, c.what, ", clockwise");
    }
}

BRINDLECOT_CHECK(contains_xy_on_an_edge_line_within_the_bounding_box) {
    // Vertex c lies inside the box of a and b, so the line of edge ac goes on past c
    // within the box: (1.25, 3.75) is on it, beyond c, and outside the triangle.
    const Vector3 a{0.0f, 0.0f, 0.0f};
    const Vector3 b{4.0f, 4.0f, 0.0f};
    const Vector3 c{1.0f, 3.0f, 0.0f};
    struct Point {
        std::string_view what;
        float x, y;
        bool inside;
    };
    // The values are exact in binary, so the cross product with ac is exactly zero for the first
    // point too: 1 * 3.75 - 3 * 1.25 = 0. Checking such a point against the box of the whole
    // triangle would let it in; the extent of the edge itself has to decide.
    const std::array<Point, 3> points{{
        {"on ac's line beyond c", 1.25f, 3.75f, false},
        {"on ac, halfway", 0.5f, 1.5f, true},
        {"c itself", 1.0f, 3.0f, true},
    }};
    // Every labelling of the same three vertices, so that the edge is each of ab, bc and
    // ca in turn, in both windings.
    const std::array<Triangle, 6> labellings{
        {{a, b, c}, {b, c, a}, {c, a, b}, {a, c, b}, {c, b, a}, {b, a, c}}};
    for (const Triangle& t : labellings) {
        for (const Point& p : points) {
            BC_ASSERT_EQ(t.contains_xy(p.x, p.y), p.inside, p.what, " in ", debug_text(t));
        }
    }
}

BRINDLECOT_CHECK(contains_xy_of_triangles_without_area_from_above) {
    // A vertical wall covers the segment from (0, 0) to (2, 0).
    const Triangle wall{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}};
    BC_ASSERT(wall.contains_xy(1.0f, 0.0f));
    BC_ASSERT(wall.contains_xy(2.0f, 0.0f));
    // All vertices have y = 0 from above, so every edge's cross product is zero for this point.
    // Signs alone would accept it; only the extent of the wall rules it out.
    BC_ASSERT(!wall.contains_xy(3.0f, 0.0f));
    BC_ASSERT(!wall.contains_xy(-0.5f, 0.0f));
    BC_ASSERT(!wall.contains_xy(1.0f, 0.25f));
    // Collinear vertices in any order cover the segment between the outer two.
    const Triangle line{{1.0f, 1.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, {2.0f, 2.0f, 0.0f}};
    BC_ASSERT(line.contains_xy(1.5f, 1.5f));
    BC_ASSERT(line.contains_xy(3.0f, 3.0f));
    BC_ASSERT(!line.contains_xy(0.5f, 0.5f));
    BC_ASSERT(!line.contains_xy(4.0f, 4.0f));
    BC_ASSERT(!line.contains_xy(2.0f, 1.0f));
    // Coincident vertices cover their one point.
    const Vector3 v{5.0f, -2.0f, 1.0f};
    const Triangle point{v, v, v};
    BC_ASSERT(point.contains_xy(5.0f, -2.0f));
    BC_ASSERT(!point.contains_xy(5.0f, -1.0f));
}

struct HeightCase {
    std::string_view what;
    Triangle t;
    float x, y;
    // Empty means that there is no single height, because the plane is vertical or missing. A NaN
    // here is different: a height is returned, and it is NaN.
    std::optional<float> z;  // within 1e-3
};

// The slope gives 0.25 + 0.5 = 0.75 at (0.5, 0.5) and 2 - 1 = 1 at (4, -1), outside the triangle:
// the height is that of the plane and is not limited to the face. The steep case rises 10000 for
// each unit of y, so 0.005 gives 50.
const std::array<HeightCase, 9> height_cases{{
    {"slope z = x/2 + y",
     {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 2.0f}},
     0.5f,
     0.5f,
     0.75f},
    {"same slope, clockwise",
     {{0.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 2.0f}, {2.0f, 0.0f, 1.0f}},
     0.5f,
     0.5f,
     0.75f},
    {"outside the triangle, on its plane",
     {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 2.0f}},
     4.0f,
     -1.0f,
     1.0f},
    {"flat floor far from the origin",
     {{40000.0f, 30000.0f, 12.5f}, {40010.0f, 30000.0f, 12.5f}, {40000.0f, 30010.0f, 12.5f}},
     40003.5f,
     30002.25f,
     12.5f},
    {"steep but not vertical",
     {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.01f, 100.0f}},
     0.5f,
     0.005f,
     50.0f},
    {"vertical wall",
     {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}},
     1.0f,
     0.0f,
     std::nullopt},
    {"tilted vertical wall",
     {{0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, {3.0f, 4.0f, 7.0f}},
     1.5f,
     2.0f,
     std::nullopt},
    {"degenerate",
     {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}},
     1.0f,
     1.0f,
     std::nullopt},
    {"NaN point", {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 2.0f}}, nan, 0.0f, nan},
}};

BRINDLECOT_CHECK(z_at_xy_heights_and_walls) {
    for (const HeightCase& c : height_cases) {
        const std::optional<float> z = c.t.z_at_xy(c.x, c.y);
        // This comes first because the branches below read c.z after testing z alone, which relies
        // on both being present or both empty.
        BC_ASSERT_EQ(z.has_value(), c.z.has_value(), c.what);
        // NaN needs its own branch, since no comparison within a tolerance can hold for it.
        if (z && std::isnan(*c.z)) {
            BC_ASSERT(std::isnan(*z), c.what, ": got ", *z);
        } else if (z) {
            BC_ASSERT(near(*z, *c.z, 1e-3f), c.what, ": got ", *z);
        }
    }
    // At a vertex the height is the vertex's own, to the bit.
    const Triangle t{{1000.1f, 0.7f, 0.3f}, {0.3f, 0.1f, -0.2f}, {500.0f, 800.3f, 0.1f}};
    BC_ASSERT_EQ(t.z_at_xy(t.a.x, t.a.y), std::optional<float>{t.a.z});
}

BRINDLECOT_CHECK(debug_texts_of_triangles_and_planes) {
    // The text must match exactly, including whole values without a decimal point. Failure
    // messages in the checks above are built with the same function.
    BC_ASSERT_EQ(
        debug_text(floor_abc),
        std::string("Triangle { a: Vector3 { x: 0, y: 0, z: 0 }, b: Vector3 { x: 2, y: 0, z: 0 }, "
                    "c: Vector3 { x: 0, y: 2, z: 0 } }"));
    BC_ASSERT_EQ(debug_text(Plane{{0.0f, 0.0f, -1.0f}, 2.5f}),
                 std::string("Plane { normal: Vector3 { x: 0, y: 0, z: -1 }, d: 2.5 }"));
}

// The test program is given this array, so a new check needs a row here as well as its definition.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::further::",
                         vector_arithmetic_gives_the_bits_of_the_plain_expressions),
    BRINDLECOT_CHECK_ROW("math::further::", conversion_constants_have_their_bits),
    BRINDLECOT_CHECK_ROW("math::further::", from_heading_makes_canonical_rotations_about_z),
    BRINDLECOT_CHECK_ROW("math::further::", to_heading_reads_rotations_about_z),
    BRINDLECOT_CHECK_ROW("math::further::", to_heading_with_x_and_y_zero_is_the_formula_about_z),
    BRINDLECOT_CHECK_ROW("math::further::", heading_round_trip_every_degree),
    BRINDLECOT_CHECK_ROW("math::further::", to_heading_of_a_tilted_rotation_is_where_north_turns),
    BRINDLECOT_CHECK_ROW("math::further::", closest_point_regions),
    BRINDLECOT_CHECK_ROW("math::further::", closest_point_on_edges_to_the_bit),
    BRINDLECOT_CHECK_ROW("math::further::", closest_point_returns_vertices_as_stored),
    BRINDLECOT_CHECK_ROW("math::further::", closest_point_stays_in_the_plane),
    BRINDLECOT_CHECK_ROW("math::further::", closest_point_non_finite_points_give_nan),
    BRINDLECOT_CHECK_ROW("math::further::", closest_point_on_unguarded_degenerate_triangles),
    BRINDLECOT_CHECK_ROW("math::further::", plane_degeneracy_is_the_same_at_every_scale),
    BRINDLECOT_CHECK_ROW("math::further::", plane_normal_follows_the_winding),
    BRINDLECOT_CHECK_ROW("math::further::", contains_xy_edges_and_both_windings),
    BRINDLECOT_CHECK_ROW("math::further::", contains_xy_on_an_edge_line_within_the_bounding_box),
    BRINDLECOT_CHECK_ROW("math::further::", contains_xy_of_triangles_without_area_from_above),
    BRINDLECOT_CHECK_ROW("math::further::", z_at_xy_heights_and_walls),
    BRINDLECOT_CHECK_ROW("math::further::", debug_texts_of_triangles_and_planes),
};

}  // namespace
}  // namespace brindlecot::math::further_tests

// The qualified name works although checks is in an unnamed namespace, because the members of such
// a namespace can be named through the enclosing one within the same source file.
BRINDLECOT_TEST_PROGRAM(brindlecot::math::further_tests::checks)
