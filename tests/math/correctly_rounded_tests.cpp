// SPDX-License-Identifier: MIT
// The correctly rounded sine, cosine and atan2 against MPFR: every hard case the exhaustive
// proof found, a stride through all floats, the heading range densely, the slow paths on
// their own (they are rare in use, so they get a sample of every kind of input), random and
// structured atan2 pairs, and the special values to the bit.

#include "math/correctly_rounded.hpp"
#include "mpfr_reference/atan2_cases.hpp"
#include "mpfr_reference/mpfr_reference.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace brindlecot::math::further_tests {
namespace {

using test_support::from_bits;

namespace cr = detail;
namespace ref = reference;

struct HardCase {
    std::uint32_t x;
    std::uint32_t sin;
    std::uint32_t cos;
};

// Every float whose sine or cosine lies so near a rounding boundary that the fast path
// leaves it to the slow one, with MPFR's results (tools/trig_proof sin-cos writes it).
constexpr HardCase hard_cases[] = {
#include "sin_cos_hard_cases.inc"
};

void assert_sin_cos(float x, cr::SineCosine actual, const char* path) {
    const float sin = ref::checked_sin(x);
    const float cos = ref::checked_cos(x);
    BC_ASSERT(ref::same_float(actual.sin, sin), path, " sin(", x, ") = ", actual.sin,
              ", correctly rounded ", sin);
    BC_ASSERT(ref::same_float(actual.cos, cos), path, " cos(", x, ") = ", actual.cos,
              ", correctly rounded ", cos);
}

void assert_atan2(float y, float x, float actual, const char* path) {
    const float expected = ref::checked_atan2(y, x);
    BC_ASSERT(ref::same_float(actual, expected), path, " atan2(", y, ", ", x, ") = ", actual,
              ", correctly rounded ", expected);
}

BRINDLECOT_CHECK(sin_cos_hard_cases) {
    for (const HardCase& h : hard_cases) {
        const float x = from_bits(h.x);
        const cr::SineCosine actual = cr::sin_cos(x);
        BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(actual.sin), h.sin, "sin(", x, ")");
        BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(actual.cos), h.cos, "cos(", x, ")");
        // The fast path must not claim them: the table is exactly its undecided inputs.
        BC_ASSERT(!cr::sin_cos_fast(x).has_value(), "the fast path decided sin/cos(", x, ")");
    }
}

// One float in 257 over all bit patterns (16.7 million): every exponent, both signs, the
// reduction of huge arguments, subnormals, NaNs and infinities.
BRINDLECOT_CHECK(sin_cos_stride_through_all_floats) {
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 257) {
        const float x = from_bits(static_cast<std::uint32_t>(bits));
        assert_sin_cos(x, cr::sin_cos(x), "");
    }
}

// Every float in [0.78, 4) (the half angles of the headings, 20.5 million) and its negation.
BRINDLECOT_CHECK(sin_cos_every_float_of_the_heading_range) {
    const std::uint32_t end = std::bit_cast<std::uint32_t>(4.0f);
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(0.78f); bits < end; ++bits) {
        assert_sin_cos(from_bits(bits), cr::sin_cos(from_bits(bits)), "");
        assert_sin_cos(from_bits(bits | 0x80000000u), cr::sin_cos(from_bits(bits | 0x80000000u)),
                       "");
    }
}

// The slow path alone, on inputs of every kind (it must be right wherever it is called).
BRINDLECOT_CHECK(sin_cos_slow_path_on_all_kinds_of_input) {
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 65521) {
        const float x = from_bits(static_cast<std::uint32_t>(bits));
        assert_sin_cos(x, cr::sin_cos_slow(x), "slow path:");
    }
}

// Arguments whose reduction lands next to a whole turn, where the table of the 64 steps
// wraps round: |x| * 32/pi just above a multiple of 64 (step 0), just below one (step
// 63 and a fraction of at least a half, which carries into step 0), and at step 56,
// whose cosine takes step 56 + 16 - 64. Each with both signs, since a negative x counts
// its steps the other way. Any step index outside the table reads the next table, which
// AddressSanitizer's builds (with the standard library's assertions) stop at.
BRINDLECOT_CHECK(sin_cos_where_the_steps_wrap) {
    constexpr std::uint32_t wrapping[] = {
        0x478001F4u, 0x478001F5u, 0x47800519u,  // just above a whole turn
        0x478001F3u, 0x47800518u, 0x47800517u,  // just below one
        0x478004B4u, 0x478007D8u,               // step 56
    };
    for (const std::uint32_t bits : wrapping) {
        for (const float x : {from_bits(bits), -from_bits(bits)}) {
            assert_sin_cos(x, cr::sin_cos(x), "");
            assert_sin_cos(x, cr::sin_cos_slow(x), "slow path:");
        }
    }
}

BRINDLECOT_CHECK(sin_cos_special_values) {
    struct Case {
        std::uint32_t x;
        std::uint32_t sin;
        std::uint32_t cos;
    };
    // Signed zeros keep their sign in the sine; NaN operands come back quieted with their
    // payload; infinities give the positive default NaN on every platform.
    constexpr Case cases[] = {
        {0x00000000u, 0x00000000u, 0x3F800000u},  // +0
        {0x80000000u, 0x80000000u, 0x3F800000u},  // -0
        {0x7F800000u, 0x7FC00000u, 0x7FC00000u},  // +inf
        {0xFF800000u, 0x7FC00000u, 0x7FC00000u},  // -inf
        {0x7FC00000u, 0x7FC00000u, 0x7FC00000u},  // quiet NaN
        {0xFFC12345u, 0xFFC12345u, 0xFFC12345u},  // negative quiet NaN with a payload
        {0x7F812345u, 0x7FC12345u, 0x7FC12345u},  // signalling NaN, quieted
        {0x00000001u, 0x00000001u, 0x3F800000u},  // least subnormal
        {0x80000001u, 0x80000001u, 0x3F800000u},
        {0x397FFFFFu, 0x397FFFFFu, 0x3F800000u},  // just below 2^-12
    };
    for (const Case& c : cases) {
        for (const cr::SineCosine result :
             {cr::sin_cos(from_bits(c.x)), cr::sin_cos_slow(from_bits(c.x))}) {
            BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(result.sin), c.sin, "sin of bits ", c.x);
            BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(result.cos), c.cos, "cos of bits ", c.x);
        }
    }
}

// Calls visit(y, x) on `count` random pairs: half any two bit patterns, half
// coordinate-like separations.
template <class Visit>
void visit_random_pairs(ref::PairGenerator& generator, std::uint64_t count, Visit visit) {
    for (std::uint64_t i = 0; i < count; ++i) {
        float y = 0.0f;
        float x = 0.0f;
        generator.pair(i, y, x);
        visit(y, x);
    }
}

BRINDLECOT_CHECK(atan2_random_pairs) {
    ref::PairGenerator generator(2024);
    visit_random_pairs(generator, 4000000,
                       [](float y, float x) { assert_atan2(y, x, cr::atan2(y, x), ""); });
}

// Near the axes, tiny and huge ratios, subnormals, equal and nearly equal magnitudes, and
// the special values against MPFR (which follows the same C rules).
BRINDLECOT_CHECK(atan2_structured_cases) {
    ref::visit_structured_atan2_cases(
        [](float y, float x) { assert_atan2(y, x, cr::atan2(y, x), ""); }, 1u << 16);
}

BRINDLECOT_CHECK(atan2_slow_path_on_all_kinds_of_input) {
    ref::PairGenerator generator(77);
    visit_random_pairs(generator, 100000, [](float y, float x) {
        assert_atan2(y, x, cr::atan2_slow(y, x), "slow path:");
    });
    ref::visit_structured_atan2_cases(
        [&](float y, float x) {
            if ((generator.next() & 63u) == 0) {
                assert_atan2(y, x, cr::atan2_slow(y, x), "slow path:");
            }
        },
        1u << 10);
}

// Quotients y / x exactly halfway between two subnormal floats, the lower one odd:
// atan2 lies just below the quotient and rounds down, where the quotient itself rounds
// (to even) up. The fast path computes the quotient to the bit and cannot tell the two
// apart, so it must leave every one of them to the slow path; across the subnormal
// range, for both signs of y.
BRINDLECOT_CHECK(atan2_subnormal_midpoints) {
    // (2n + 1) * 2^-24 over 2^126 is (2n + 1) * 2^-150, halfway between n and n + 1 times
    // the least subnormal, 2^-149.
    constexpr std::uint32_t odd_below[] = {
        1u, 3u, (1u << 10) + 1, (1u << 16) + 1, (1u << 20) + 1, (1u << 22) + 1, (1u << 23) - 3};
    constexpr float x = 0x1p126f;
    for (const std::uint32_t n : odd_below) {
        const float y = std::ldexp(static_cast<float>(2 * n + 1), -24);
        for (const float signed_y : {y, -y}) {
            assert_atan2(signed_y, x, cr::atan2(signed_y, x), "");
            BC_ASSERT(!cr::atan2_fast(signed_y, x).has_value(), "the fast path decided atan2(",
                      signed_y, ", ", x, ")");
        }
    }
}

BRINDLECOT_CHECK(atan2_special_values) {
    constexpr std::uint32_t pi = 0x40490FDBu;
    constexpr std::uint32_t half_pi = 0x3FC90FDBu;
    constexpr std::uint32_t quarter_pi = 0x3F490FDBu;
    constexpr std::uint32_t three_quarter_pi = 0x4016CBE4u;
    constexpr std::uint32_t negative = 0x80000000u;
    constexpr std::uint32_t inf = 0x7F800000u;
    struct Case {
        std::uint32_t y;
        std::uint32_t x;
        std::uint32_t result;
    };
    constexpr Case cases[] = {
        {0x00000000u, 0x00000000u, 0x00000000u},      // atan2(+0, +0) = +0
        {negative, 0x00000000u, negative},            // atan2(-0, +0) = -0
        {0x00000000u, negative, pi},                  // atan2(+0, -0) = +pi
        {negative, negative, negative | pi},          // atan2(-0, -0) = -pi
        {0x00000000u, 0x3F800000u, 0x00000000u},      // atan2(+0, 1) = +0
        {negative, 0xBF800000u, negative | pi},       // atan2(-0, -1) = -pi
        {0x3F800000u, 0x00000000u, half_pi},          // atan2(1, +0) = pi/2
        {0xBF800000u, negative, negative | half_pi},  // atan2(-1, -0) = -pi/2
        {inf, 0x3F800000u, half_pi},                  // atan2(inf, 1) = pi/2
        {negative | inf, 0xBF800000u, negative | half_pi},
        {inf, inf, quarter_pi},  // atan2(inf, inf) = pi/4
        {negative | inf, inf, negative | quarter_pi},
        {inf, negative | inf, three_quarter_pi},  // atan2(inf, -inf) = 3pi/4
        {negative | inf, negative | inf, negative | three_quarter_pi},
        {0x3F800000u, inf, 0x00000000u},               // atan2(1, inf) = +0
        {0xBF800000u, inf, negative},                  // atan2(-1, inf) = -0
        {0x3F800000u, negative | inf, pi},             // atan2(1, -inf) = pi
        {0xBF800000u, negative | inf, negative | pi},  // atan2(-1, -inf) = -pi
        {0x7FC01234u, 0x3F800000u, 0x7FC01234u},       // NaN y comes back
        {0x3F800000u, 0xFF801234u, 0xFFC01234u},       // NaN x comes back, quieted
        {0x7F800001u, 0x7FC00002u, 0x7FC00001u},       // both: y's
        {0x00000001u, 0x7F7FFFFFu, 0x00000000u},       // far below the least subnormal
        {0x80000001u, 0x7F7FFFFFu, negative},
        {0x00000001u, 0xFF7FFFFFu, pi},
    };
    for (const Case& c : cases) {
        const float y = from_bits(c.y);
        const float x = from_bits(c.x);
        BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(cr::atan2(y, x)), c.result, "atan2 of bits ", c.y,
                     ", ", c.x);
        BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(cr::atan2_slow(y, x)), c.result,
                     "slow atan2 of bits ", c.y, ", ", c.x);
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("math::further::detail::", atan2_random_pairs),
    BRINDLECOT_CHECK_ROW("math::further::detail::", atan2_slow_path_on_all_kinds_of_input),
    BRINDLECOT_CHECK_ROW("math::further::detail::", atan2_special_values),
    BRINDLECOT_CHECK_ROW("math::further::detail::", atan2_structured_cases),
    BRINDLECOT_CHECK_ROW("math::further::detail::", atan2_subnormal_midpoints),
    BRINDLECOT_CHECK_ROW("math::further::detail::", sin_cos_every_float_of_the_heading_range),
    BRINDLECOT_CHECK_ROW("math::further::detail::", sin_cos_hard_cases),
    BRINDLECOT_CHECK_ROW("math::further::detail::", sin_cos_slow_path_on_all_kinds_of_input),
    BRINDLECOT_CHECK_ROW("math::further::detail::", sin_cos_special_values),
    BRINDLECOT_CHECK_ROW("math::further::detail::", sin_cos_stride_through_all_floats),
    BRINDLECOT_CHECK_ROW("math::further::detail::", sin_cos_where_the_steps_wrap),
};

}  // namespace
}  // namespace brindlecot::math::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::further_tests::checks);
