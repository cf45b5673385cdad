#pragma once
// The self-check program's checks of the position module.

#include "runner/check.hpp"
#include "selfcheck/assertions.hpp"

#include <brindlecot/guid.hpp>
#include <brindlecot/position.hpp>

#include <array>
#include <cstdint>
#include <ostream>

namespace brindlecot::position::tests {

using selfcheck::fixed;
using selfcheck::hex08;
using selfcheck::near;

inline constexpr float coordinate_tolerance = 1e-3f;

// A bare landblock identifier whose debug text is 0x and eight hex digits.
struct Id {
    std::uint32_t value;
    friend constexpr bool operator==(Id, Id) = default;
    friend std::ostream& operator<<(std::ostream& os, Id id) {
        return guid::write_hex_text(os, id.value);
    }
};

BRINDLECOT_CHECK(test_normalize_outdoor_cell_leaves_indoor_positions_unchanged) {
    const WorldPosition before{0x016C0155, {12.0f, -60.0f, 0.0f}};
    WorldPosition p = before;
    p.normalize_outdoor_cell();
    BC_ASSERT_EQ(p, before);
}

BRINDLECOT_CHECK(test_normalize_outdoor_cell_recomputes_low_word_from_local_coords) {
    // A stale cell 0x01 under landblock 0xA9B4: (84, 15) is column 3, row 0.
    WorldPosition p{0xA9B40001, {84.0f, 15.0f, 3.0f}};
    p.normalize_outdoor_cell();
    BC_ASSERT_EQ(Id{p.landblock_id}, Id{0xA9B40019});
    // Past the east edge and below the south edge: column 7, row 0.
    p.coords = {200.0f, -3.0f, 3.0f};
    p.normalize_outdoor_cell();
    BC_ASSERT_EQ(Id{p.landblock_id}, Id{0xA9B40039});
    // The north-east corner cell.
    p.coords = {191.5f, 170.0f, 3.0f};
    p.normalize_outdoor_cell();
    BC_ASSERT_EQ(Id{p.landblock_id}, Id{0xA9B40040});
}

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
    BC_ASSERT(near(r.coords.y, 8.0f, coordinate_tolerance), "Y wrapped: got ", r.coords.y);
}

BRINDLECOT_CHECK(test_rebucket_outdoor_crosses_south_west_diagonal) {
    const WorldPosition p{0xA9B40019, {-50.0f, -10.0f, 94.0f}};
    const WorldPosition r = p.rebucket_outdoor_landblock();
    BC_ASSERT_EQ(landblock_x(r.landblock_id), std::uint8_t{0xA8}, "X decremented (west)");
    BC_ASSERT_EQ(landblock_y(r.landblock_id), std::uint8_t{0xB3}, "Y decremented (south)");
    BC_ASSERT(near(r.coords.x, 142.0f, coordinate_tolerance), "X wrapped: got ", r.coords.x);
    BC_ASSERT(near(r.coords.y, 182.0f, coordinate_tolerance), "Y wrapped: got ", r.coords.y);
}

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
    BC_ASSERT_EQ(Id{r.landblock_id}, Id{0xA9B50019}, "expected lb=0xA9B5, cell=0x19; got 0x",
                 hex08(r.landblock_id));
}

inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::tests::", test_normalize_outdoor_cell_leaves_indoor_positions_unchanged),
    BRINDLECOT_CHECK_ROW("position::tests::", test_normalize_outdoor_cell_recomputes_low_word_from_local_coords),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_indoor_is_noop),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_crosses_north),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_crosses_south_west_diagonal),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_no_op_when_inside_bounds),
    BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_outdoor_recomputes_cell_id),
};

}  // namespace brindlecot::position::tests
