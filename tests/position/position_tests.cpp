// SPDX-License-Identifier: MIT
// Further tests of world positions: the landblock stepping, saturation, clamping and
// cell rules at their edges, and the debug text.

#include "bits.hpp"
#include "hostile_locale.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/guid.hpp>
#include <brindlecot/math/mesh_hit.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace brindlecot::position::further_tests {
namespace {

using test_support::inf;
using test_support::nan;
// Spelled as a bit pattern because the results are compared bit for bit. It lies 7 float steps of
// 2^-16 below 192, so a coordinate clamped to it still counts as inside the landblock and does not
// move again.
constexpr float clamp_max = std::bit_cast<float>(0x433FFFF9u);  // 191.9999

using test_support::same_bits;

// One call of rebucket_outdoor_landblock: the input identifier and coordinates, then the exact
// result. NaN and -0.0 are meaningful in both halves.
struct MoveCase {
    std::string_view what;
    std::uint32_t id;
    float x, y;
    std::uint32_t expected_id;
    float expected_x, expected_y;
};

// z and the rotation ride along untouched in every case.
constexpr math::Quaternion tilted{0.5f, 0.5f, -0.5f, 0.5f};
constexpr float z = -7.25f;

// A move adds or takes 192 per landblock, then works out a new cell. For "two steps east", 500 - 2
// * 192 = 116 and column 0xA9 becomes 0xAB; 116 / 24 gives column 4 and 10 / 24 gives row 0, so
// the cell is 1 + 8 * 4 + 0 = 0x21. Columns and rows stop at 0 and 255. What is still out of range
// after a move is clamped, but a position whose landblock does not change is returned as it was,
// old cell included.
constexpr std::array<MoveCase, 19> move_cases{{
    {"indoor, negative y", 0x860201AD, 12.32f, -28.48f, 0x860201AD, 12.32f, -28.48f},
    {"null landblock far outside", 0, 500.0f, -10.0f, 0, 500.0f, -10.0f},
    {"inside: stale cell kept", 0xA9B40001, 84.0f, 7.1f, 0xA9B40001, 84.0f, 7.1f},
    {"two steps east", 0xA9B40019, 500.0f, 10.0f, 0xABB40021, 116.0f, 10.0f},
    {"x exactly 192 moves", 0xA9B40019, 192.0f, 10.0f, 0xAAB40001, 0.0f, 10.0f},
    {"y exactly 192 moves", 0xA9B40019, 10.0f, 192.0f, 0xA9B50001, 10.0f, 0.0f},
    {"-0.0 is not below 0", 0xA9B40019, -0.0f, 10.0f, 0xA9B40019, -0.0f, 10.0f},
    {"-0.000001 rounds up to 192, clamped", 0xA9B40019, -0.000001f, 10.0f, 0xA8B40039, clamp_max,
     10.0f},
    {"east edge of column 255 stays unclamped", 0xFFB40019, 250.0f, 10.0f, 0xFFB40019, 250.0f,
     10.0f},
    {"y steps, saturated x is clamped", 0xFFB40019, 250.0f, 200.0f, 0xFFB50039, clamp_max, 8.0f},
    {"west edge of column 0 stays", 0x00B40019, -10.0f, 10.0f, 0x00B40019, -10.0f, 10.0f},
    {"saturates at column 0 and clamps", 0x02B40019, -1000.0f, 10.0f, 0x00B40001, 0.0f, 10.0f},
    {"identifier becomes null: no cell", 0x01000000, -10.0f, 10.0f, 0, 182.0f, 10.0f},
    // Into landblock (0, 0) with a cell part left: still outdoor, so the cell is new.
    {"into landblock (0, 0) from cell 0x01", 0x01000001, -10.0f, 100.0f, 0x0000003D, 182.0f,
     100.0f},
    {"into landblock (0, 0) from cell 0x3F", 0x0101003F, -0.5f, -180.0f, 0x00000039, 191.5f, 12.0f},
    {"NaN x stays, y steps, NaN column 0", 0xA9B40019, nan, 200.0f, 0xA9B50001, nan, 8.0f},
    {"+inf steps to 255 and clamps", 0xA9B40019, inf, 10.0f, 0xFFB40039, clamp_max, 10.0f},
    {"-inf steps to 0 and clamps", 0xA9B40019, 10.0f, -inf, 0xA9000001, 10.0f, 0.0f},
    {"south-west diagonal", 0xA9B40019, -50.0f, -10.0f, 0xA8B30030, 142.0f, 182.0f},
}};

// The whole position is compared, so a change to z or the rotation fails a row as surely as a
// wrong landblock.
BRINDLECOT_CHECK(rebucket_edge_cases) {
    for (const MoveCase& c : move_cases) {
        const WorldPosition input{c.id, {c.x, c.y, z}, tilted};
        const WorldPosition expected{c.expected_id, {c.expected_x, c.expected_y, z}, tilted};
        const WorldPosition got = input.rebucket_outdoor_landblock();
        // A plain == on floats would reject the NaN row, since NaN never equals itself, and would
        // let 0.0 pass for -0.0.
        BC_ASSERT(same_bits(got, expected), c.what, ": got ", runner::debug_text(got));
    }
}

// Runs the same table twice over. It holds for clamped rows only because the upper clamp is below
// 192: clamping to 192 itself would make the second pass step one landblock further.
BRINDLECOT_CHECK(rebucket_is_idempotent) {
    for (const MoveCase& c : move_cases) {
        const WorldPosition once = WorldPosition{c.id, {c.x, c.y, z}}.rebucket_outdoor_landblock();
        const WorldPosition twice = once.rebucket_outdoor_landblock();
        // A position that could not move keeps its out-of-range coordinates; one that
        // moved is settled and stays where it is.
        BC_ASSERT(same_bits(once, twice), c.what, ": second pass gave ", runner::debug_text(twice));
    }
}

// A coordinate pair within a landblock and the cell number expected for it. The rows have no
// label, so the failure message prints the coordinates instead.
struct CellCase {
    float x, y;
    std::uint16_t cell;
};

// Cells are 24 units wide and numbered from 1 up the rows first: 1 + 8 * column + row, with both
// parts held to 0..7. For (84, 207), 84 / 24 gives column 3 and 207 / 24 gives 8, held to row 7,
// so the cell is 1 + 24 + 7 = 0x20. Converting 1e30, an infinity or NaN to an integer is undefined
// in C++, so those rows need the value bounded before the conversion; NaN counts as 0.
constexpr std::array<CellCase, 11> cell_cases{{
    {0.0f, 0.0f, 0x01},
    {0.0f, 23.999998f, 0x01},
    {0.0f, 24.0f, 0x02},
    {24.0f, 0.0f, 0x09},
    {clamp_max, clamp_max, 0x40},  // 191.9999 / 24 truncates to 7
    {191.99995f, 0.0f, 0x39},      // above 191.9999: column 7
    {1e30f, -1e30f, 0x39},
    {inf, -inf, 0x39},
    {nan, nan, 0x01},
    {-0.0f, -5.0f, 0x01},
    {84.0f, 207.0f, 0x20},  // past the north edge: row 7
}};

BRINDLECOT_CHECK(outdoor_cell_numbering) {
    for (const CellCase& c : cell_cases) {
        BC_ASSERT_EQ(outdoor_cell(c.x, c.y), c.cell, "cell of (", c.x, ", ", c.y, ")");
    }
}

BRINDLECOT_CHECK(normalize_leaves_null_and_indoor_alone) {
    // Apart from zero, each identifier has a bit set in 15 to 8, which makes it indoor, even where
    // the low byte is 0. The coordinates below would give cell 0x39 if the cell were worked out
    // again, so a wrong rewrite shows in the identifier.
    for (const std::uint32_t id : {0x00000000u, 0x860201ADu, 0x00000100u, 0xA9B4FF00u}) {
        WorldPosition p{id, {300.0f, -50.0f, 1.0f}};
        p.normalize_outdoor_cell();
        BC_ASSERT_EQ(p.landblock_id, id);
    }
    // Zero landblock bytes with an outdoor cell part are a real outdoor place.
    WorldPosition p{0x00000005, {30.0f, 30.0f, 0.0f}};
    // 30 / 24 gives column 1 and row 1, so the cell becomes 1 + 8 + 1 = 0x0A.
    p.normalize_outdoor_cell();
    BC_ASSERT_EQ(p.landblock_id, std::uint32_t{0x0000000A});
}

// The identifier's parts and the identifier made from them, at the edges of each field.
struct IdParts {
    // The x byte fills bits 31 to 24, the y byte bits 23 to 16 and the cell the low 16.
    std::uint32_t id;
    std::uint8_t x, y;
    std::uint16_t cell;
};
constexpr std::array<IdParts, 6> id_parts{{
    {0xA9B40019u, 0xA9, 0xB4, 0x0019},
    {0x860201ADu, 0x86, 0x02, 0x01AD},
    {0u, 0, 0, 0},
    {0xFFFFFFFFu, 0xFF, 0xFF, 0xFFFF},
    {0xFF000000u, 0xFF, 0x00, 0x0000},
    {0x0000FFFFu, 0x00, 0x00, 0xFFFF},
}};
// The lambda is called on the spot during compilation, so a row that fails stops the build. Each
// row is checked both ways, putting the parts together and taking them apart, which shows a field
// that spills into its neighbour.
static_assert([] {
    for (const IdParts& p : id_parts) {
        if (make_landblock_id(p.x, p.y, p.cell) != p.id || landblock_x(p.id) != p.x ||
            landblock_y(p.id) != p.y || cell(p.id) != p.cell) {
            return false;
        }
    }
    return true;
}());
// The calls inside noexcept are not evaluated; only their exception specification is tested.
static_assert(noexcept(cell(0)) && noexcept(make_landblock_id(0, 0, 0)));

// An identifier is outdoor when it is not zero and bits 15 to 8 are clear. A cell part of 0 is
// therefore outdoor if a landblock byte is set, and landblock (0, 0) is outdoor if the cell part
// is set.
BRINDLECOT_CHECK(is_outdoor_reads_bits_15_to_8) {
    BC_ASSERT(is_outdoor(0xA9B40019));
    BC_ASSERT(is_outdoor(0x01000000));
    BC_ASSERT(is_outdoor(0x00000040));
    BC_ASSERT(!is_outdoor(0));
    BC_ASSERT(!is_outdoor(0x860201AD));
    BC_ASSERT(!is_outdoor(0x016C0155));
    // The low byte is 0 here, so a test of that byte alone would get this one wrong.
    BC_ASSERT(!is_outdoor(0xA9B40100));
}

BRINDLECOT_CHECK(global_xy_adds_the_landblock_offsets) {
    // Each landblock byte counts 192 units: 1 * 192 + 10 = 202 and 2 * 192 + 20 = 404. The extra
    // parentheses keep the preprocessor from splitting the braced values at their commas.
    BC_ASSERT_EQ((WorldPosition{0x01020000, {10.0f, 20.0f, 5.0f}}.global_xy()),
                 (GlobalXY{202.0f, 404.0f}));
    // Indoor identifiers are projected the same way, whatever the cell part holds.
    BC_ASSERT_EQ((WorldPosition{0xFFFF01AD, {191.5f, -0.5f, 0.0f}}.global_xy()),
                 (GlobalXY{49151.5f, 48959.5f}));
}

// Every inserter of the library, writing one value each.
struct Inserter {
    std::string_view type;
    // A plain function pointer, which a lambda without captures converts to, so that inserters of
    // unrelated types fit in one array.
    void (*write)(std::ostream& os);
};

const std::array<Inserter, 14> inserters{{
    {"Vector3",
     [](std::ostream& os) {
         os << math::Vector3{1.5f, -2.0f, 0.0f};
     }},
    {"Quaternion", [](std::ostream& os) { os << math::Quaternion{}; }},
    {"Triangle", [](std::ostream& os) { os << math::Triangle{}; }},
    {"Plane",
     [](std::ostream& os) {
         os << math::Plane{{0.0f, 0.0f, 1.0f}, -5.0f};
     }},
    {"GlobalXY",
     [](std::ostream& os) {
         os << GlobalXY{202.0f, 404.0f};
     }},
    {"WorldPosition", [](std::ostream& os) { os << WorldPosition{0xA9B40019}; }},
    {"Guid", [](std::ostream& os) { os << guid::Guid{42}; }},
    {"WorldCoordinates",
     [](std::ostream& os) {
         os << WorldCoordinates{WorldCoordinates::Outdoor{1.0f, 2.0f, 3.0f}};
     }},
    {"IndoorCoordinates", [](std::ostream& os) { os << IndoorCoordinates{0x01AD}; }},
    {"OutdoorCoordinates",
     [](std::ostream& os) {
         os << OutdoorCoordinates{1.0f, 2.0f, 3.0f};
     }},
    {"CoordinateFrame",
     [](std::ostream& os) {
         os << CoordinateFrame{{1.0f, 2.0f}, 3.0f};
     }},
    {"MeshHit",
     [](std::ostream& os) {
         os << math::MeshHit{7, {1.0f, 2.0f, 3.0f}, 4.0f};
     }},
    {"SurfaceHit",
     [](std::ostream& os) {
         os << math::SurfaceHit{7, 1.0f};
     }},
    {"SegmentHit",
     [](std::ostream& os) {
         os << math::SegmentHit{7, 0.5f, {1.0f, 2.0f, 3.0f}};
     }},
}};

// The texts of the value types that gained one with the field tables, and those of the
// coordinate alternatives, which are their coordinate text.
BRINDLECOT_CHECK(every_value_type_has_a_debug_text) {
    // A fresh stream for each value, so no formatting state carries over from one text to the
    // next.
    const auto text = [](const auto& value) {
        std::ostringstream os;
        os << value;
        return os.str();
    };
    BC_ASSERT_EQ(text(CoordinateFrame{{24576.0f, -0.0f}, 0.1f}),
                 std::string("CoordinateFrame { origin: GlobalXY { x: 24576, y: -0 }, "
                             "units_per_coordinate: 0.1 }"));
    // The largest index shows that no digits are lost. Its text comes from to_string because the
    // width of size_t depends on the platform.
    constexpr std::size_t last = std::numeric_limits<std::size_t>::max();
    BC_ASSERT_EQ(text(math::MeshHit{last, {1.5f, nan, -inf}, 2.25f}),
                 "MeshHit { index: " + std::to_string(last) +
                     ", point: Vector3 { x: 1.5, y: NaN, z: -inf }, distance_squared: 2.25 }");
    BC_ASSERT_EQ(text(math::MeshHit{}), std::string("MeshHit { index: 0, point: Vector3 { x: 0, y: "
                                                    "0, z: 0 }, distance_squared: 0 }"));
    BC_ASSERT_EQ(text(math::SurfaceHit{last, -0.0f}),
                 "SurfaceHit { index: " + std::to_string(last) + ", z: -0 }");
    BC_ASSERT_EQ(text(math::SegmentHit{3, 0.25f, {1.5f, nan, -inf}}),
                 std::string("SegmentHit { index: 3, t: 0.25, point: Vector3 { x: 1.5, y: NaN, "
                             "z: -inf } }"));
    BC_ASSERT_EQ(text(IndoorCoordinates{0x01AD}), std::string("Indoors [01AD]"));
    const OutdoorCoordinates outdoor{-33.55f, 72.75f, 0.0f};
    // Compares two routes to the same text, the alternative's own inserter and to_string of the
    // WorldCoordinates holding it, so the two cannot drift apart.
    BC_ASSERT_EQ(text(outdoor), WorldCoordinates{outdoor}.to_string());
}

// A new inserter needs a row in the table above to be covered here.
BRINDLECOT_CHECK(every_inserter_uses_up_the_width) {
    // Like the standard inserters, each one resets the width it does not apply, so that
    // it cannot pad whatever is written next.
    for (const Inserter& inserter : inserters) {
        std::ostringstream plain;
        inserter.write(plain);
        std::ostringstream styled;
        styled << std::setw(40) << std::setfill('*');
        inserter.write(styled);
        // This character would take up a width left over from before: with 40 still set, 39
        // asterisks would be written next to it and the comparison would fail.
        styled << '|';
        BC_ASSERT_EQ(styled.str(), plain.str() + '|', inserter.type);
        BC_ASSERT_EQ(styled.width(), std::streamsize{0}, inserter.type);
    }
}

BRINDLECOT_CHECK(debug_text_ignores_stream_state_and_locale) {
    const WorldPosition p{0xA9B40019, {84.0f, 7.1f, -0.0f}};
    const std::string expected =
        "WorldPosition { landblock_id: 0xA9B40019, coords: Vector3 { x: 84, y: 7.1, z: -0 }, "
        "rotation: Quaternion { w: 1, x: 0, y: 0, z: 0 } }";
    std::ostringstream plain;
    plain << p;
    BC_ASSERT_EQ(plain.str(), expected);

    std::ostringstream styled = test_support::hostile_stream();
    // The width is greater than the length of the expected text, so padding would show if it were
    // applied. The other manipulators would each change how the numbers look if they reached them.
    styled << std::setw(200) << std::setfill('*') << std::setprecision(2) << std::hex
           << std::showbase << std::uppercase << std::showpos << std::scientific << p << '|' << 7;
    // The 7 comes out as 0X7 because hex, showbase and uppercase are still set; showpos adds no
    // sign to a hexadecimal number.
    BC_ASSERT_EQ(styled.str(), expected + "|0X7");  // the state still applies afterwards

    std::ostringstream specials;
    // Covers the spelling of the special values, and numbers whose shortest form needs an
    // exponent.
    specials << math::Vector3{nan, inf, -inf} << ' ' << math::Vector3{1e10f, -2.5e-8f, 0.1f};
    BC_ASSERT_EQ(
        specials.str(),
        std::string(
            "Vector3 { x: NaN, y: inf, z: -inf } Vector3 { x: 1e+10, y: -2.5e-08, z: 0.1 }"));
}

// The program at the end of the file is given this table, so a check defined above also needs a
// row here.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::further::", rebucket_edge_cases),
    BRINDLECOT_CHECK_ROW("position::further::", rebucket_is_idempotent),
    BRINDLECOT_CHECK_ROW("position::further::", outdoor_cell_numbering),
    BRINDLECOT_CHECK_ROW("position::further::", normalize_leaves_null_and_indoor_alone),
    BRINDLECOT_CHECK_ROW("position::further::", is_outdoor_reads_bits_15_to_8),
    BRINDLECOT_CHECK_ROW("position::further::", global_xy_adds_the_landblock_offsets),
    BRINDLECOT_CHECK_ROW("position::further::", every_inserter_uses_up_the_width),
    BRINDLECOT_CHECK_ROW("position::further::", every_value_type_has_a_debug_text),
    BRINDLECOT_CHECK_ROW("position::further::", debug_text_ignores_stream_state_and_locale),
};

}  // namespace
}  // namespace brindlecot::position::further_tests

// Stands outside the namespaces, hence the full name; the unnamed namespace does not have to be
// spelled out in it.
BRINDLECOT_TEST_PROGRAM(brindlecot::position::further_tests::checks)
