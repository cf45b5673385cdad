// SPDX-License-Identifier: MIT
#pragma once
// The steps of the inline landblock arithmetic (outdoor_cell, rebucket_outdoor_landblock).

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/position/landblock.hpp>

#include <bit>
#include <cstdint>

namespace brindlecot::position::detail {

inline constexpr std::uint32_t max_landblock_byte = 0xFF;

// Column or row (0-7) of one local coordinate.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr std::uint32_t cell_index(float v) noexcept {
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
BRINDLECOT_DETAIL_FLOAT_ABI constexpr void settle_axis(float& v, std::uint32_t& landblock,
                                                       bool& moved) noexcept {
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

}  // namespace brindlecot::position::detail
