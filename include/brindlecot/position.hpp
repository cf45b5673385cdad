// SPDX-License-Identifier: MIT
#pragma once
// World positions: a 32-bit landblock identifier plus coordinates local to that landblock.
//
// Landblock identifier layout:
//   bits 31-24  landblock x, the column counting west to east (0-255)
//   bits 23-16  landblock y, the row counting south to north (0-255)
//   bits 15-0   cell: an outdoor cell 0x0001-0x0040, or an indoor cell 0x0100 and above
// The identifier 0 is the null landblock. A landblock is a square of 192 units, its
// outdoor area a grid of 8 x 8 cells of 24 units. The outdoor cell of local (x, y) is
// column * 8 + row + 1 with column = floor(x / 24) and row = floor(y / 24), so cell
// numbers run northwards within a column: 0x01 is the south-west cell, 0x40 the north-east.

#include <brindlecot/float_evaluation.hpp>

#include <brindlecot/math.hpp>
#include <brindlecot/world_coordinates.hpp>

#include <bit>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <type_traits>

namespace brindlecot::position {

inline constexpr float landblock_length = 192.0f;
inline constexpr float cell_length = 24.0f;

// Non-zero with bits 15-8 all clear: 0xA9B40019 is outdoor, 0x860201AD is not.
[[nodiscard]] constexpr bool is_outdoor(std::uint32_t landblock_id) noexcept {
    return landblock_id != 0 && (landblock_id & 0xFF00u) == 0;
}

// Landblock column (bits 31-24) and row (bits 23-16), whatever the cell part holds.
[[nodiscard]] constexpr std::uint8_t landblock_x(std::uint32_t landblock_id) noexcept {
    return static_cast<std::uint8_t>(landblock_id >> 24);
}
[[nodiscard]] constexpr std::uint8_t landblock_y(std::uint32_t landblock_id) noexcept {
    return static_cast<std::uint8_t>(landblock_id >> 16);
}

// Just below 192 (bits 0x433FFFF9): the largest coordinate a clamp leaves, and the
// edge of cell column and row 7.
inline constexpr float last_coordinate = std::bit_cast<float>(0x433FFFF9u);
static_assert(last_coordinate == 191.9999f);

namespace detail {

inline constexpr std::uint32_t max_landblock_byte = 0xFF;

// Column or row (0-7) of one local coordinate.
[[nodiscard]] constexpr std::uint32_t cell_index(float v) noexcept {
    if (v > last_coordinate) {
        return 7;
    }
    // max(v, 0) truncated toward zero; NaN fails the test and gives 0 as well.
    const float above_zero = v > 0.0f ? v : 0.0f;
    return static_cast<std::uint32_t>(above_zero / cell_length);
}

// Whether v is in [+0, 192), where the steps and the clamp below leave it alone, in one
// test: for non-negative floats the order of their bits is their order, and -0.0,
// negative numbers and NaN all have bits above those of 192.
[[nodiscard]] constexpr bool within_landblock(float v) noexcept {
    return std::bit_cast<std::uint32_t>(v) < std::bit_cast<std::uint32_t>(landblock_length);
}

// Moves one axis into range: steps of 192 units while the landblock byte can follow,
// then the clamp into [0, 191.9999]. NaN fails every test and passes through. Only
// sums and a division here, so no product can be fused whatever the caller's flags.
constexpr void settle_axis(float& v, std::uint32_t& landblock, bool& moved) noexcept {
    if (within_landblock(v)) {
        return;
    }
    if (v >= landblock_length && landblock != max_landblock_byte) {
        do {
            v = v - landblock_length;
            ++landblock;
        } while (v >= landblock_length && landblock != max_landblock_byte);
        moved = true;
    }
    if (v < 0.0f && landblock != 0) {
        do {
            v = v + landblock_length;
            --landblock;
        } while (v < 0.0f && landblock != 0);
        moved = true;
    }
    if (v < 0.0f) {
        v = 0.0f;
    } else if (v >= landblock_length) {
        v = last_coordinate;
    }
}

}  // namespace detail

// The outdoor cell number (1-64) of local coordinates. Each axis maps to column/row
// floor(max(v, 0) / 24); values above 191.9999 (bits 0x433FFFF9, just below 192) land
// in 7, and NaN in 0.
[[nodiscard]] constexpr std::uint16_t outdoor_cell(float x, float y) noexcept {
    return static_cast<std::uint16_t>(detail::cell_index(x) * 8 + detail::cell_index(y) + 1);
}

// Global plane coordinates: landblock column/row * 192 + local x/y, in single precision.
struct GlobalXY {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr bool operator==(const GlobalXY&, const GlobalXY&) = default;
};

// Debug text such as `GlobalXY { x: 202, y: 404 }`, independent of the stream's state.
std::ostream& operator<<(std::ostream& os, const GlobalXY& xy);

struct WorldPosition {
    std::uint32_t landblock_id = 0;
    math::Vector3 coords{};
    math::Quaternion rotation{};

    // Global plane coordinates of this position, for indoor and outdoor identifiers alike:
    // column/row * 192 + local x/y. At run time the product is rounded on its own before
    // the sum, whatever the caller's flags (it is exact anyway, at most 255 * 192, so a
    // constant expression that rounds once gives the same bits).
    [[nodiscard]] constexpr GlobalXY global_xy() const noexcept {
        const auto origin = [](std::uint8_t landblock) noexcept {
            const float count = static_cast<float>(landblock);
            return std::is_constant_evaluated() ? count * landblock_length
                                                : math::rounded_product(count, landblock_length);
        };
        return {origin(landblock_x(landblock_id)) + coords.x,
                origin(landblock_y(landblock_id)) + coords.y};
    }

    // For an outdoor identifier, replaces the cell part (low 16 bits) with the cell of
    // the local x and y; the landblock bytes, coordinates and rotation stay. Indoor and
    // null identifiers are left alone.
    constexpr void normalize_outdoor_cell() noexcept {
        if (is_outdoor(landblock_id)) {
            landblock_id = (landblock_id & 0xFFFF0000u) | outdoor_cell(coords.x, coords.y);
        }
    }

    // The position moved into the landblock that contains its local coordinates.
    // Indoor and null identifiers come back unchanged. Each axis (x first, then y)
    // steps by 192 units eastwards/northwards while at or past 192, then
    // westwards/southwards while below 0; the landblock byte saturates at 0 and 255
    // (at most 255 steps) and the coordinate is then clamped into [0, 191.9999].
    // NaN is never stepped or clamped. When neither axis could step the position is
    // returned exactly as given, out-of-range coordinates included; otherwise the
    // cell is recomputed (unless the identifier became 0). z and rotation never change.
    [[nodiscard]] constexpr WorldPosition rebucket_outdoor_landblock() const noexcept {
        // Both tests, then one branch on the pair.
        const bool x_within = detail::within_landblock(coords.x);
        const bool y_within = detail::within_landblock(coords.y);
        if (x_within & y_within) {
            return *this;  // nothing to step or clamp, whatever the identifier
        }
        if (!is_outdoor(landblock_id)) {
            return *this;
        }
        std::uint32_t lx = landblock_x(landblock_id);
        std::uint32_t ly = landblock_y(landblock_id);
        float x = coords.x;
        float y = coords.y;
        bool moved = false;
        detail::settle_axis(x, lx, moved);
        detail::settle_axis(y, ly, moved);
        if (!moved) {
            return *this;
        }
        WorldPosition result = *this;
        result.coords.x = x;
        result.coords.y = y;
        // Still outdoor, so the cell is recomputed, unless it became the null landblock,
        // which keeps no cell.
        const std::uint32_t landblock = (lx << 24) | (ly << 16);
        const bool null = (landblock | (landblock_id & 0xFFFFu)) == 0;
        result.landblock_id = null ? 0 : landblock | outdoor_cell(x, y);
        return result;
    }

    // Positions are compared in one frame: with equal identifiers by their local
    // coordinates, otherwise by their global plane coordinates (the landblock bytes
    // count whatever the cell part holds, indoor identifiers included), z as it is.

    // The heading (radians, [0, 2*pi), see math.hpp) that faces `other` from here:
    // from the differences dx, dy, dz, 0 when dx*dx + dy*dy + dz*dz is below 1e-6,
    // otherwise the heading of the yaw atan2f(-dx, dy). Due north is pi/2, east pi,
    // south 3*pi/2, west 0, straight above or below pi/2. A NaN in x or y gives NaN;
    // a NaN height only fails the same-place test, so the heading comes from dx, dy.
    [[nodiscard]] float heading_to(const WorldPosition& other) const noexcept;

    // The straight-line (three-dimensional) distance to `other`,
    // sqrt(dx*dx + dy*dy + dz*dz) with the differences of `heading_to`.
    [[nodiscard]] float distance_to(const WorldPosition& other) const noexcept;

    // How many landblocks apart the two landblocks are: the larger of the differences
    // of their column and of their row bytes. None exactly when either identifier is
    // the null landblock 0; zero landblock bytes with a cell part are a real place.
    [[nodiscard]] constexpr std::optional<std::uint32_t> landblock_chebyshev_distance_to(
        const WorldPosition& other) const noexcept {
        if (landblock_id == 0 || other.landblock_id == 0) {
            return std::nullopt;
        }
        const auto apart = [](std::uint32_t p, std::uint32_t q) { return p > q ? p - q : q - p; };
        const std::uint32_t dx = apart(landblock_x(landblock_id), landblock_x(other.landblock_id));
        const std::uint32_t dy = apart(landblock_y(landblock_id), landblock_y(other.landblock_id));
        return dx > dy ? dx : dy;
    }

    // Exact comparison of all three fields.
    friend constexpr bool operator==(const WorldPosition&, const WorldPosition&) = default;
};

// Debug text: `WorldPosition { landblock_id: 0xA9B40019, coords: Vector3 { ... },
// rotation: Quaternion { ... } }`, independent of the stream's state.
std::ostream& operator<<(std::ostream& os, const WorldPosition& p);

}  // namespace brindlecot::position
