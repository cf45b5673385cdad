// SPDX-License-Identifier: MIT
// Further tests of headings and distances between world positions: the frame the
// differences are taken in, the same-place threshold, the exact heading formula, and
// the landblock distance with its null landblock.

#include "bits.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/position.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>

namespace brindlecot::position::further_tests {
namespace {

using runner::debug_text;
using runner::near;
using test_support::same_bits;

using test_support::nan;
constexpr float pi = std::numbers::pi_v<float>;

struct HeadingCase {
    std::string_view what;
    WorldPosition from, to;
    float heading;  // to the bit
};

constexpr std::uint32_t here = 0xA9B40019;

const std::array<HeadingCase, 16> heading_cases{{
    {"north", {here, {10.0f, 10.0f, 0.0f}}, {here, {10.0f, 20.0f, 0.0f}}, pi / 2.0f},
    {"east", {here, {10.0f, 10.0f, 0.0f}}, {here, {20.0f, 10.0f, 0.0f}}, pi},
    {"south", {here, {10.0f, 10.0f, 0.0f}}, {here, {10.0f, 0.0f, 0.0f}}, 3.0f * pi / 2.0f},
    {"west", {here, {10.0f, 10.0f, 0.0f}}, {here, {0.0f, 10.0f, 0.0f}}, 0.0f},
    {"straight above", {here, {10.0f, 10.0f, 0.0f}}, {here, {10.0f, 10.0f, 5.0f}}, pi / 2.0f},
    {"straight below", {here, {10.0f, 10.0f, 0.0f}}, {here, {10.0f, 10.0f, -5.0f}}, pi / 2.0f},
    {"the same place", {here, {10.0f, 10.0f, 0.0f}}, {here, {10.0f, 10.0f, 0.0f}}, 0.0f},
    // 2^-10 north: squared 2^-20, below 1e-6.
    {"below the threshold",
     {here, {10.0f, 10.0f, 0.0f}},
     {here, {10.0f, 10.0f + 0x1p-10f, 0.0f}},
     0.0f},
    // 2^-9 north: squared 2^-18, above it.
    {"above the threshold",
     {here, {10.0f, 10.0f, 0.0f}},
     {here, {10.0f, 10.0f + 0x1p-9f, 0.0f}},
     pi / 2.0f},
    // 2^-10 east and 2^-10 up: only the height lifts the square above 1e-6.
    {"height counts in the threshold",
     {here, {10.0f, 10.0f, 0.0f}},
     {here, {10.0f + 0x1p-10f, 10.0f, 0x1p-10f}},
     pi},
    // From the origin, so that the differences are exact: dx^2 + 0^2 + (2^-10)^2 rounds
    // to 1e-6 itself (bits 0x358637BD), which is not below it.
    {"exactly the threshold",
     {here, {0.0f, 0.0f, 0.0f}},
     {here, {0x1.c360d2p-13f, 0.0f, 0x1p-10f}},
     pi},
    // The same a step nearer: the square rounds to the float just below 1e-6.
    {"just below the threshold",
     {here, {0.0f, 0.0f, 0.0f}},
     {here, {0x1.c360acp-13f, 0.0f, 0x1p-10f}},
     0.0f},
    // Locally the target is west; globally it is 4 units east, in the next landblock.
    {"across the east edge",
     {0xA9B40039, {190.0f, 10.0f, 0.0f}},
     {0xAAB40001, {2.0f, 10.0f, 0.0f}},
     pi},
    {"from the null landblock",
     {0x00000000, {10.0f, 10.0f, 0.0f}},
     {0x01000000, {10.0f, 10.0f, 0.0f}},
     pi},
    // Equal landblock bytes, different cell parts: compared in global space, no difference.
    {"same landblock, other cell part",
     {0xA9B40019, {10.0f, 10.0f, 0.0f}},
     {0xA9B401AD, {10.0f, 10.0f, 0.0f}},
     0.0f},
    {"indoor, one row north",
     {0x860201AD, {10.0f, 10.0f, 0.0f}},
     {0x860301B0, {10.0f, 10.0f, 0.0f}},
     pi / 2.0f},
}};

BRINDLECOT_CHECK(heading_to_directions_and_frames) {
    for (const HeadingCase& c : heading_cases) {
        const float got = c.from.heading_to(c.to);
        BC_ASSERT(same_bits(got, c.heading), c.what, ": got ", got, ", expected ", c.heading);
    }
}

// The heading of the displacement (dx, dy) in double precision, worked out from its
// meaning rather than its formula: the compass bearing (clockwise from north, +y) turned
// a quarter back, so that west is 0, north pi/2, east pi and south 3 pi/2.
double reference_heading(double dx, double dy) {
    constexpr double turn = 2.0 * std::numbers::pi;
    return std::fmod(std::atan2(dx, dy) + std::numbers::pi / 2.0 + turn, turn);
}

// The angle between two headings, around the circle.
double angle_between(double a, double b) {
    constexpr double turn = 2.0 * std::numbers::pi;
    const double apart = std::fmod(std::fabs(a - b), turn);
    return std::min(apart, turn - apart);
}

// The displacement from p to q, exactly: landblock steps of 192 plus local differences.
std::array<double, 2> exact_displacement(const WorldPosition& p, const WorldPosition& q) {
    const auto steps = [](std::uint8_t to, std::uint8_t from) {
        return (static_cast<double>(to) - static_cast<double>(from)) * 192.0;
    };
    return {steps(landblock_x(q.landblock_id), landblock_x(p.landblock_id)) +
                (static_cast<double>(q.coords.x) - static_cast<double>(p.coords.x)),
            steps(landblock_y(q.landblock_id), landblock_y(p.landblock_id)) +
                (static_cast<double>(q.coords.y) - static_cast<double>(p.coords.y))};
}

BRINDLECOT_CHECK(heading_to_follows_the_displacement_in_any_direction) {
    const WorldPosition from{0x7F7F0001, {0.3f, 191.7f, 12.5f}};
    const std::array<float, 9> steps{-700.25f, -191.9f, -3.3f, -0.0007f, 0.0f,
                                     0.0009f,  1.1f,    47.0f, 385.5f};
    for (const float dx : steps) {
        for (const float dy : steps) {
            // Moved into the landblock that holds it, so that the global frame is used;
            // 0.5 apart in height, so never the same place.
            const WorldPosition to = WorldPosition{
                from.landblock_id,
                {from.coords.x + dx, from.coords.y + dy,
                 13.0f}}.rebucket_outdoor_landblock();
            const auto [x, y] = exact_displacement(from, to);
            const double length = std::hypot(x, y);
            // Single-precision global coordinates below 2^15 are each within 2^-10 of the
            // exact ones, so their differences may be 2^-9 off on each axis: the direction
            // turns by up to about 2^-8 / length. The turn through degrees adds less than
            // 1e-5 radians.
            const double tolerance = 1e-5 + 0x1p-8 / length;
            const float got = from.heading_to(to);
            const double expected = reference_heading(x, y);
            BC_ASSERT(angle_between(got, expected) <= tolerance, "to ", debug_text(to), ": got ",
                      got, ", expected ", static_cast<float>(expected), " within ",
                      static_cast<float>(tolerance));
            BC_ASSERT(got >= 0.0f && got < 2.0f * pi, "outside [0, 2 pi): ", got);
        }
    }
}

BRINDLECOT_CHECK(heading_to_other_cell_part_uses_global_differences) {
    // Equal landblock bytes, other cell parts: the global differences round otherwise
    // than the local ones, and the heading follows the global ones.
    const WorldPosition p{0xA9B40019, {10.1f, 10.3f, 0.0f}};
    const WorldPosition q{0xA9B401AD, {10.2f, 10.45f, 0.0f}};
    const GlobalXY from = p.global_xy();
    const GlobalXY to = q.global_xy();
    const double global = reference_heading(to.x - from.x, to.y - from.y);
    const double local = reference_heading(q.coords.x - p.coords.x, q.coords.y - p.coords.y);
    // From differences that are exact floats, single precision is good to 1e-5 radians.
    constexpr double tolerance = 1e-5;
    BC_ASSERT(angle_between(global, local) > 100.0 * tolerance,
              "the coordinates do not show the difference");
    const float got = p.heading_to(q);
    BC_ASSERT(angle_between(got, global) <= tolerance, "got ", got, ", expected ",
              static_cast<float>(global));
}

BRINDLECOT_CHECK(heading_to_nan) {
    const WorldPosition from{here, {10.0f, 10.0f, 0.0f}};
    BC_ASSERT(std::isnan(from.heading_to({here, {nan, 10.0f, 0.0f}})));
    BC_ASSERT(std::isnan(from.heading_to({here, {10.0f, nan, 0.0f}})));
    BC_ASSERT(std::isnan(WorldPosition{0x01000000, {nan, 0.0f, 0.0f}}.heading_to(from)));
    // A NaN height only defeats the same-place test: the direction comes from x and y.
    BC_ASSERT_EQ(from.heading_to({here, {10.0f, 10.0f, nan}}), pi / 2.0f);
    BC_ASSERT_EQ(from.heading_to({here, {20.0f, 10.0f, nan}}), pi);
}

struct DistanceCase {
    std::string_view what;
    WorldPosition from, to;
    float distance;  // within 1e-3
};

const std::array<DistanceCase, 8> distance_cases{{
    {"the same place", {here, {84.0f, 7.1f, 94.0f}}, {here, {84.0f, 7.1f, 94.0f}}, 0.0f},
    {"3, 4 on the plane", {here, {10.0f, 10.0f, 0.0f}}, {here, {13.0f, 14.0f, 0.0f}}, 5.0f},
    {"straight up", {here, {10.0f, 10.0f, 0.0f}}, {here, {10.0f, 10.0f, 7.0f}}, 7.0f},
    {"2, 3, 6 in space", {here, {10.0f, 10.0f, 1.0f}}, {here, {8.0f, 13.0f, 7.0f}}, 7.0f},
    {"across the east edge",
     {0xA9B40039, {190.0f, 10.0f, 0.0f}},
     {0xAAB40001, {2.0f, 10.0f, 0.0f}},
     4.0f},
    {"diagonal neighbours",
     {0xA9B40040, {191.0f, 191.0f, 0.0f}},
     {0xAAB50001, {2.0f, 3.0f, 0.0f}},
     5.0f},
    {"same landblock, other cell part",
     {0xA9B40019, {10.0f, 10.0f, 0.0f}},
     {0xA9B401AD, {10.0f, 10.0f, 0.0f}},
     0.0f},
    {"indoor across landblocks",
     {0x860201AD, {180.0f, 5.0f, 2.0f}},
     {0x870201B0, {-4.0f, 5.0f, 2.0f}},
     8.0f},
}};

BRINDLECOT_CHECK(distance_to_in_one_frame) {
    for (const DistanceCase& c : distance_cases) {
        const float there = c.from.distance_to(c.to);
        const float back = c.to.distance_to(c.from);
        BC_ASSERT(near(there, c.distance, 1e-3f), c.what, ": got ", there);
        BC_ASSERT_EQ(back, there, c.what, ": not symmetric");
    }
    BC_ASSERT(std::isnan(WorldPosition{here, {nan, 0.0f, 0.0f}}.distance_to({here})));
}

struct LandblockCase {
    std::uint32_t from, to;
    std::optional<std::uint32_t> apart;
};

constexpr std::array<LandblockCase, 10> landblock_cases{{
    {0xA9B40019, 0xA9B40019, 0},
    {0xA9B40019, 0xA9B401AD, 0},  // cell parts do not count
    {0xA9B40019, 0xAAB50001, 1},
    {0xA9B40019, 0xABB30001, 2},
    {0xA9B40019, 0xA6B40001, 3},
    {0x00000001, 0xFFFF0001, 255},
    {0xFF000100, 0x00FF0100, 255},
    {0x00000005, 0x01010001, 1},  // zero landblock bytes with a cell part: a real place
    {0x00000000, 0xA9B40019, std::nullopt},
    {0xA9B40019, 0x00000000, std::nullopt},
}};

BRINDLECOT_CHECK(landblock_chebyshev_distance_cases) {
    for (const LandblockCase& c : landblock_cases) {
        const WorldPosition from{c.from};
        const WorldPosition to{c.to};
        BC_ASSERT_EQ(from.landblock_chebyshev_distance_to(to), c.apart, "from 0x",
                     runner::hex08(c.from), " to 0x", runner::hex08(c.to));
        BC_ASSERT_EQ(to.landblock_chebyshev_distance_to(from), c.apart, "back from 0x",
                     runner::hex08(c.to));
    }
    static_assert(
        WorldPosition{0x01020001}.landblock_chebyshev_distance_to(WorldPosition{0x04010001}) == 3u);
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_directions_and_frames),
    BRINDLECOT_CHECK_ROW("position::further::",
                         heading_to_follows_the_displacement_in_any_direction),
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_other_cell_part_uses_global_differences),
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_nan),
    BRINDLECOT_CHECK_ROW("position::further::", distance_to_in_one_frame),
    BRINDLECOT_CHECK_ROW("position::further::", landblock_chebyshev_distance_cases),
};

}  // namespace
}  // namespace brindlecot::position::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::position::further_tests::checks)
