// SPDX-License-Identifier: MIT
// Further tests of wrapping sequence order: fixed pairs of both widths at the half range
// and across the wrap, the properties that hold for every pair, and the widths the
// order accepts at compile time.

#include "test_main.hpp"

#include <brindlecot/sequence.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

namespace brindlecot::sequence::further_tests {
namespace {

// Only two numbers of one supported width compare; nothing is converted to fit.
template <class A, class B>
concept comparable = requires(A a, B b) {
    is_newer(a, b);
};

static_assert(comparable<std::uint16_t, std::uint16_t>);
static_assert(comparable<std::uint32_t, std::uint32_t>);
static_assert(!comparable<std::uint16_t, std::uint32_t>);
static_assert(!comparable<std::uint32_t, std::uint16_t>);
static_assert(!comparable<std::uint32_t, int>);
static_assert(!comparable<int, int>);
static_assert(!comparable<std::uint8_t, std::uint8_t>);
static_assert(!comparable<std::uint64_t, std::uint64_t>);
static_assert(!comparable<std::int16_t, std::int16_t>);
static_assert(!comparable<std::int32_t, std::int32_t>);
static_assert(noexcept(is_newer(std::uint16_t{}, std::uint16_t{})));
static_assert(is_newer(std::uint32_t{2}, std::uint32_t{0xFFFFFFFE}));  // usable in constants

template <class T>
struct Case {
    std::string_view what;
    T a, b;
    bool newer;
};

template <class T>
void run_cases(std::string_view width, const auto& cases) {
    for (const Case<T>& c : cases) {
        BC_ASSERT_EQ(is_newer(c.a, c.b), c.newer, width, " ", c.what, ": is_newer(0x",
                     runner::hex08(c.a), ", 0x", runner::hex08(c.b), ")");
    }
}

constexpr std::array<Case<std::uint16_t>, 14> u16_cases{{
    {"larger", 5, 3, true},
    {"smaller", 3, 5, false},
    {"equal", 0x1234, 0x1234, false},
    {"equal at zero", 0, 0, false},
    {"equal at the maximum", 0xFFFF, 0xFFFF, false},
    {"just past the wrap", 2, 0xFFFE, true},
    {"just before the wrap", 0xFFFE, 2, false},
    {"zero after the maximum", 0, 0xFFFF, true},
    {"half ahead", 0x8000, 0, false},
    {"half behind", 0, 0x8000, false},
    {"half ahead across the wrap", 0x7FFF, 0xFFFF, false},
    {"one less than half ahead", 0x7FFF, 0, true},
    {"one more than half ahead", 0x8001, 0, false},
    {"one more than half behind", 0, 0x8001, true},
}};

constexpr std::array<Case<std::uint32_t>, 16> u32_cases{{
    {"larger", 5, 3, true},
    {"smaller", 3, 5, false},
    {"equal", 0x12345678, 0x12345678, false},
    {"equal at zero", 0, 0, false},
    {"equal at the maximum", 0xFFFFFFFF, 0xFFFFFFFF, false},
    {"just past the wrap", 2, 0xFFFFFFFE, true},
    {"just before the wrap", 0xFFFFFFFE, 2, false},
    {"zero after the maximum", 0, 0xFFFFFFFF, true},
    {"half ahead", 0x80000000, 0, false},
    {"half behind", 0, 0x80000000, false},
    {"half ahead across the wrap", 0x7FFFFFFF, 0xFFFFFFFF, false},
    {"one less than half ahead", 0x7FFFFFFF, 0, true},
    {"one more than half ahead", 0x80000001, 0, false},
    {"one more than half behind", 0, 0x80000001, true},
    // Differences a 16-bit comparison would get wrong.
    {"larger by a 16-bit half", 0x00018000, 0x00010000, true},
    {"larger beyond 16 bits", 0x00010000, 0x0000FFFF, true},
}};

BRINDLECOT_CHECK(u16_pairs) {
    run_cases<std::uint16_t>("16-bit", u16_cases);
}
BRINDLECOT_CHECK(u32_pairs) {
    run_cases<std::uint32_t>("32-bit", u32_cases);
}

// For a pair d apart: exactly one is newer unless d is 0 or half the range, when neither
// is; and the answer depends only on d, wherever the pair sits on the circle.
template <class T>
void assert_difference(T b, T d) {
    constexpr T half = std::numeric_limits<T>::max() / 2 + 1;
    const auto a = static_cast<T>(b + d);
    const bool forwards = is_newer(a, b);
    const bool backwards = is_newer(b, a);
    const bool apart = d != 0 && d != half;
    BC_ASSERT(!(forwards && backwards), "both newer: 0x", runner::hex08(a), ", 0x",
              runner::hex08(b));
    BC_ASSERT_EQ(forwards || backwards, apart, "one newer: 0x", runner::hex08(a), ", 0x",
                 runner::hex08(b));
    BC_ASSERT_EQ(forwards, is_newer(d, T{0}), "shifted: 0x", runner::hex08(a), ", 0x",
                 runner::hex08(b));
}

// Every 16-bit difference from bases on both sides of the wrap and the half range.
BRINDLECOT_CHECK(u16_every_difference) {
    constexpr std::array<std::uint16_t, 6> bases{0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
    for (const std::uint16_t b : bases) {
        for (std::uint32_t d = 0; d <= 0xFFFF; ++d) {
            assert_difference<std::uint16_t>(b, static_cast<std::uint16_t>(d));
        }
    }
}

// 32-bit differences around 0, the half range and the maximum, and a spread between.
BRINDLECOT_CHECK(u32_differences) {
    constexpr std::array<std::uint32_t, 6> bases{0,          1,          0x7FFFFFFF,
                                                 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    for (const std::uint32_t b : bases) {
        for (const std::uint32_t centre : {0x00000000u, 0x80000000u}) {
            for (std::uint32_t offset = 0; offset < 512; ++offset) {
                assert_difference<std::uint32_t>(b, centre + offset - 256);
            }
        }
        for (std::uint32_t i = 0; i < 256; ++i) {
            assert_difference<std::uint32_t>(b, i * 0x01010101u + 0x00012345u);
        }
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("sequence::further::", u16_pairs),
    BRINDLECOT_CHECK_ROW("sequence::further::", u32_pairs),
    BRINDLECOT_CHECK_ROW("sequence::further::", u16_every_difference),
    BRINDLECOT_CHECK_ROW("sequence::further::", u32_differences),
};

}  // namespace
}  // namespace brindlecot::sequence::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::sequence::further_tests::checks)
