// SPDX-License-Identifier: MIT
// Fixed-point number text against the standard library: every value and precision must
// render exactly as std::to_chars (and printf, which reads the same exact value) renders
// it, whether the integer path or the fallback writes it.

#include "special_floats.hpp"
#include "test_main.hpp"
#include "text/number_text.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace brindlecot::text::further_tests {
namespace {

using test_support::from_bits;

std::string fixed_text(float value, std::size_t decimals) {
    std::string out;
    append_fixed(out, value, decimals);
    return out;
}

// std::to_chars up to the 149th place, zeros after it; NaN spelled "NaN".
std::string to_chars_text(float value, std::size_t decimals) {
    if (std::isnan(value)) {
        return "NaN";
    }
    const std::size_t stored = decimals < 149 ? decimals : 149;
    std::vector<char> buffer(64 + stored);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, static_cast<int>(stored));
    std::string out(buffer.data(), result.ptr);
    if (std::isfinite(value)) {
        out.append(decimals - stored, '0');
    }
    return out;
}

std::string printf_text(float value, std::size_t decimals) {
    const auto places = static_cast<int>(decimals);
    const auto size = std::snprintf(nullptr, 0, "%.*f", places, static_cast<double>(value));
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%.*f", places, static_cast<double>(value));
    out.pop_back();
    return out;
}

// The values where the integer path has an edge or rounding has a choice to make.
const std::vector<float>& special_values() {
    static const std::vector<float> values = [] {
        using test_support::inf;
        std::vector<float> v = {
            0.0f,
            -0.0f,
            inf,
            -inf,
            test_support::nan,
            std::numeric_limits<float>::denorm_min(),
            -std::numeric_limits<float>::denorm_min(),
            from_bits(0x007FFFFFu),
            std::numeric_limits<float>::min(),
            std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max(),
            std::numeric_limits<float>::epsilon(),
            // exact halves at 0, 1 and 2 places: ties go to the even digit
            0.5f,
            1.5f,
            2.5f,
            -2.5f,
            0.25f,
            0.75f,
            72.75f,
            12.25f,
            0.125f,
            0.375f,
            -0.625f,
            1.005f,
            // just either side of those halves
            std::nextafter(0.5f, 0.0f),
            std::nextafter(0.5f, 1.0f),
            std::nextafter(72.75f, 0.0f),
            std::nextafter(72.75f, 100.0f),
            0.05f,
            -0.05f,
            0.95f,
            9.995f,
            99.995f,
            999999.5f,
            // the check's own value and the truncating shift
            from_bits(0xC2063334u),
            from_bits(0xBD4CCCCDu),
            191.9999f,
            192.0f,
            -33.55f,
        };
        // powers of two across the integer path's limits (2^-64 .. 2^41) and beyond
        for (int e = -70; e <= 45; ++e) {
            const float p = std::ldexp(1.0f, e);
            v.insert(v.end(), {p, -p, std::nextafter(p, 0.0f), std::nextafter(p, inf), p * 3.0f});
        }
        // carries through every digit
        v.insert(v.end(), {9.5f, 99.5f, 0.95f, 0.995f, 9.9999995f, 16777215.0f, 16777216.0f});
        return v;
    }();
    return values;
}

BRINDLECOT_CHECK(special_values_match_to_chars_and_printf) {
    for (const float value : special_values()) {
        for (const std::size_t decimals :
             {0u, 1u, 2u, 3u, 5u, 7u, 9u, 11u, 12u, 13u, 20u, 45u, 148u, 149u, 150u, 300u}) {
            const std::string text = fixed_text(value, decimals);
            BC_ASSERT_EQ(text, to_chars_text(value, decimals), "bits ",
                         std::bit_cast<std::uint32_t>(value), " at ", decimals, " places");
            if (!std::isnan(value)) {
                BC_ASSERT_EQ(text, printf_text(value, decimals), "bits ",
                             std::bit_cast<std::uint32_t>(value), " at ", decimals, " places");
            }
        }
    }
}

// Every bit pattern is equally likely, so all exponents come up, at the precisions the
// integer path covers and a little past them.
BRINDLECOT_CHECK(random_bit_patterns_match_to_chars) {
    std::mt19937 random{20240601u};
    for (int i = 0; i < 200000; ++i) {
        const float value = from_bits(static_cast<std::uint32_t>(random()));
        const std::size_t decimals = static_cast<std::size_t>(random() % 15);
        BC_ASSERT_EQ(fixed_text(value, decimals), to_chars_text(value, decimals), "bits ",
                     std::bit_cast<std::uint32_t>(value), " at ", decimals, " places");
    }
}

// Magnitudes from 1e-8 to 1e8, both signs, at up to eight places: the digits' count and
// the places' count meet in every way, around the eight-digit limit of the short path.
BRINDLECOT_CHECK(short_numbers_at_every_precision_match_to_chars) {
    std::mt19937 random{31u};
    std::uniform_real_distribution<float> exponent{-8.0f, 8.0f};
    for (int i = 0; i < 200000; ++i) {
        const float magnitude = std::pow(10.0f, exponent(random));
        const float value = i % 2 == 0 ? magnitude : -magnitude;
        const std::size_t decimals = static_cast<std::size_t>(i % 9);
        BC_ASSERT_EQ(fixed_text(value, decimals), to_chars_text(value, decimals), "bits ",
                     std::bit_cast<std::uint32_t>(value), " at ", decimals, " places");
    }
}

// The magnitudes coordinates have, with the precisions coordinate text uses, against
// printf as well.
BRINDLECOT_CHECK(coordinate_magnitudes_match_printf) {
    std::mt19937 random{7u};
    std::uniform_real_distribution<float> coordinate{-30000.0f, 30000.0f};
    for (int i = 0; i < 200000; ++i) {
        const float value = i % 2 == 0 ? coordinate(random) : coordinate(random) / 1000.0f;
        const std::size_t decimals = static_cast<std::size_t>(i % 4);
        BC_ASSERT_EQ(fixed_text(value, decimals), printf_text(value, decimals), "bits ",
                     std::bit_cast<std::uint32_t>(value), " at ", decimals, " places");
    }
}

// Every float in [64, 128), where coordinates live, at two places: every tie and
// near-tie of that binade.
BRINDLECOT_CHECK(whole_binade_matches_to_chars) {
    for (std::uint32_t bits = 0x42800000u; bits < 0x43000000u; ++bits) {
        const float value = from_bits(bits);
        BC_ASSERT_EQ(fixed_text(value, 2), to_chars_text(value, 2), "bits ", bits);
    }
}

// FixedFloat::write, with which a sink over its own storage takes a number straight into
// place, writes the same text and nothing past the room it asks for.
BRINDLECOT_CHECK(direct_writes_stay_in_their_room) {
    constexpr char guard = '\x7F';
    std::vector<char> buffer;
    for (const float value : special_values()) {
        for (const std::size_t decimals : {0u, 1u, 2u, 7u, 8u, 12u, 13u, 45u, 149u}) {
            const std::size_t room = detail::FixedFloat::room(decimals);
            buffer.assign(room + 16, guard);
            char* const end = detail::FixedFloat::write(buffer.data(), value, decimals);
            BC_ASSERT_EQ(std::string(buffer.data(), end), to_chars_text(value, decimals), "bits ",
                         std::bit_cast<std::uint32_t>(value), " at ", decimals, " places");
            BC_ASSERT(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(room), buffer.end(),
                                  [](char c) { return c == guard; }),
                      "bits ", std::bit_cast<std::uint32_t>(value), " at ", decimals,
                      " places wrote past its room");
        }
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("text::further::", coordinate_magnitudes_match_printf),
    BRINDLECOT_CHECK_ROW("text::further::", direct_writes_stay_in_their_room),
    BRINDLECOT_CHECK_ROW("text::further::", random_bit_patterns_match_to_chars),
    BRINDLECOT_CHECK_ROW("text::further::", short_numbers_at_every_precision_match_to_chars),
    BRINDLECOT_CHECK_ROW("text::further::", special_values_match_to_chars_and_printf),
    BRINDLECOT_CHECK_ROW("text::further::", whole_binade_matches_to_chars),
};

}  // namespace
}  // namespace brindlecot::text::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::text::further_tests::checks)
