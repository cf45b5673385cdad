// SPDX-License-Identifier: MIT
// Positions to coordinates and back through a frame: known places, the edges of the
// world, the text of a teleport command, and the round trip of positions all over the
// world in frames of every scale, which lands in the same landblock and cell.

#include "bits.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/position.hpp>
#include <brindlecot/position/coordinate_frame.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace brindlecot::position::frame_tests {
namespace {

using runner::debug_text;
using test_support::same_bits;
using Indoor = WorldCoordinates::Indoor;
using Outdoor = WorldCoordinates::Outdoor;
using Fault = CoordinatesTextFault;

using test_support::inf;
using test_support::nan;

// The bound the header states for frames whose origin lies on the world.
constexpr double bound = 1.0 / 64.0;

// North 0, east 0 at the middle of the world, ten world units to a coordinate unit.
constexpr CoordinateFrame middle{{24576.0f, 24576.0f}, 10.0f};

struct KnownCase {
    WorldPosition position;
    WorldCoordinates coordinates;
};

const std::array known_cases{
    // The south-west corner of landblock 0x7F7F lies 192 units south and west of the middle.
    KnownCase{{0x7F7F0001, {0.0f, 0.0f, 5.0f}}, {Outdoor{-19.2f, -19.2f, 5.0f}}},
    KnownCase{{0x80800001, {0.0f, 0.0f, 0.0f}}, {Outdoor{0.0f, 0.0f, 0.0f}}},
    // Global (32532, 34575).
    KnownCase{{0xA9B40019, {84.0f, 15.0f, 94.0f}}, {Outdoor{999.9f, 795.6f, 94.0f}}},
    KnownCase{{0x0000002B, {120.5f, 60.25f, -0.0f}}, {Outdoor{-2451.575f, -2445.55f, -0.0f}}},
    // The null identifier is measured as landblock 0, 0.
    KnownCase{{0x00000000, {10.0f, 20.0f, 1.0f}}, {Outdoor{-2455.6f, -2456.6f, 1.0f}}},
    KnownCase{{0x860201AD, {12.32f, -28.48f, 0.005f}}, {Indoor{0x01AD}}},
    KnownCase{{0x016C0155, {12.0f, -60.0f, 0.0f}}, {Indoor{0x0155}}},
};

// Whether `back` is `position` again: the same identifier, local coordinates within the
// bound, the height unchanged and no rotation.
void expect_same_place(const WorldPosition& position, const std::optional<WorldPosition>& back) {
    BC_ASSERT(back, debug_text(position), " came back nowhere");
    BC_ASSERT_EQ(back->landblock_id, position.landblock_id, debug_text(position));
    BC_ASSERT(std::fabs(double{back->coords.x} - double{position.coords.x}) <= bound &&
                  std::fabs(double{back->coords.y} - double{position.coords.y}) <= bound,
              debug_text(position), " came back at ", debug_text(*back));
    BC_ASSERT(same_bits(back->coords.z, position.coords.z), debug_text(position), " came back at ",
              debug_text(*back));
    BC_ASSERT_EQ(back->rotation, math::Quaternion{});
}

BRINDLECOT_CHECK(known_positions_and_their_coordinates) {
    for (const KnownCase& c : known_cases) {
        const WorldCoordinates coordinates = to_world_coordinates(c.position, middle);
        if (std::holds_alternative<Indoor>(c.coordinates.value)) {
            BC_ASSERT_EQ(coordinates, c.coordinates, debug_text(c.position));
            continue;
        }
        const auto& outdoor = std::get<Outdoor>(coordinates.value);
        BC_ASSERT(same_bits(outdoor, std::get<Outdoor>(c.coordinates.value)),
                  debug_text(c.position), " gave ", coordinates.to_string_with_precision(9));
        if (c.position.landblock_id != 0) {
            expect_same_place(c.position, to_world_position(outdoor, middle));
        }
    }
}

// The path of a teleport command: text, coordinates, position, in one step or three.
BRINDLECOT_CHECK(teleport_from_coordinate_text) {
    const std::string_view text = "999.9N, 795.6E, 94.0Z";
    CoordinatesTextError error{3, Fault::exponent};
    const auto position = parse_world_position(text, middle, error);
    expect_same_place(WorldPosition{0xA9B40019, {84.0f, 15.0f, 94.0f}}, position);
    BC_ASSERT(error == (CoordinatesTextError{3, Fault::exponent}), "left alone on success");
    BC_ASSERT_EQ(to_world_coordinates(*position, middle).to_string_with_precision(2),
                 std::string("999.90N, 795.60E, 94.0Z"));
    const auto coordinates = parse_world_coordinates(text);
    BC_ASSERT(coordinates);
    BC_ASSERT(same_bits(*position, *to_world_position(*coordinates, middle)));
    BC_ASSERT(
        same_bits(*position, *to_world_position(std::get<Outdoor>(coordinates->value), middle)));
    BC_ASSERT(same_bits(*position, *parse_world_position(text, middle)));
}

// Indoor coordinates name a cell but no landblock: no position, with a fault of their own.
BRINDLECOT_CHECK(indoor_coordinates_give_no_position) {
    BC_ASSERT(!to_world_position(WorldCoordinates{Indoor{0x01AD}}, middle));
    BC_ASSERT(!to_world_position(WorldCoordinates{}, middle));
}

struct RefusedCase {
    std::string_view text;
    std::size_t offset;
    Fault fault;
};

// The fault of the text itself where it does not read; where it reads but names no
// position, where the coordinates begin.
constexpr std::array refused_cases{
    RefusedCase{"Indoors [01AD]", 0, Fault::indoor_coordinates},
    RefusedCase{" \t indoors [0]  ", 3, Fault::indoor_coordinates},
    RefusedCase{"2457.7S, 0E", 0, Fault::off_the_world},
    RefusedCase{"  0N, 2460E, 1.0Z", 2, Fault::off_the_world},
    RefusedCase{"1N, 2N", 5, Fault::expected_east_or_west},
    RefusedCase{"", 0, Fault::expected_coordinates},
};

BRINDLECOT_CHECK(text_that_names_no_position_says_why) {
    for (const RefusedCase& c : refused_cases) {
        CoordinatesTextError error{};
        BC_ASSERT(!parse_world_position(c.text, middle, error), "\"", c.text, "\"");
        BC_ASSERT_EQ(error.offset, c.offset, "\"", c.text, "\": ", error.message());
        BC_ASSERT(error.fault == c.fault, "\"", c.text, "\": ", error.message());
        BC_ASSERT(!parse_world_position(c.text, middle), "\"", c.text, "\" without the error");
    }
    BC_ASSERT_EQ((CoordinatesTextError{0, Fault::indoor_coordinates}.message()),
                 std::string_view("expected outdoor coordinates, not an indoor cell"));
    BC_ASSERT_EQ((CoordinatesTextError{0, Fault::off_the_world}.message()),
                 std::string_view("the coordinates lie off the world"));
}

struct EdgeCase {
    Outdoor at;
    std::optional<WorldPosition> expected;
};

// One world unit to a coordinate unit, north 0, east 0 at the south-west corner: the
// coordinates are the global plane coordinates themselves.
constexpr CoordinateFrame corner{{0.0f, 0.0f}, 1.0f};
constexpr float below_world_length = 49151.99609375f;  // the float just below 49152

const std::array edge_cases{
    EdgeCase{{0.0f, 0.0f, 0.0f}, WorldPosition{0x00000001, {0.0f, 0.0f, 0.0f}}},
    EdgeCase{{0.0f, below_world_length, 3.0f},
             WorldPosition{0xFF000039, {191.99609375f, 0.0f, 3.0f}}},
    EdgeCase{{below_world_length, below_world_length, 0.0f},
             WorldPosition{0xFFFF0040, {191.99609375f, 191.99609375f, 0.0f}}},
    // 33000.5 is 171 landblocks and 168.5 units: the steps leave the local coordinate
    // exact.
    EdgeCase{{33000.5f, 24.0f, 0.0f}, WorldPosition{0x00AB0010, {24.0f, 168.5f, 0.0f}}},
    EdgeCase{{0.0f, 49152.0f, 0.0f}, std::nullopt},
    EdgeCase{{49152.0f, 0.0f, 0.0f}, std::nullopt},
    EdgeCase{{-0.001f, 10.0f, 0.0f}, std::nullopt},
    EdgeCase{{10.0f, -0.001f, 0.0f}, std::nullopt},
    EdgeCase{{nan, 10.0f, 0.0f}, std::nullopt},
    EdgeCase{{10.0f, nan, 0.0f}, std::nullopt},
    EdgeCase{{inf, 10.0f, 0.0f}, std::nullopt},
    EdgeCase{{10.0f, -inf, 0.0f}, std::nullopt},
};

BRINDLECOT_CHECK(coordinates_off_the_world_give_none) {
    for (const EdgeCase& c : edge_cases) {
        const auto position = to_world_position(c.at, corner);
        BC_ASSERT_EQ(position.has_value(), c.expected.has_value(),
                     WorldCoordinates{c.at}.to_string_with_precision(9));
        if (c.expected) {
            BC_ASSERT(same_bits(*position, *c.expected), debug_text(*position), ", expected ",
                      debug_text(*c.expected));
        }
    }
}

// Whether a local coordinate lies at least the bound away from every cell edge.
bool clear_of_cell_edges(float local) {
    const double within_cell = std::fmod(double{local}, 24.0);
    return within_cell >= bound && within_cell <= 24.0 - bound;
}

// Frames with their origin anywhere on the world and scales from a thousandth to a
// thousand; positions anywhere on the world. Every round trip moves the global plane
// coordinates by less than the bound, and one clear of its cell's edges by that much
// comes back to the same landblock and cell.
BRINDLECOT_CHECK(round_trip_stays_within_the_bound) {
    std::mt19937 random{0x6672616Du};
    std::uniform_real_distribution<float> on_world(0.0f, 49152.0f);
    std::uniform_real_distribution<float> exponents(-10.0f, 10.0f);
    std::uniform_real_distribution<float> local(0.0f, 192.0f);
    for (int i = 0; i < 200000; ++i) {
        const CoordinateFrame frame{{on_world(random), on_world(random)},
                                    std::exp2(exponents(random))};
        const auto column = static_cast<std::uint32_t>(random() & 0xFF);
        const auto row = static_cast<std::uint32_t>(random() & 0xFF);
        const float x = local(random);
        const float y = local(random);
        const WorldPosition position{
            column << 24 | row << 16 | outdoor_cell(x, y),
            {x, y, std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0xBF7FFFFFu)}};
        const WorldCoordinates coordinates = to_world_coordinates(position, frame);
        const auto back = to_world_position(std::get<Outdoor>(coordinates.value), frame);
        if (back) {
            const GlobalXY from = position.global_xy();
            const GlobalXY to = back->global_xy();
            BC_ASSERT(std::fabs(double{to.x} - double{from.x}) <= bound &&
                          std::fabs(double{to.y} - double{from.y}) <= bound,
                      debug_text(position), " came back at ", debug_text(*back));
        }
        if (clear_of_cell_edges(x) && clear_of_cell_edges(y)) {
            expect_same_place(position, back);
        }
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::frame::", known_positions_and_their_coordinates),
    BRINDLECOT_CHECK_ROW("position::frame::", teleport_from_coordinate_text),
    BRINDLECOT_CHECK_ROW("position::frame::", indoor_coordinates_give_no_position),
    BRINDLECOT_CHECK_ROW("position::frame::", text_that_names_no_position_says_why),
    BRINDLECOT_CHECK_ROW("position::frame::", coordinates_off_the_world_give_none),
    BRINDLECOT_CHECK_ROW("position::frame::", round_trip_stays_within_the_bound),
};

}  // namespace
}  // namespace brindlecot::position::frame_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::position::frame_tests::checks)
