// SPDX-License-Identifier: MIT
#pragma once
// World positions: a landblock identifier (position/landblock.hpp) plus coordinates
// local to that landblock. Everything of the position module: with the coordinate text
// (world_coordinates.hpp), its reader (position/coordinates_reader.hpp) and the frames
// between positions and coordinates (position/coordinate_frame.hpp).

#include <brindlecot/detail/compiled_copies.hpp>
#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/landblock.hpp>
#include <brindlecot/detail/rounded_product.hpp>
#include <brindlecot/export.hpp>
#include <brindlecot/math/quaternion.hpp>
#include <brindlecot/math/vector.hpp>
#include <brindlecot/position/coordinates_reader.hpp>
#include <brindlecot/position/landblock.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace brindlecot::position {

/// The outdoor cell number (1-64) of local coordinates.
///
/// Each axis maps to column/row floor(max(v, 0) / 24); values above 191.9999 (bits
/// 0x433FFFF9, just below 192) land in 7, and NaN in 0.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr std::uint16_t outdoor_cell(float x,
                                                                               float y) noexcept {
    if (brindlecot::math::detail::use_compiled_copy()) {
        return detail::compiled_outdoor_cell(x, y);
    }
    return static_cast<std::uint16_t>(detail::cell_index(x) * 8 + detail::cell_index(y) + 1);
}

/// Global plane coordinates: landblock column/row * 192 + local x/y, in single precision.
struct GlobalXY {
    float x = 0.0f;  ///< East.
    float y = 0.0f;  ///< North.

    /// Exact comparison of both floats (-0 equals +0, NaN equals nothing).
    friend constexpr bool operator==(const GlobalXY& p, const GlobalXY& q) noexcept {
        return brindlecot::math::detail::equal_floats(p.x, q.x) &&
               brindlecot::math::detail::equal_floats(p.y, q.y);
    }
};

/// Debug text such as `GlobalXY { x: 202, y: 404 }`, independent of the stream's state.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const GlobalXY& xy);

/// A place in the world: a landblock identifier, coordinates local to that landblock,
/// and an orientation.
struct WorldPosition {
    std::uint32_t landblock_id = 0;  ///< Landblock and cell (position/landblock.hpp).
    math::Vector3 coords{};          ///< Local coordinates in the landblock.
    math::Quaternion rotation{};     ///< Orientation.

    /// Global plane coordinates of this position, for indoor and outdoor identifiers
    /// alike: column/row * 192 + local x/y.
    BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr GlobalXY global_xy() const noexcept {
        if (brindlecot::math::detail::use_compiled_copy()) {
            return detail::compiled_global_xy(*this);
        }
        // The product is exact (at most 255 * 192) and rounded on its own before the sum.
        const auto origin = [](std::uint8_t landblock) noexcept {
            return math::detail::rounded_product(static_cast<float>(landblock), landblock_length);
        };
        return {origin(landblock_x(landblock_id)) + coords.x,
                origin(landblock_y(landblock_id)) + coords.y};
    }

    /// For an outdoor identifier, replaces the cell part (low 16 bits) with the cell of
    /// the local x and y; indoor and null identifiers are left alone.
    BRINDLECOT_DETAIL_FLOAT_ABI constexpr void normalize_outdoor_cell() noexcept {
        if (is_outdoor(landblock_id)) {
            landblock_id = (landblock_id & 0xFFFF0000u) | outdoor_cell(coords.x, coords.y);
        }
    }

    /// The position moved into the landblock that contains its local coordinates.
    ///
    /// Indoor and null identifiers come back unchanged. Each axis (x first, then y)
    /// steps by 192 units eastwards/northwards while at or past 192, then
    /// westwards/southwards while below 0; the landblock byte saturates at 0 and 255
    /// (at most 255 steps) and the coordinate is then clamped into [0, 191.9999].
    /// NaN is never stepped or clamped. When neither axis could step the position is
    /// returned exactly as given, out-of-range coordinates included; otherwise the
    /// cell is recomputed (unless the identifier became 0). z and rotation never change.
    /// @code
    /// position::WorldPosition walker{0xA9B40019, {84, 207, 94}, {}};
    /// walker.rebucket_outdoor_landblock();  // 0xA9B50019 at (84, 15, 94): one row north
    /// @endcode
    BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr WorldPosition rebucket_outdoor_landblock()
        const noexcept {
        if (brindlecot::math::detail::use_compiled_copy()) {
            return detail::compiled_rebucket_outdoor_landblock(*this);
        }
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

    /// The heading (radians, [0, 2*pi), see math/quaternion.hpp) that faces `other` from
    /// here.
    ///
    /// The differences dx, dy, dz are taken in one frame: the local coordinates under
    /// equal identifiers, otherwise the global plane coordinates (the landblock bytes
    /// count whatever the cell part holds, indoor identifiers included), z as it is. The
    /// heading is 0 when dx*dx + dy*dy + dz*dz is below 1e-6, otherwise that of the yaw
    /// atan2(-dx, dy) from the math mode's arctangent. Due north is pi/2, east pi, south
    /// 3*pi/2, west 0, straight above or below pi/2. A NaN in x or y gives NaN; a NaN
    /// height only fails the same-place test, so the heading comes from dx, dy.
    [[nodiscard]] BRINDLECOT_API float heading_to(const WorldPosition& other) const noexcept;

    /// The straight-line (three-dimensional) distance to `other`,
    /// sqrt(dx*dx + dy*dy + dz*dz) with the differences of `heading_to`.
    [[nodiscard]] BRINDLECOT_API float distance_to(const WorldPosition& other) const noexcept;

    /// How many landblocks apart the two landblocks are: the larger of the differences
    /// of their column and of their row bytes.
    ///
    /// None exactly when either identifier is the null landblock 0; zero landblock bytes
    /// with a cell part are a real place.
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

    /// Exact comparison of all three fields.
    friend constexpr bool operator==(const WorldPosition&, const WorldPosition&) = default;
};

/// Debug text: `WorldPosition { landblock_id: 0xA9B40019, coords: Vector3 { ... },
/// rotation: Quaternion { ... } }`, independent of the stream's state.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const WorldPosition& p);

}  // namespace brindlecot::position

// Last: the frames build on WorldPosition above.
#include <brindlecot/position/coordinate_frame.hpp>
