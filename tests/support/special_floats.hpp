// SPDX-License-Identifier: MIT
#pragma once
// The float values every edge-case table needs, and floats from their bits.

#include <bit>
#include <cstdint>
#include <limits>

namespace brindlecot::test_support {

inline constexpr float inf = std::numeric_limits<float>::infinity();
inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();

[[nodiscard]] constexpr float from_bits(std::uint32_t bits) noexcept {
    return std::bit_cast<float>(bits);
}

}  // namespace brindlecot::test_support
