// SPDX-License-Identifier: MIT
#pragma once
// Float equality that no float flag can change, for the value types' operator==: under
// -ffinite-math-only a compiler may drop the unordered case of `a == b` and find a NaN
// equal to anything.

#include <brindlecot/detail/float_evaluation.hpp>

#include <bit>
#include <cstdint>

namespace brindlecot::math::detail {

// a == b, from the bits: the same bits and not NaN, or two zeros of either sign.
[[nodiscard]] constexpr bool equal_floats(float a, float b) noexcept {
    constexpr std::uint32_t magnitude = 0x7FFFFFFFu;
    constexpr std::uint32_t infinity = 0x7F800000u;
    const auto x = std::bit_cast<std::uint32_t>(a);
    const auto y = std::bit_cast<std::uint32_t>(b);
    return (x == y && (x & magnitude) <= infinity) || ((x | y) & magnitude) == 0;
}

}  // namespace brindlecot::math::detail
