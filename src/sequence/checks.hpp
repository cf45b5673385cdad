// SPDX-License-Identifier: MIT
#pragma once
// The self-check program's checks of the sequence module. Each rule is written once for
// any width and checked for 16-bit and 32-bit numbers.

#include <brindlecot/sequence.hpp>
#include <brindlecot_runner/assertions.hpp>
#include <brindlecot_runner/check.hpp>

#include <array>
#include <cstdint>
#include <limits>

namespace brindlecot::sequence::tests {

template <SequenceNumber T>
void assert_newer(T a, T b, bool expected) {
    BC_ASSERT_EQ(is_newer(a, b), expected, std::numeric_limits<T>::digits, "-bit is_newer(0x",
                 runner::hex08(a), ", 0x", runner::hex08(b), ")");
}

// Without wrap-around the larger number is newer; a number is not newer than itself.
template <SequenceNumber T>
void basic_ordering() {
    assert_newer<T>(5, 3, true);
    assert_newer<T>(3, 5, false);
    assert_newer<T>(5, 5, false);
}

// Across the wrap, a number just after 0 is newer than one just before the maximum.
template <SequenceNumber T>
void wrap_ordering() {
    constexpr T max = std::numeric_limits<T>::max();
    assert_newer<T>(2, max - 1, true);
    assert_newer<T>(max - 1, 2, false);
    assert_newer<T>(0, max, true);
    assert_newer<T>(max, 0, false);
}

// Exactly half the range apart is newer in neither direction; one less is newer.
template <SequenceNumber T>
void half_range_is_not_newer() {
    constexpr T half = std::numeric_limits<T>::max() / 2 + 1;
    constexpr T max = std::numeric_limits<T>::max();
    assert_newer<T>(half, 0, false);
    assert_newer<T>(0, half, false);
    assert_newer<T>(half - 1, 0, true);
    // The same across the wrap: half the range ahead of max - 1 is half - 2.
    assert_newer<T>(half - 2, max - 1, false);
    assert_newer<T>(max - 1, half - 2, false);
}

BRINDLECOT_CHECK(u16_basic_ordering) {
    basic_ordering<std::uint16_t>();
}
BRINDLECOT_CHECK(u16_half_range_is_not_newer) {
    half_range_is_not_newer<std::uint16_t>();
}
BRINDLECOT_CHECK(u16_wrap_ordering) {
    wrap_ordering<std::uint16_t>();
}
BRINDLECOT_CHECK(u32_basic_ordering) {
    basic_ordering<std::uint32_t>();
}
BRINDLECOT_CHECK(u32_half_range_is_not_newer) {
    half_range_is_not_newer<std::uint32_t>();
}
BRINDLECOT_CHECK(u32_wrap_ordering) {
    wrap_ordering<std::uint32_t>();
}

inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("sequence::tests::", u16_basic_ordering),
    BRINDLECOT_CHECK_ROW("sequence::tests::", u16_half_range_is_not_newer),
    BRINDLECOT_CHECK_ROW("sequence::tests::", u16_wrap_ordering),
    BRINDLECOT_CHECK_ROW("sequence::tests::", u32_basic_ordering),
    BRINDLECOT_CHECK_ROW("sequence::tests::", u32_half_range_is_not_newer),
    BRINDLECOT_CHECK_ROW("sequence::tests::", u32_wrap_ordering),
};

}  // namespace brindlecot::sequence::tests
