// SPDX-License-Identifier: MIT
#pragma once
// The self-check program's checks of the position module.

#include <brindlecot/guid.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot_runner/assertions.hpp>
#include <brindlecot_runner/check.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>

namespace brindlecot::position::tests {

using runner::fixed;
using runner::hex08;
using runner::near;

// Checks positions and coordinates against fixed inputs whose results can be worked out by hand.
// An identifier reads as a column byte, a row byte and a 16-bit cell: 0xA9B40019 is column 0xA9,
// row 0xB4, cell 0x19. Outdoor cells are 24 units wide, eight by eight to a landblock of 192,
// numbered column * 8 + row + 1. Each check builds its own values and shares no state with the
// others, so their order does not matter. Identifiers are compared exactly, lengths within this
// tolerance, and the array at the end gathers the checks.
inline constexpr float coordinate_tolerance = 1e-3f;

// A bare landblock identifier whose debug text is 0x and eight hex digits.
struct Id {
    std::uint32_t value;
    friend constexpr bool operator==(Id, Id) = default;
    // A plain std::uint32_t would stream in decimal, which hides the column, row and cell bytes.
    friend std::ostream& operator<<(std::ostream& os, Id id) { return os << guid::Guid{id.value}; }
};

BRINDLECOT_CHECK(test_distance_between_adjacent_cells) {
    // Cells 0x01 and 0x09 of one landblock, 24 units apart east-west: the identifiers
    // differ in the cell part only.
    const WorldPosition p{0xA9B40001, {12.0f, 12.0f, 0.0f}};
    const WorldPosition q{0xA9B40009, {36.0f, 12.0f, 0.0f}};
    BC_ASSERT(near(p.distance_to(q), 24.0f, coordinate_tolerance), "distance was ",
              p.distance_to(q));
    // Cells 0x39 and 0x01 of neighbouring landblocks, across their shared edge.
    const WorldPosition r{0xA9B40039, {190.0f, 10.0f, 0.0f}};
    const WorldPosition s{0xAAB40001, {2.0f, 10.0f, 0.0f}};
    // The eastern landblock starts 192 units further on, so its x of 2 is 194 seen from the first
    // one, and 194 - 190 = 4.
    BC_ASSERT(near(r.distance_to(s), 4.0f, coordinate_tolerance), "distance was ",
              r.distance_to(s));
}

BRINDLECOT_CHECK(test_distance_indoor_uses_global_space) {
    // Local x differs by 184, global x by 8: 0x86 * 192 + 180 and 0x87 * 192 - 4.
    const WorldPosition p{0x860201AD, {180.0f, 5.0f, 2.0f}};
    const WorldPosition q{0x870201B0, {-4.0f, 5.0f, 2.0f}};
    // In global x that is 25908 and 25916. Indoor coordinates may be negative, so -4 is used as it
    // stands.
    BC_ASSERT(near(p.distance_to(q), 8.0f, coordinate_tolerance), "distance was ",
              p.distance_to(q));
    // The distance must not depend on which end asks.
    BC_ASSERT(near(q.distance_to(p), 8.0f, coordinate_tolerance), "distance was ",
              q.distance_to(p));
}

BRINDLECOT_CHECK(test_distance_same_and_adjacent) {
    const WorldPosition p{0xA9B40019, {84.0f, 7.1f, 94.0f}};
    BC_ASSERT_EQ(p.distance_to(p), 0.0f);
    // 3, 4 and 12 apart on the three axes: 13.
    const WorldPosition q{0xA9B40019, {87.0f, 11.1f, 106.0f}};
    BC_ASSERT(near(p.distance_to(q), 13.0f, coordinate_tolerance), "distance was ",
              p.distance_to(q));
}

// Both local coordinates are equal, so only the landblock columns tell the places apart: the
// target lies 192 units due east. This fixes east as a heading of pi radians; a heading taken from
// local coordinates alone would have no direction to work with.
BRINDLECOT_CHECK(test_heading_uses_global_space_across_landblocks) {
    const WorldPosition from{0x00000000, {10.0f, 10.0f, 0.0f}};
    const WorldPosition to{0x01000000, {10.0f, 10.0f, 0.0f}};
    const float heading = from.heading_to(to);
    BC_ASSERT(near(heading, std::numbers::pi_v<float>, 1e-6f), "Heading was ", heading);
}

// The cell prints as four digits with its leading zero kept, and no landblock appears.
BRINDLECOT_CHECK(test_indoor_format) {
    const WorldCoordinates indoor{WorldCoordinates::Indoor{0x0100}};
    BC_ASSERT_EQ(indoor.to_string(), std::string("Indoors [0100]"));
}

BRINDLECOT_CHECK(test_landblock_chebyshev_distance_to_adjacent_block) {
    const WorldPosition p{0xA9B40019, {84.0f, 7.1f, 0.0f}};
    // East, west, north, south, then the north-east diagonal. The diagonal counts as 1 because the
    // larger of the two steps is taken, not their sum, and its indoor cell 0x01AD makes no
    // difference: only the high word counts.
    for (const std::uint32_t neighbour :
         {0xAAB40001u, 0xA8B40001u, 0xA9B50001u, 0xA9B30001u, 0xAAB501ADu}) {
        BC_ASSERT_EQ(p.landblock_chebyshev_distance_to(WorldPosition{neighbour}),
                     std::optional<std::uint32_t>{1}, "from 0xA9B40019 to 0x", hex08(neighbour));
    }
}

// An identifier of zero means no landblock here, so there is no distance from either side, and
// even zero to itself gives none instead of 0.
BRINDLECOT_CHECK(test_landblock_chebyshev_distance_to_returns_none_for_null_landblock) {
    const WorldPosition null_place{0x00000000};
    const WorldPosition p{0xA9B40019};
    BC_ASSERT_EQ(p.landblock_chebyshev_distance_to(null_place), std::optional<std::uint32_t>{});
    BC_ASSERT_EQ(null_place.landblock_chebyshev_distance_to(p), std::optional<std::uint32_t>{});
    BC_ASSERT_EQ(null_place.landblock_chebyshev_distance_to(null_place),
                 std::optional<std::uint32_t>{});
}

BRINDLECOT_CHECK(test_landblock_chebyshev_distance_to_two_blocks_away) {
    const WorldPosition p{0xA9B40019};
    // Two columns east with one row north, two rows south, and two columns west.
    for (const std::uint32_t other : {0xABB50001u, 0xA9B20001u, 0xA7B40001u}) {
        // For 0xABB50001 the steps are 2 and 1, and the larger is 2; a sum would give 3.
        BC_ASSERT_EQ(p.landblock_chebyshev_distance_to(WorldPosition{other}),
                     std::optional<std::uint32_t>{2}, "from 0xA9B40019 to 0x", hex08(other));
    }
}

BRINDLECOT_CHECK(test_normalize_outdoor_cell_leaves_indoor_positions_unchanged) {
    // The y of -60 lies outside the 0 to 192 of an outdoor landblock, so treating this position as
    // outdoor would replace its cell 0x0155.
    const WorldPosition before{0x016C0155, {12.0f, -60.0f, 0.0f}};
    WorldPosition p = before;
    p.normalize_outdoor_cell();
    BC_ASSERT_EQ(p, before);
}

BRINDLECOT_CHECK(test_normalize_outdoor_cell_recomputes_low_word_from_local_coords) {
    // A stale cell 0x01 under landblock 0xA9B4: (84, 15) is column 3, row 0.
    WorldPosition p{0xA9B40001, {84.0f, 15.0f, 3.0f}};
    p.normalize_outdoor_cell();
    // Column 84 / 24 = 3 and row 15 / 24 = 0 give cell 3 * 8 + 0 + 1 = 25, which is 0x19.
    BC_ASSERT_EQ(Id{p.landblock_id}, Id{0xA9B40019});
    // Past the east edge and below the south edge: column 7, row 0.
    p.coords = {200.0f, -3.0f, 3.0f};
    p.normalize_outdoor_cell();
    // 200 / 24 would be column 8 and -3 would be row -1, so both are held to the range 0 to 7: 7 *
    // 8 + 0 + 1 = 57, or 0x39. The landblock stays 0xA9B4, since this call changes only the cell;
    // stepping to a neighbour is what rebucketing does.
    BC_ASSERT_EQ(Id{p.landblock_id}, Id{0xA9B40039});
    // The north-east corner cell.
    p.coords = {191.5f, 170.0f, 3.0f};
    p.normalize_outdoor_cell();
    // Column 7 and row 7 give 7 * 8 + 7 + 1 = 64, or 0x40, the highest outdoor cell.
    BC_ASSERT_EQ(Id{p.landblock_id}, Id{0xA9B40040});
}

BRINDLECOT_CHECK(test_outdoor_format_known) {
    // This is the float one step further from zero than the one nearest to -33.55; it still rounds
    // to 33.55 at two decimals.
    const float north = std::bit_cast<float>(0xC2063334u);  // -33.55
    const WorldCoordinates outdoor{WorldCoordinates::Outdoor{north, 72.75f, 0.0f}};
    // The sign turns into the letter S, so no minus is printed. The precision of 2 applies to the
    // first two numbers, while the height keeps one decimal.
    BC_ASSERT_EQ(outdoor.to_string_with_precision(2), std::string("33.55S, 72.75E, 0.0Z"));
}

// Outdoors, a y of -28.48 would step one landblock south; indoors it must stay, along with the
// identifier.
BRINDLECOT_CHECK(test_rebucket_indoor_is_noop) {
    const WorldPosition p{0x860201AD, {12.32f, -28.48f, 0.005f}};
    const WorldPosition r = p.rebucket_outdoor_landblock();
    BC_ASSERT_EQ(Id{r.landblock_id}, Id{0x860201AD});
    BC_ASSERT(near(r.coords.x, 12.32f, coordinate_tolerance));
    BC_ASSERT(near(r.coords.y, -28.48f, coordinate_tolerance));
}

BRINDLECOT_CHECK(test_rebucket_outdoor_crosses_north) {
    const WorldPosition p{0xA9B40019, {94.0f, 200.0f, 94.0f}};
    const WorldPosition r = p.rebucket_outdoor_landblock();
    BC_ASSERT_EQ(landblock_x(r.landblock_id), std::uint8_t{0xA9}, "X unchanged");
    BC_ASSERT_EQ(landblock_y(r.landblock_id), std::uint8_t{0xB5}, "Y incremented (north)");
    // 200 is 8 past the northern edge at 192, so the row goes up by one and y becomes 200 - 192 =
    // 8.
    BC_ASSERT(near(r.coords.y, 8.0f, coordinate_tolerance), "Y wrapped: got ", r.coords.y);
}

// One call must step both axes: x becomes -50 + 192 = 142 and y becomes -10 + 192 = 182, each with
// its own byte reduced by one.
BRINDLECOT_CHECK(test_rebucket_outdoor_crosses_south_west_diagonal) {
    const WorldPosition p{0xA9B40019, {-50.0f, -10.0f, 94.0f}};
    const WorldPosition r = p.rebucket_outdoor_landblock();
    BC_ASSERT_EQ(landblock_x(r.landblock_id), std::uint8_t{0xA8}, "X decremented (west)");
    BC_ASSERT_EQ(landblock_y(r.landblock_id), std::uint8_t{0xB3}, "Y decremented (south)");
    BC_ASSERT(near(r.coords.x, 142.0f, coordinate_tolerance), "X wrapped: got ", r.coords.x);
    BC_ASSERT(near(r.coords.y, 182.0f, coordinate_tolerance), "Y wrapped: got ", r.coords.y);
}

// Both coordinates lie within 0 to 192 and cell 0x19 already matches them, so nothing may change.
BRINDLECOT_CHECK(test_rebucket_outdoor_no_op_when_inside_bounds) {
    const WorldPosition p{0xA9B40019, {84.0f, 7.1f, 94.0f}};
    const WorldPosition r = p.rebucket_outdoor_landblock();
    BC_ASSERT_EQ(Id{r.landblock_id}, Id{0xA9B40019});
    BC_ASSERT(near(r.coords.x, 84.0f, coordinate_tolerance));
    BC_ASSERT(near(r.coords.y, 7.1f, coordinate_tolerance));
}

BRINDLECOT_CHECK(test_rebucket_outdoor_recomputes_cell_id) {
    const WorldPosition p{0xA9B40019, {84.0f, 207.0f, 94.0f}};
    const WorldPosition r = p.rebucket_outdoor_landblock();
    // The cell follows from the wrapped y: 207 - 192 = 15 is row 0, and with column 3 that gives
    // 0x19 again, now under row byte 0xB5. The unwrapped 207 would be row 8, which no landblock
    // has.
    BC_ASSERT_EQ(Id{r.landblock_id}, Id{0xA9B50019}, "expected lb=0xA9B5, cell=0x19; got 0x",
                 hex08(r.landblock_id));
}

// A new check needs a row here as well as its definition; the array takes its size from the rows,
// so there is no count to update.
inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::tests::", test_distance_between_adjacent_cells),
    BRINDLECOT_CHECK_ROW("position::tests::", test_distance_indoor_uses_global_space),
    BRINDLECOT_CHECK_ROW("position::tests::", test_distance_same_and_adjacent),
    BRINDLECOT_CHECK_ROW("position::tests::", test_heading_uses_global_space_across_landblocks),
    BRINDLECOT_CHECK_ROW("position::tests::", test_indoor_format),
    BRINDLECOT_CHECK_ROW("position::tests::", test_landblock_chebyshev_distance_to_adjacent_block),
    BRINDLECOT_CHECK_ROW("position::tests::",
                         test_landblock_chebyshev_distance_to_returns_none_for_null_landblock),
    BRINDLECOT_CHECK_ROW("position::tests::", test_landblock_chebyshev_distance_to_two_blocks_away),
    BRINDLECOT_CHECK_ROW("position::tests::",
                         test_normalize_outdoor_cell_leaves_indoor_positions_unchanged),
    BRINDLECOT_CHECK_ROW("position::tests::",
                         test_normalize_outdoor_cell_recomputes_low_word_from_local_coords),
    BRINDLECOT_CHECK_ROW("position::tests::", test_outdoor_format_known),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_indoor_is_noop),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_crosses_north),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_crosses_south_west_diagonal),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_no_op_when_inside_bounds),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_recomputes_cell_id),
};

}  // namespace brindlecot::position::tests
