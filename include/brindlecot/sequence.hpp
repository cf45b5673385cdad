// SPDX-License-Identifier: MIT
#pragma once
// Wrapping sequence-number order.

#include <brindlecot/detail/float_evaluation.hpp>

#include <concepts>
#include <cstdint>
#include <limits>

namespace brindlecot::sequence {

/// The widths of sequence number the order is defined for: unsigned 16 and 32 bits.
///
/// Both arguments of `is_newer` deduce the same type, so mixed widths, plain `int`
/// literals and other widths are rejected at compile time instead of being converted.
template <class T>
concept SequenceNumber = std::same_as<T, std::uint16_t> || std::same_as<T, std::uint32_t>;

/// True when `a` is newer than `b` for counters that wrap from the maximum to 0.
///
/// The wrapping difference a - b must be non-zero and less than half the range
/// (serial-number arithmetic). A difference of exactly half the range is newer in
/// neither direction, and a number is never newer than itself.
/// @code
/// static_assert(sequence::is_newer(std::uint16_t{2}, std::uint16_t{0xFFFE}));  // wrapped
/// @endcode
template <SequenceNumber T>
[[nodiscard]] constexpr bool is_newer(T a, T b) noexcept {
    constexpr T half_range = std::numeric_limits<T>::max() / 2 + 1;
    // The cast brings a 16-bit difference, computed as int, back to its wrapped value.
    const auto difference = static_cast<T>(a - b);
    return difference != 0 && difference < half_range;
}

}  // namespace brindlecot::sequence
