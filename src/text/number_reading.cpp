// SPDX-License-Identifier: MIT
#include <brindlecot/detail/number_reading.hpp>
#include <brindlecot/detail/numbers.hpp>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#endif

namespace brindlecot::text::detail {
namespace {

#if defined(__cpp_lib_to_chars)

// std::from_chars rounds exactly and never looks at the locale.
std::optional<float> nearest_float(std::string_view digits) noexcept {
    float value = 0.0f;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // Past the largest float, or so small that it rounds to zero: both are reported
        // so. A value of 1 or more is the first.
        const std::string_view integer = digits.substr(0, digits.find('.'));
        if (integer.find_first_not_of('0') != std::string_view::npos) {
            return std::nullopt;
        }
        return 0.0f;
    }
    return value;
}

double nearest_double(std::string_view text) noexcept {
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

#else

// libc++ before 20 has no from_chars for floating types. The C library's strtof_l and
// strtod_l round just as exactly, and in the "C" locale they take '.' for the point.
locale_t c_locale() noexcept {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// An integer part with more significant digits than this is past the largest float.
constexpr std::size_t max_integer_digits = 39;
// Every float and every midpoint between two floats is a multiple of 2^-150, whose
// decimals end at the 150th: past it, only whether any digit is non-zero can change the
// rounding, and one digit 1 in place of them all keeps that.
constexpr std::size_t max_fraction_digits = 150;

// The C functions need a terminated text, so the digits are copied, cut as above.
std::optional<float> nearest_float(std::string_view digits) noexcept {
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::string_view integer = digits.substr(0, point);
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.size() > max_integer_digits) {
        return std::nullopt;
    }
    const std::string_view fraction = digits.substr(std::min(point + 1, digits.size()));
    const std::string_view kept = fraction.substr(0, max_fraction_digits);
    char text[1 + max_integer_digits + 1 + max_fraction_digits + 1 + 1];
    char* out = text;
    *out++ = '0';
    out = std::copy(integer.begin(), integer.end(), out);
    *out++ = '.';
    out = std::copy(kept.begin(), kept.end(), out);
    if (fraction.substr(kept.size()).find_first_not_of('0') != std::string_view::npos) {
        *out++ = '1';
    }
    *out = '\0';
    // Past the largest float it returns infinity.
    const float value = strtof_l(text, nullptr, c_locale());
    if ((std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0x7F800000u) {
        return std::nullopt;
    }
    return value;
}

// `text` is a float's shortest text, a few characters.
double nearest_double(std::string_view text) noexcept {
    char terminated[40];
    *std::copy(text.begin(), text.end(), terminated) = '\0';
    return strtod_l(terminated, nullptr, c_locale());
}

#endif

}  // namespace

std::optional<float> read_decimal(std::string_view digits) noexcept {
    return nearest_float(digits);
}

double json_double(float value) noexcept {
    const double nearest = nearest_double(ShortestFloat{value}.view());
    // The nearest double normally rounds back to the float itself; where it lies on the
    // far side of a midpoint, the float's exact value stands in for it.
    if (std::bit_cast<std::uint32_t>(static_cast<float>(nearest)) ==
        std::bit_cast<std::uint32_t>(value)) {
        return nearest;
    }
    return value;
}

}  // namespace brindlecot::text::detail
