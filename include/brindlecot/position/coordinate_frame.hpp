// SPDX-License-Identifier: MIT
#pragma once
// From a position to its coordinates and back, through the frame of a world: where on
// the global plane north 0, east 0 lies and how many world units make one coordinate
// unit. Each world has its own frame, so the library has none built in.
//
//   east  = (global x - origin.x) / units_per_coordinate
//   north = (global y - origin.y) / units_per_coordinate
//
// Rounding, all single precision:
// - to coordinates: the global plane coordinates (global_xy: column or row * 192 + local,
//   one rounding), their difference from the origin (one), the quotient (one);
// - to a position: the product coordinate * units_per_coordinate (one), the sum with the
//   origin (one); then the landblock steps of rebucket_outdoor_landblock, which are exact
//   on the world (192 is a multiple of every spacing of floats below 49152);
// - the height is copied unchanged both ways.
//
// A position's round trip therefore moves its global plane coordinates by at most half a
// unit in the last place of each of: the global coordinate, its difference from the
// origin, and the sum back; plus about 2^-23 of that difference (the quotient and the
// product). For a frame whose origin lies on the world (0 to 49152 on each axis), and
// coordinates that stay finite, that is about 6/512, below 1/64 of a world unit: the
// position comes back in the same landblock and cell with its local coordinates within
// 1/64 of where they were, unless they lie within 1/64 of an edge of its cell, where it
// may land in the neighbouring cell or landblock.

#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/position/coordinates_reader.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <iosfwd>
#include <optional>
#include <string_view>

namespace brindlecot::position {

/// How a world lays its north and east coordinates over the global plane.
struct CoordinateFrame {
    /// The global plane coordinates of north 0, east 0.
    GlobalXY origin{};
    /// World units per coordinate unit; with the default 0 every outdoor position is at
    /// infinity or NaN, so each world gives its own.
    float units_per_coordinate = 0.0f;

    /// Exact comparison of the origin and the scale, as GlobalXY compares.
    friend constexpr bool operator==(const CoordinateFrame& f, const CoordinateFrame& g) noexcept {
        return f.origin == g.origin && brindlecot::math::detail::equal_floats(
                                           f.units_per_coordinate, g.units_per_coordinate);
    }
};

/// Debug text such as `CoordinateFrame { origin: GlobalXY { x: 24576, y: 24576 },
/// units_per_coordinate: 10 }`, independent of the stream's state.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const CoordinateFrame& frame);

/// The coordinates of a position in a frame: `Indoor` with the cell of an indoor
/// identifier, otherwise `Outdoor` (the null identifier is measured as landblock 0, 0).
[[nodiscard]] BRINDLECOT_API WorldCoordinates
to_world_coordinates(const WorldPosition& position, const CoordinateFrame& frame) noexcept;

/// The outdoor position at coordinates in a frame, with its landblock, cell and local
/// coordinates settled and the identity rotation; none off the 256 x 256 landblocks.
[[nodiscard]] BRINDLECOT_API std::optional<WorldPosition> to_world_position(
    const WorldCoordinates::Outdoor& coordinates, const CoordinateFrame& frame) noexcept;

/// The same for coordinates of either kind: none for `Indoor`, whose cell alone names no
/// landblock.
[[nodiscard]] BRINDLECOT_API std::optional<WorldPosition> to_world_position(
    const WorldCoordinates& coordinates, const CoordinateFrame& frame) noexcept;

/// The outdoor position a coordinate text names in a frame: parse_world_coordinates, then
/// to_world_position. None for text that does not read, for indoor text and for
/// coordinates off the world.
/// @code
/// constexpr position::CoordinateFrame frame{{24576.0f, 24576.0f}, 10.0f};
/// position::parse_world_position("999.9N, 795.6E, 94.0Z", frame);  // in 0xA9B40019
/// position::parse_world_position("Indoors [01AD]", frame);         // none
/// @endcode
[[nodiscard]] BRINDLECOT_API std::optional<WorldPosition> parse_world_position(
    std::string_view text, const CoordinateFrame& frame) noexcept;

/// The same, and on refusal `error` says where and why: a fault of the text as
/// parse_world_coordinates gives it, `indoor_coordinates` or `off_the_world`. It is left
/// alone on success.
[[nodiscard]] BRINDLECOT_API std::optional<WorldPosition> parse_world_position(
    std::string_view text, const CoordinateFrame& frame, CoordinatesTextError& error) noexcept;

}  // namespace brindlecot::position
