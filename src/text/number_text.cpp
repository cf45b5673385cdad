// SPDX-License-Identifier: MIT
#include <brindlecot/detail/numbers.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brindlecot::text::detail {

ShortestFloat::ShortestFloat(float value) noexcept {
    if (std::isnan(value)) {
        constexpr std::string_view nan = "NaN";
        size_ = nan.copy(chars_.data(), nan.size());
        return;
    }
    // to_chars spells the infinities "inf" and "-inf" already.
    const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), value);
    size_ = static_cast<std::size_t>(result.ptr - chars_.data());
}

namespace {

// The most places the integer path handles: 2^24 * 10^12 < 2^64.
constexpr std::size_t max_integer_decimals = 12;
// The most bits it shifts out of m * 10^places.
constexpr int max_shift = 63;

constexpr std::uint64_t power_of_ten(std::size_t n) noexcept {
    std::uint64_t p = 1;
    for (std::size_t i = 0; i < n; ++i) {
        p *= 10;
    }
    return p;
}

// 10^0 to 10^19, the largest power of ten in 64 bits.
constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, 20> table{};
    for (std::size_t n = 0; n < table.size(); ++n) {
        table[n] = power_of_ten(n);
    }
    return table;
}();

// The digit pairs "00" to "99", so that digits are made two at a time.
constexpr auto digit_pairs = [] {
    std::array<char, 200> table{};
    for (std::size_t i = 0; i < 100; ++i) {
        table[2 * i] = static_cast<char>('0' + i / 10);
        table[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return table;
}();

// Writes the decimal digits of `value` so that they end just before `end`; returns
// where they start.
char* write_digits_before(char* end, std::uint64_t value) noexcept {
    char* first = end;
    while (value >= 100) {
        first -= 2;
        std::memcpy(first, &digit_pairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (value >= 10) {
        first -= 2;
        std::memcpy(first, &digit_pairs[2 * value], 2);
    } else {
        *--first = static_cast<char>('0' + value);
    }
    return first;
}

// The number of decimal digits of `value`, none for 0: about log10 from the bit width
// (1233 / 4096 is just above log10(2)), then one comparison.
std::size_t digit_count(std::uint64_t value) noexcept {
    const auto estimate = static_cast<std::size_t>((std::bit_width(value | 1u) * 1233) >> 12);
    return estimate + (value >= powers_of_ten[estimate] ? 1 : 0);
}

// Writes `value` / 10^decimals with exactly `decimals` places ("12.34" for 1234 and two
// places, "0.05" for 5), straight into place from the last digit backwards, two digits
// at a time; returns the end.
char* write_scaled(char* out, std::uint64_t value, std::size_t decimals) noexcept {
    const std::size_t digits = std::max(digit_count(value), decimals + 1);
    char* const end = out + digits + (decimals != 0 ? 1 : 0);
    char* first = end;
    std::size_t places = decimals;
    for (; places >= 2; places -= 2) {
        first -= 2;
        std::memcpy(first, &digit_pairs[2 * (value % 100)], 2);
        value /= 100;
    }
    if (places != 0) {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    if (decimals != 0) {
        *--first = '.';
    }
    write_digits_before(first, value);
    return end;
}

// The eight decimal digits of `value` < 10^8 in ASCII, leading zeros included, in one
// word, the first digit in its lowest byte: the two halves of four digits in the word's
// two 32-bit lanes, split into pairs in 16-bit lanes, then into digits in bytes, each by a
// multiplication and a shift that divide every lane at once (x * 10486 >> 20 is x / 100
// for x < 10^4, x * 103 >> 10 is x / 10 for x < 100, and no lane's product reaches the
// next lane).
std::uint64_t eight_digits(std::uint32_t value) noexcept {
    const std::uint64_t fours = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F'0000007Fu;
    const std::uint64_t pairs = hundreds | ((fours - 100 * hundreds) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F'000F000Fu;
    const std::uint64_t digits = tens | ((pairs - 10 * tens) << 8);
    return digits | 0x30303030'30303030u;
}

// Stores the eight bytes of `word` at `out`, its lowest byte first.
void store_word(char* out, std::uint64_t word) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, sizeof word);
    } else {
        for (std::size_t k = 0; k < sizeof word; ++k) {
            out[k] = static_cast<char>(word >> (8 * k));
        }
    }
}

// The minus sign without a branch, positive and negative values coming mixed: writes it,
// and steps past it when `negative` is 1.
char* write_sign(char* out, std::uint32_t negative) noexcept {
    *out = '-';
    return out + negative;
}

// The most places the eight-digit path handles, and its bound.
constexpr std::size_t max_short_decimals = 7;
constexpr std::uint64_t short_limit = 100000000;

// The sign (when `negative` is 1) and write_scaled for `value` < 10^8 and up to seven
// places, without a loop or a division: the text is made in the word of eight_digits, the
// leading zeros shifted out and the point shifted in, and stored at once when it fits
// eight bytes, as coordinates and headings do. The sink copies it next, and a load can
// take its bytes from one store still on its way to the cache but not from several: a
// text stored in pieces would stall that copy. Longer texts take a few stores. May write
// up to eight bytes past the end returned, which the caller's buffer must allow.
char* write_short_scaled(char* out, std::uint32_t value, std::size_t decimals,
                         std::uint32_t negative) noexcept {
    const std::uint64_t all_digits = eight_digits(value);
    const std::size_t digits = std::max(digit_count(value), decimals + 1);
    const std::size_t integer_digits = digits - decimals;
    const bool has_point = decimals != 0;
    // The integer digits, then the places, in the lowest bytes.
    const std::uint64_t shown = all_digits >> (8 * (8 - digits));
    const std::size_t size = negative + digits + (has_point ? 1 : 0);
    if (size <= 8) {
        std::uint64_t text = shown;
        if (has_point) {
            const std::size_t point = 8 * integer_digits;
            const std::uint64_t integer_part = (std::uint64_t{1} << point) - 1;
            text = (text & integer_part) | (std::uint64_t{'.'} << point) |
                   ((text & ~integer_part) << 8);
        }
        text = (text << (8 * negative)) | (negative * std::uint64_t{'-'});
        store_word(out, text);
        return out + size;
    }
    out = write_sign(out, negative);
    store_word(out, shown);
    out += integer_digits;
    if (!has_point) {
        return out;
    }
    *out = '.';
    store_word(out + 1, all_digits >> (8 * (8 - decimals)));
    return out + 1 + decimals;
}

// The integer path of FixedFloat; null when `value` is outside its range. `out` has
// room for the text and eight bytes more.
char* write_fixed_by_integers(char* out, float value, std::size_t decimals) noexcept {
    if (decimals > max_integer_decimals) {
        return nullptr;
    }
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t biased_exponent = (bits >> 23) & 0xFFu;
    if (biased_exponent == 0xFFu) {
        return nullptr;  // NaN and the infinities
    }
    // value = m * 2^exponent, subnormals included.
    const std::uint64_t m =
        biased_exponent == 0 ? (bits & 0x7FFFFFu) : (bits & 0x7FFFFFu) | 0x800000u;
    const int exponent = (biased_exponent == 0 ? 1 : static_cast<int>(biased_exponent)) - 150;
    if (exponent > 63 - 24 || -exponent > max_shift) {
        return nullptr;
    }
    const std::uint32_t negative = bits >> 31;
    if (exponent >= 0) {
        out = write_sign(out, negative);
        // An integer: every place is a zero.
        out = write_scaled(out, m << exponent, 0);
        if (decimals != 0) {
            *out++ = '.';
            out = std::fill_n(out, decimals, '0');
        }
        return out;
    }
    const int shift = -exponent;
    // The value times 10^decimals, rounded to an integer, halves to even: the bits
    // shifted out say below, at or above the half.
    const std::uint64_t scaled = m * powers_of_ten[decimals];
    std::uint64_t rounded = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const bool above = rest > half;
    const bool tie_to_even = (rest == half) & ((rounded & 1u) != 0);
    rounded += (above | tie_to_even) ? 1u : 0u;
    if (rounded < short_limit && decimals <= max_short_decimals) {
        return write_short_scaled(out, static_cast<std::uint32_t>(rounded), decimals, negative);
    }
    return write_scaled(write_sign(out, negative), rounded, decimals);
}

}  // namespace

char* FixedFloat::write(char* out, float value, std::size_t decimals) noexcept {
    if (std::isnan(value)) {
        constexpr std::string_view nan = "NaN";
        return out + nan.copy(out, nan.size());
    }
    if (char* end = write_fixed_by_integers(out, value, decimals)) {
        return end;
    }
    // std::to_chars writes the exact binary value rounded to the places asked, exact
    // halves to even, whatever the locale; the infinities are "inf" and "-inf".
    return std::to_chars(out, out + room(decimals), value, std::chars_format::fixed,
                         static_cast<int>(decimals))
        .ptr;
}

FixedFloat::FixedFloat(float value, std::size_t decimals) noexcept {
    static_assert(sizeof chars_ == room(max_stored_decimals));
    const std::size_t stored_decimals =
        decimals < max_stored_decimals ? decimals : max_stored_decimals;
    size_ = static_cast<std::size_t>(write(chars_.data(), value, stored_decimals) - chars_.data());
    if (std::isfinite(value)) {
        trailing_zeros_ = decimals - stored_decimals;
    }
}

}  // namespace brindlecot::text::detail
