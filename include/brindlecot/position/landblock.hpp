// SPDX-License-Identifier: MIT
#pragma once
// The landblock identifier: a 32-bit value naming a landblock and a cell in it.
//
//   bits 31-24  landblock x, the column counting west to east (0-255)
//   bits 23-16  landblock y, the row counting south to north (0-255)
//   bits 15-0   cell: an outdoor cell 0x0001-0x0040, or an indoor cell 0x0100 and above
//
// The identifier 0 is the null landblock. A landblock is a square of 192 units, its
// outdoor area a grid of 8 x 8 cells of 24 units. The outdoor cell of local (x, y) is
// column * 8 + row + 1 with column = floor(x / 24) and row = floor(y / 24), so cell
// numbers run northwards within a column: 0x01 is the south-west cell, 0x40 the north-east.

#include <brindlecot/detail/float_evaluation.hpp>

#include <bit>
#include <cstdint>

namespace brindlecot::position {

/// The side of a landblock in world units.
inline constexpr float landblock_length = 192.0f;
/// The side of an outdoor cell in world units.
inline constexpr float cell_length = 24.0f;

/// The largest local coordinate a clamp leaves, just below 192 (bits 0x433FFFF9), and the
/// edge of cell column and row 7.
inline constexpr float last_coordinate = std::bit_cast<float>(0x433FFFF9u);
static_assert(last_coordinate == 191.9999f);

/// Whether the identifier is outdoor: non-zero with bits 15-8 all clear (0xA9B40019 is
/// outdoor, 0x860201AD is not).
[[nodiscard]] constexpr bool is_outdoor(std::uint32_t landblock_id) noexcept {
    return landblock_id != 0 && (landblock_id & 0xFF00u) == 0;
}

/// The landblock column (bits 31-24), whatever the cell part holds.
[[nodiscard]] constexpr std::uint8_t landblock_x(std::uint32_t landblock_id) noexcept {
    return static_cast<std::uint8_t>(landblock_id >> 24);
}
/// The landblock row (bits 23-16), whatever the cell part holds.
[[nodiscard]] constexpr std::uint8_t landblock_y(std::uint32_t landblock_id) noexcept {
    return static_cast<std::uint8_t>(landblock_id >> 16);
}
/// The cell part (bits 15-0): an outdoor cell 0x0001-0x0040, or an indoor cell.
[[nodiscard]] constexpr std::uint16_t cell(std::uint32_t landblock_id) noexcept {
    return static_cast<std::uint16_t>(landblock_id);
}

/// The identifier of a landblock column, row and cell: x in bits 31-24, y in bits 23-16,
/// the cell in bits 15-0.
/// @code
/// position::make_landblock_id(0xA9, 0xB4, 0x0019);  // 0xA9B40019
/// @endcode
[[nodiscard]] constexpr std::uint32_t make_landblock_id(std::uint8_t x, std::uint8_t y,
                                                        std::uint16_t cell) noexcept {
    return std::uint32_t{x} << 24 | std::uint32_t{y} << 16 | cell;
}

}  // namespace brindlecot::position
