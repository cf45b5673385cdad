// SPDX-License-Identifier: MIT
// Where the C library has no sincosf, the default mode takes the headings' sine and cosine
// from sinf and cosf. That is the same only if the two agree with sincosf; on glibc they
// do, bit for bit, and this shows it over a wide range of inputs. (Built only where
// sincosf is declared.)

#include "bits.hpp"
#include "test_main.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace brindlecot::math::further_tests {
namespace {

// Called through pointers the compiler cannot see through: it would otherwise merge a
// sinf and a cosf of one argument into a sincosf call, and compare sincosf with itself.
float (*volatile const sinf_call)(float) = ::sinf;
float (*volatile const cosf_call)(float) = ::cosf;

void assert_sin_and_cos_agree_with_sincosf(float x) {
    float s = 0.0f;
    float c = 0.0f;
    ::sincosf(x, &s, &c);
    const float sin = sinf_call(x);
    const float cos = cosf_call(x);
    BC_ASSERT(test_support::same_bits_or_both_nan(sin, s), "sinf(", x, ") = ", sin,
              ", sincosf gives ", s);
    BC_ASSERT(test_support::same_bits_or_both_nan(cos, c), "cosf(", x, ") = ", cos,
              ", sincosf gives ", c);
}

// One float in 61 over all bit patterns (70 million): every exponent, huge arguments,
// subnormals, both signs, infinities and NaNs.
BRINDLECOT_CHECK(stride_through_all_floats) {
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 61) {
        assert_sin_and_cos_agree_with_sincosf(
            std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
}

// Every float of the headings' half angles, |x| in [0.78, 4), both signs.
BRINDLECOT_CHECK(every_float_of_the_heading_range) {
    const std::uint32_t end = std::bit_cast<std::uint32_t>(4.0f);
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0.78f); bits < end; ++bits) {
        assert_sin_and_cos_agree_with_sincosf(std::bit_cast<float>(bits));
        assert_sin_and_cos_agree_with_sincosf(std::bit_cast<float>(bits | 0x80000000u));
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::further::c_library_sincos::", every_float_of_the_heading_range),
    BRINDLECOT_CHECK_ROW("math::further::c_library_sincos::", stride_through_all_floats),
};

}  // namespace
}  // namespace brindlecot::math::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::further_tests::checks);
