// SPDX-License-Identifier: MIT
// Further tests of the self-check program's table: it holds exactly the published check
// names in their order, and every row's source span points at its check's name.

#include "test_main.hpp"

#include <brindlecot_runner/assertions.hpp>
#include <brindlecot_selfcheck/check_table.hpp>

#include <array>
#include <fstream>
#include <string>
#include <string_view>

namespace brindlecot::selfcheck::further_tests {
namespace {

// The names other programs and scripts select checks by, in table order.
constexpr std::array<std::string_view, 34> published_names{
    "math::tests::plane_from_triangle_ccw_normal_points_up_for_floor",
    "math::tests::plane_from_triangle_degenerate_returns_none",
    "math::tests::test_cardinal_directions",
    "math::tests::test_heading_roundtrip",
    "math::tests::test_to_heading_default",
    "math::tests::test_to_heading_nan_input",
    "math::tests::triangle_closest_point_inside_projects_to_plane",
    "math::tests::triangle_closest_point_outside_clamps_to_edge_or_vertex",
    "math::tests::triangle_contains_xy_inside_and_outside",
    "math::tests::triangle_z_at_xy_interpolates_sloped_floor",
    "math::tests::triangle_z_at_xy_returns_none_for_vertical_wall",
    "position::tests::test_distance_between_adjacent_cells",
    "position::tests::test_distance_indoor_uses_global_space",
    "position::tests::test_distance_same_and_adjacent",
    "position::tests::test_heading_uses_global_space_across_landblocks",
    "position::tests::test_indoor_format",
    "position::tests::test_landblock_chebyshev_distance_to_adjacent_block",
    "position::tests::test_landblock_chebyshev_distance_to_returns_none_for_null_landblock",
    "position::tests::test_landblock_chebyshev_distance_to_two_blocks_away",
    "position::tests::test_normalize_outdoor_cell_leaves_indoor_positions_unchanged",
    "position::tests::test_normalize_outdoor_cell_recomputes_low_word_from_local_coords",
    "position::tests::test_outdoor_format_known",
    "position::tests::test_rebucket_indoor_is_noop",
    "position::tests::test_rebucket_outdoor_crosses_north",
    "position::tests::test_rebucket_outdoor_crosses_south_west_diagonal",
    "position::tests::test_rebucket_outdoor_no_op_when_inside_bounds",
    "position::tests::test_rebucket_outdoor_recomputes_cell_id",
    "sequence::tests::u16_basic_ordering",
    "sequence::tests::u16_half_range_is_not_newer",
    "sequence::tests::u16_wrap_ordering",
    "sequence::tests::u32_basic_ordering",
    "sequence::tests::u32_half_range_is_not_newer",
    "sequence::tests::u32_wrap_ordering",
    "traits::tests::test_dedupe_events",
};

// The count is compared ahead of the rows because the loop indexes check_table by positions of
// published_names. A check added to the program's table needs its name added to the list at the
// same position, and the array's size raised.
BRINDLECOT_CHECK(table_holds_the_published_names_in_order) {
    BC_ASSERT_EQ(check_table.size(), published_names.size());
    // Comparing by position makes a swap of two rows fail even though the set of names stays the
    // same.
    for (std::size_t i = 0; i < published_names.size(); ++i) {
        BC_ASSERT_EQ(check_table[i].name, published_names[i], "row ", i);
    }
}

// A single flag, another kind or a null function in one row fails the check, and the message names
// that row. An empty table would pass here; the size comparison in the check above rules that out.
BRINDLECOT_CHECK(rows_are_plain_unit_checks) {
    for (const runner::CheckEntry& row : check_table) {
        BC_ASSERT(!row.ignored && !row.expects_failure && row.kind == runner::CheckKind::unit &&
                      row.function != nullptr,
                  row.name, " carries a flag or lacks its function");
    }
}

// Line `number` (1-based) of a project file.
std::string source_line(std::string_view file, std::uint32_t number) {
    // The file is relative to the project root. A file that cannot be opened is not reported here:
    // the first getline fails and the result is an empty string.
    std::ifstream in(std::string(BRINDLECOT_SOURCE_DIR) + "/" + std::string(file));
    std::string line;
    // Each pass overwrites the line before it, so number 3 reads three lines and leaves the third.
    // The count is tested first, so no line beyond the wanted one is read.
    for (std::uint32_t i = 0; i < number && std::getline(in, line); ++i) {
    }
    // A number past the end leaves the stream failed and gives an empty string. A last line
    // without a newline sets only the end-of-file state, so it is still returned.
    return in ? line : std::string();
}

BRINDLECOT_CHECK(source_spans_point_at_the_check_names) {
    for (const runner::CheckEntry& row : check_table) {
        // For "math::tests::test_heading_roundtrip" the last "::" gives the function
        // "test_heading_roundtrip" and the first one gives the module "math", so the row must name
        // "src/math/checks.hpp".
        const std::string_view function = row.name.substr(row.name.rfind("::") + 2);
        const std::string_view module = row.name.substr(0, row.name.find("::"));
        BC_ASSERT_EQ(row.source.file, "src/" + std::string(module) + "/checks.hpp", row.name);
        const std::string line = source_line(row.source.file, row.source.line);
        // Columns are 1-based and inclusive, so they are checked before the subtraction and substr
        // below rely on them. The empty string that source_line gives for an unreadable line fails
        // here too, since the last column must be at least 1.
        BC_ASSERT(row.source.first_column >= 1 && row.source.last_column <= line.size() &&
                      row.source.first_column <= row.source.last_column,
                  row.name, ": columns ", row.source.first_column, "-", row.source.last_column,
                  " outside line ", row.source.line, ": ", line);
        // Columns 5 to 8 become substr(4, 4). The span must cover the bare function name exactly,
        // without its namespaces.
        const std::string_view spanned = std::string_view(line).substr(
            row.source.first_column - 1, row.source.last_column - row.source.first_column + 1);
        BC_ASSERT_EQ(spanned, function, row.source.file, ":", row.source.line);
    }
}

// A new check needs a row here to be part of the table given to the test program below.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("selfcheck::further::", table_holds_the_published_names_in_order),
    BRINDLECOT_CHECK_ROW("selfcheck::further::", rows_are_plain_unit_checks),
    BRINDLECOT_CHECK_ROW("selfcheck::further::", source_spans_point_at_the_check_names),
};

}  // namespace
}  // namespace brindlecot::selfcheck::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::selfcheck::further_tests::checks)
