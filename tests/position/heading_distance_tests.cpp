// Further tests of headings and distances between world positions: the frame the
// differences are taken in, the same-place threshold, the exact heading formula, and
// the landblock distance with its null landblock.

#include "math/heading.hpp"  // the C library's atan2f or the portable one, as built
#include "runner/runner.hpp"
#include "selfcheck/assertions.hpp"

#include <brindlecot/position.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>

namespace brindlecot::position::further_tests {
namespace {

using selfcheck::debug_text;
using selfcheck::near;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float pi = std::numbers::pi_v<float>;

bool same_bits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

struct HeadingCase {
    std::string_view what;
    WorldPosition from, to;
    float heading;  // to the bit
};

constexpr std::uint32_t here = 0xA9B40019;

const std::array<HeadingCase, 14> heading_cases{{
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

// The heading between two positions, written out step by step on the differences.
float heading_of(float dx, float dy, float dz) {
    if (dx * dx + dy * dy + dz * dz < 1e-6f) {
        return 0.0f;
    }
    float deg = math::heading_atan2(-dx, dy) * -57.29578f + 450.0f;
    deg = std::fmod(deg, 360.0f);
    if (deg < 0.0f) {
        deg = deg + 360.0f;
    }
    return deg * 0.017453292f;
}

BRINDLECOT_CHECK(heading_to_is_exact_for_any_direction) {
    const WorldPosition from{0x7F7F0001, {0.3f, 191.7f, 12.5f}};
    const std::array<float, 9> steps{-700.25f, -191.9f, -3.3f, -0.0007f, 0.0f,
                                     0.0009f,  1.1f,    47.0f, 385.5f};
    for (const float dx : steps) {
        for (const float dy : steps) {
            // Moved into the landblock that holds it, so that the global frame is used.
            const WorldPosition to = WorldPosition{
                from.landblock_id,
                {from.coords.x + dx, from.coords.y + dy,
                 13.0f}}.rebucket_outdoor_landblock();
            const GlobalXY p = from.global_xy();
            const GlobalXY q = to.global_xy();
            const float expected =
                to.landblock_id == from.landblock_id
                    ? heading_of(to.coords.x - from.coords.x, to.coords.y - from.coords.y, 0.5f)
                    : heading_of(q.x - p.x, q.y - p.y, 0.5f);
            const float got = from.heading_to(to);
            BC_ASSERT(same_bits(got, expected), "to ", debug_text(to), ": got ", got, ", expected ",
                      expected);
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
    const float global = heading_of(to.x - from.x, to.y - from.y, 0.0f);
    const float local = heading_of(q.coords.x - p.coords.x, q.coords.y - p.coords.y, 0.0f);
    BC_ASSERT(!same_bits(global, local), "the coordinates do not show the difference");
    BC_ASSERT(same_bits(p.heading_to(q), global), "got ", p.heading_to(q), ", expected ", global);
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
                     selfcheck::hex08(c.from), " to 0x", selfcheck::hex08(c.to));
        BC_ASSERT_EQ(to.landblock_chebyshev_distance_to(from), c.apart, "back from 0x",
                     selfcheck::hex08(c.to));
    }
    static_assert(
        WorldPosition{0x01020001}.landblock_chebyshev_distance_to(WorldPosition{0x04010001}) == 3u);
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_directions_and_frames),
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_is_exact_for_any_direction),
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_other_cell_part_uses_global_differences),
    BRINDLECOT_CHECK_ROW("position::further::", heading_to_nan),
    BRINDLECOT_CHECK_ROW("position::further::", distance_to_in_one_frame),
    BRINDLECOT_CHECK_ROW("position::further::", landblock_chebyshev_distance_cases),
};

}  // namespace
}  // namespace brindlecot::position::further_tests

int main(int argc, char** argv) {
    return brindlecot::runner::run(brindlecot::position::further_tests::checks, argc, argv);
}
