// SPDX-License-Identifier: MIT
// The reduction of headings by one turn against fmodf: every float where the shortcut
// answers without the call, exhaustively, and the values around its limits.

#include "bits.hpp"
#include "math/heading.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace brindlecot::math::further_tests {
namespace {

// Bit for bit, so that the sign of a zero and each NaN count.
void assert_matches_fmodf(float degrees) {
    const float expected = std::fmod(degrees, 360.0f);
    const float actual = detail::remainder_of_turn(degrees);
    BC_ASSERT(test_support::same_bits_or_both_nan(actual, expected), "remainder_of_turn(", degrees,
              ") = ", actual, ", fmodf gives ", expected);
}

BRINDLECOT_CHECK(limits_and_special_values) {
    using test_support::inf;
    const std::array values{0.0f,
                            -0.0f,
                            360.0f,
                            -360.0f,
                            720.0f,
                            -720.0f,
                            1080.0f,
                            -1080.0f,
                            180.0f,
                            -180.0f,
                            450.0f,
                            540.0f,
                            630.0f,
                            270.0f,
                            1e-45f,
                            -1e-45f,
                            inf,
                            -inf,
                            test_support::nan,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            1e30f,
                            -1e30f,
                            16777216.0f};
    for (const float v : values) {
        assert_matches_fmodf(v);
        assert_matches_fmodf(std::nextafter(v, 0.0f));
        assert_matches_fmodf(std::nextafter(v, inf));
        assert_matches_fmodf(std::nextafter(v, -inf));
    }
}

// Every float of magnitude from 128 up to 2048, both signs: each branch of the shortcut
// and the fmodf calls on either side of it (below 128 every branch returns the value).
BRINDLECOT_CHECK(every_float_from_128_to_2048_in_magnitude) {
    const std::uint32_t end = std::bit_cast<std::uint32_t>(2048.0f);
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(128.0f); bits < end; ++bits) {
        assert_matches_fmodf(std::bit_cast<float>(bits));
        assert_matches_fmodf(std::bit_cast<float>(bits | 0x80000000u));
    }
}

BRINDLECOT_CHECK(random_bit_patterns) {
    std::mt19937 random{360u};
    for (int i = 0; i < 1000000; ++i) {
        assert_matches_fmodf(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::further::remainder_of_turn::",
                         every_float_from_128_to_2048_in_magnitude),
    BRINDLECOT_CHECK_ROW("math::further::remainder_of_turn::", limits_and_special_values),
    BRINDLECOT_CHECK_ROW("math::further::remainder_of_turn::", random_bit_patterns),
};

}  // namespace
}  // namespace brindlecot::math::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::further_tests::checks)
