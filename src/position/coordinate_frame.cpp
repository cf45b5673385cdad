// SPDX-License-Identifier: MIT
#include <brindlecot/position/coordinate_frame.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace brindlecot::position {
namespace {

// The extent of the world on each global axis: 256 landblocks of 192 units.
constexpr float world_length = 256.0f * landblock_length;
static_assert(world_length == 49152.0f);

// Where a position starts before it is settled: the south-west landblock, whose
// identifier is outdoor for every cell, so that rebucketing steps it east and north.
constexpr std::uint32_t south_west_landblock = 0x00000001;

// A coordinate from a global one: the difference and the quotient, each rounded on its
// own (this file is built without contraction).
float coordinate(float global, float origin, float units_per_coordinate) noexcept {
    return (global - origin) / units_per_coordinate;
}

// A global coordinate from a coordinate: the product, then the sum, each rounded.
float global(float coordinate, float origin, float units_per_coordinate) noexcept {
    return origin + coordinate * units_per_coordinate;
}

// Whether a global coordinate lies on the world; NaN does not.
bool on_world(float global) noexcept {
    return global >= 0.0f && global < world_length;
}

}  // namespace

WorldCoordinates to_world_coordinates(const WorldPosition& position,
                                      const CoordinateFrame& frame) noexcept {
    const std::uint32_t id = position.landblock_id;
    if (id != 0 && !is_outdoor(id)) {
        return WorldCoordinates{WorldCoordinates::Indoor{static_cast<std::uint16_t>(id)}};
    }
    const GlobalXY at = position.global_xy();
    return WorldCoordinates{WorldCoordinates::Outdoor{
        coordinate(at.y, frame.origin.y, frame.units_per_coordinate),
        coordinate(at.x, frame.origin.x, frame.units_per_coordinate), position.coords.z}};
}

std::optional<WorldPosition> to_world_position(const WorldCoordinates::Outdoor& coordinates,
                                               const CoordinateFrame& frame) noexcept {
    const float x = global(coordinates.east, frame.origin.x, frame.units_per_coordinate);
    const float y = global(coordinates.north, frame.origin.y, frame.units_per_coordinate);
    if (!on_world(x) || !on_world(y)) {
        return std::nullopt;
    }
    WorldPosition position =
        WorldPosition{south_west_landblock, {x, y, coordinates.z}}.rebucket_outdoor_landblock();
    // Coordinates inside the south-west landblock are not stepped, and keep its cell.
    position.normalize_outdoor_cell();
    return position;
}

std::optional<WorldPosition> to_world_position(const WorldCoordinates& coordinates,
                                               const CoordinateFrame& frame) noexcept {
    const auto* outdoor = std::get_if<WorldCoordinates::Outdoor>(&coordinates.value);
    if (outdoor == nullptr) {
        return std::nullopt;
    }
    return to_world_position(*outdoor, frame);
}

std::optional<WorldPosition> parse_world_position(std::string_view text,
                                                  const CoordinateFrame& frame) noexcept {
    CoordinatesTextError unused;
    return parse_world_position(text, frame, unused);
}

std::optional<WorldPosition> parse_world_position(std::string_view text,
                                                  const CoordinateFrame& frame,
                                                  CoordinatesTextError& error) noexcept {
    const auto coordinates = parse_world_coordinates(text, error);
    if (!coordinates) {
        return std::nullopt;
    }
    // Text that reads has only blanks before its coordinates.
    const std::size_t begin = text.find_first_not_of(" \t");
    if (std::holds_alternative<WorldCoordinates::Indoor>(coordinates->value)) {
        error = {begin, CoordinatesTextFault::indoor_coordinates};
        return std::nullopt;
    }
    auto position = to_world_position(*coordinates, frame);
    if (!position) {
        error = {begin, CoordinatesTextFault::off_the_world};
    }
    return position;
}

}  // namespace brindlecot::position
