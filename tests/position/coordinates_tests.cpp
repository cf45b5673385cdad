// SPDX-License-Identifier: MIT
// Further tests of coordinate text: rounding of the exact value, the precision-1
// truncation, letters and signs at zero and beyond the finite numbers, very large
// precisions, the stream's state, and the single allocation of each text.

#include "counting_allocator.hpp"
#include "hostile_locale.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/position.hpp>
#include <brindlecot/text.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brindlecot::position::further_tests {
namespace {

using test_support::allocations_on_this_thread;
using Indoor = WorldCoordinates::Indoor;
using Outdoor = WorldCoordinates::Outdoor;

using test_support::inf;
using test_support::nan;
constexpr float north_33_55 =
    std::bit_cast<float>(0xC2063334u);  // -33.55, exactly -33.5500030517578125

struct IndoorCase {
    std::uint16_t cell;
    std::string_view text;
};

constexpr std::array<IndoorCase, 5> indoor_cases{{
    {0x0100, "Indoors [0100]"},
    {0x01AD, "Indoors [01AD]"},
    {0x0005, "Indoors [0005]"},
    {0xFFFF, "Indoors [FFFF]"},
    {0x0000, "Indoors [0000]"},
}};

BRINDLECOT_CHECK(indoor_text_ignores_the_precision) {
    for (const IndoorCase& c : indoor_cases) {
        const WorldCoordinates indoor{Indoor{c.cell}};
        BC_ASSERT_EQ(indoor.to_string(), c.text);
        for (const std::size_t precision : {std::size_t{0}, std::size_t{3}, std::size_t{70000},
                                            std::numeric_limits<std::size_t>::max()}) {
            BC_ASSERT_EQ(indoor.to_string_with_precision(precision), c.text, "at precision ",
                         precision);
        }
    }
}

struct OutdoorCase {
    std::string_view what;
    Outdoor at;
    std::size_t precision;
    std::string_view text;
};

const std::array<OutdoorCase, 27> outdoor_cases{{
    {"known, 2", {north_33_55, 72.75f, 0.0f}, 2, "33.55S, 72.75E, 0.0Z"},
    {"known, 3", {north_33_55, 72.75f, 0.0f}, 3, "33.550S, 72.750E, 0.0Z"},
    {"known, 1: truncated", {north_33_55, 72.75f, 0.0f}, 1, "33.5S, 72.7E, 0.0Z"},
    {"known, 0: rounded", {north_33_55, 72.75f, 0.0f}, 0, "34S, 73E, 0.0Z"},
    {"known, 20: exact digits",
     {north_33_55, 72.75f, 0.0f},
     20,
     "33.55000305175781250000S, 72.75000000000000000000E, 0.0Z"},
    {"zero, 1", {0.0f, 0.0f, 0.0f}, 1, "0.0N, 0.0E, 0.0Z"},
    {"below 0.05 south, 1", {-0.02f, 0.04f, 0.0f}, 1, "0.0S, 0.0E, 0.0Z"},
    {"0.05 itself, 1", {0.05f, -0.05f, 0.0f}, 1, "0.0N, 0.0W, 0.0Z"},
    {"1.05 shows 1.0, 1", {1.05f, -0.15f, 0.0f}, 1, "1.0N, 0.1W, 0.0Z"},
    {"negative zeros, 2", {-0.0f, -0.0f, -0.0f}, 2, "0.00N, 0.00E, -0.0Z"},
    {"negative zeros, 1", {-0.0f, -0.0f, -0.0f}, 1, "0.0N, 0.0E, -0.0Z"},
    {"z one decimal at 3", {1.0f, 2.0f, 9.87f}, 3, "1.000N, 2.000E, 9.9Z"},
    {"z half to even", {1.0f, 2.0f, 12.25f}, 2, "1.00N, 2.00E, 12.2Z"},
    {"z not adjusted at 1", {1.0f, 2.5f, 7.96f}, 1, "0.9N, 2.5E, 8.0Z"},
    {"z negative rounds to -0.0", {1.0f, 2.0f, -0.03f}, 0, "1N, 2E, -0.0Z"},
    {"halves to even, 2", {0.125f, 0.375f, 0.0f}, 2, "0.12N, 0.38E, 0.0Z"},
    {"halves to even, 0", {2.5f, -3.5f, 0.5f}, 0, "2N, 4W, 0.5Z"},
    // 0.3 and 72.8 lowered by 0.05 are exactly 0.25 and 72.75.
    {"halves to even at 1 after the shift", {0.3f, 72.8f, 0.0f}, 1, "0.2N, 72.8E, 0.0Z"},
    {"rounding carries", {9.996f, -99.9999f, 9.96f}, 2, "10.00N, 100.00W, 10.0Z"},
    {"NaN north", {nan, 1.0f, 0.0f}, 2, "NaNS, 1.00E, 0.0Z"},
    {"NaN east, 1", {1.0f, nan, 0.0f}, 1, "0.9N, NaNW, 0.0Z"},
    {"NaN z", {1.0f, 1.0f, nan}, 2, "1.00N, 1.00E, NaNZ"},
    {"infinities", {inf, -inf, -inf}, 2, "infN, infW, -infZ"},
    {"infinities, 1", {-inf, inf, inf}, 1, "infS, infE, infZ"},
    {"largest float",
     {std::numeric_limits<float>::max(), 0.0f, 0.0f},
     0,
     "340282346638528859811704183484516925440N, 0E, 0.0Z"},
    {"smallest float, 150 places",
     {std::numeric_limits<float>::denorm_min(), 0.0f, 0.0f},
     150,
     "0."
     "000000000000000000000000000000000000000000001401298464324817070923729583289916131280261941876"
     "515771757068283"
     "889791082685860601486638188362121582031250N, "
     "0.0000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000E, "
     "0.0Z"},
    {"smallest float, 45 places",
     {std::numeric_limits<float>::denorm_min(), 0.0f, 0.0f},
     45,
     "0.000000000000000000000000000000000000000000001N, "
     "0.000000000000000000000000000000000000000000000E, 0.0Z"},
}};

BRINDLECOT_CHECK(outdoor_text_cases) {
    for (const OutdoorCase& c : outdoor_cases) {
        BC_ASSERT_EQ(WorldCoordinates{c.at}.to_string_with_precision(c.precision), c.text, c.what);
    }
}

// Up to 16 places the string is written on the stack, each number straight into place,
// and past them through a growing string: at every precision around that edge, with the
// longest numbers there are (39 integer digits, z with its sign), the text is the one a
// plain sink gets. Under AddressSanitizer this also shows that the stack buffer holds
// the longest text wherever it is used: a stack path taken a few places further would
// write past it.
BRINDLECOT_CHECK(string_text_matches_a_plain_sink_at_every_precision) {
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float tiny = std::numeric_limits<float>::denorm_min();
    const std::array<Outdoor, 6> places{{
        {largest, -largest, -largest},
        {-largest, largest, largest},
        {3.0e38f, -3.0e38f, -3.0e38f},
        {north_33_55, 72.75f, -1.25f},
        {tiny, -tiny, -0.0f},
        {nan, -inf, inf},
    }};
    for (const Outdoor& place : places) {
        for (std::size_t precision = 0; precision <= 32; ++precision) {
            const WorldCoordinates coordinates{place};
            std::string plain;
            text::StringSink sink{plain};
            text::write_coordinates(sink, coordinates, precision);
            BC_ASSERT_EQ(coordinates.to_string_with_precision(precision), plain, "at precision ",
                         precision);
        }
    }
}

BRINDLECOT_CHECK(very_large_precision_renders_every_place) {
    constexpr std::size_t precision = 70000;
    const std::string text =
        WorldCoordinates{Outdoor{north_33_55, -72.75f, -1.25f}}.to_string_with_precision(precision);
    // 33.5500030517578125 and 72.75, then zeros to the 70000th place.
    const std::string_view north_digits = "33.5500030517578125";
    const std::string_view east_digits = "72.75";
    const std::size_t north_length = 3 + precision;
    const std::size_t east_length = 3 + precision;
    BC_ASSERT_EQ(text.size(), north_length + 3 + east_length + 3 + 5);
    BC_ASSERT_EQ(std::string_view(text).substr(0, north_digits.size()), north_digits);
    BC_ASSERT_EQ(text.find_first_not_of('0', north_digits.size()), north_length);
    BC_ASSERT_EQ(std::string_view(text).substr(north_length, 3), std::string_view("S, "));
    const std::size_t east_start = north_length + 3;
    BC_ASSERT_EQ(std::string_view(text).substr(east_start, east_digits.size()), east_digits);
    BC_ASSERT_EQ(text.find_first_not_of('0', east_start + east_digits.size()),
                 east_start + east_length);
    BC_ASSERT_EQ(std::string_view(text).substr(east_start + east_length),
                 std::string_view("W, -1.2Z"));
}

BRINDLECOT_CHECK(impossible_precision_throws_length_error) {
    const WorldCoordinates outdoor{Outdoor{1.0f, 2.0f, 3.0f}};
    for (const std::size_t precision :
         {std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max() / 2}) {
        bool threw = false;
        try {
            (void)outdoor.to_string_with_precision(precision);
        } catch (const std::length_error&) {
            threw = true;
        }
        BC_ASSERT(threw, "precision ", precision, " did not throw std::length_error");
    }
}

BRINDLECOT_CHECK(ordinary_text_ignores_stream_state_and_locale) {
    const WorldCoordinates outdoor{Outdoor{north_33_55, 1234.75f, -0.0f}};
    const std::string expected = "33.5S, 1234.7E, -0.0Z";
    BC_ASSERT_EQ(outdoor.to_string(), expected);
    BC_ASSERT_EQ(outdoor.to_string(), outdoor.to_string_with_precision(1));

    // A comma as decimal point and grouped digits: the text must not care.
    std::ostringstream styled = test_support::hostile_stream();
    styled << std::setw(60) << std::setfill('*') << std::setprecision(5) << std::fixed
           << std::showpos << std::uppercase << std::hex << outdoor << '|'
           << WorldCoordinates{Indoor{0x01AD}} << '|' << 26;
    // The width is used up; the other state, grouping included, still applies afterwards.
    BC_ASSERT_EQ(styled.str(), expected + "|Indoors [01AD]|1.A");
}

BRINDLECOT_CHECK(each_text_allocates_once_at_most) {
    // The result is the only allocation; short texts fit in the string itself and
    // allocate nothing.
    const WorldCoordinates outdoor{Outdoor{north_33_55, 72.75f, 0.0f}};
    for (const std::size_t precision :
         {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{40}, std::size_t{149},
          std::size_t{150}, std::size_t{5000}}) {
        const std::uint64_t before = allocations_on_this_thread();
        const std::string text = outdoor.to_string_with_precision(precision);
        const std::uint64_t made = allocations_on_this_thread() - before;
        const std::size_t inline_capacity = std::string().capacity();
        BC_ASSERT_EQ(made, std::uint64_t{text.size() > inline_capacity ? 1u : 0u}, "at precision ",
                     precision);
    }
    const std::uint64_t before = allocations_on_this_thread();
    const std::string indoor = WorldCoordinates{Indoor{0x01AD}}.to_string();
    const std::uint64_t made = allocations_on_this_thread() - before;
    BC_ASSERT(made <= 1, "indoor text allocated ", made, " times");
}

BRINDLECOT_CHECK(comparison_tells_indoor_from_outdoor) {
    // Both all zeros, one indoor and one outdoor: the alternative decides, not the bytes.
    const WorldCoordinates indoor{Indoor{0}};
    const WorldCoordinates outdoor{Outdoor{}};
    BC_ASSERT(indoor != outdoor);
    BC_ASSERT(outdoor != indoor);
    // Values compare, not bits: a zero of either sign is the same distance, and a NaN
    // equals nothing, itself included.
    BC_ASSERT((outdoor == WorldCoordinates{Outdoor{-0.0f, -0.0f, -0.0f}}));
    const WorldCoordinates unknown{Outdoor{nan, 0.0f, 0.0f}};
    BC_ASSERT(unknown != unknown);
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::further::", indoor_text_ignores_the_precision),
    BRINDLECOT_CHECK_ROW("position::further::", outdoor_text_cases),
    BRINDLECOT_CHECK_ROW("position::further::",
                         string_text_matches_a_plain_sink_at_every_precision),
    BRINDLECOT_CHECK_ROW("position::further::", very_large_precision_renders_every_place),
    BRINDLECOT_CHECK_ROW("position::further::", impossible_precision_throws_length_error),
    BRINDLECOT_CHECK_ROW("position::further::", ordinary_text_ignores_stream_state_and_locale),
    BRINDLECOT_CHECK_ROW("position::further::", each_text_allocates_once_at_most),
    BRINDLECOT_CHECK_ROW("position::further::", comparison_tells_indoor_from_outdoor),
};

}  // namespace
}  // namespace brindlecot::position::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::position::further_tests::checks)
