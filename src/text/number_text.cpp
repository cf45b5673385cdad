#include <brindlecot/text/numbers.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brindlecot::text {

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

constexpr auto powers_of_ten = [] {
    std::array<std::uint64_t, max_integer_decimals + 1> table{};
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

// Writes the decimal digits of `value` so that they end just before `end`, at least
// `min_digits` of them (zero-padded on the left); returns where they start.
char* write_digits_before(char* end, std::uint64_t value, std::size_t min_digits) noexcept {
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
    while (static_cast<std::size_t>(end - first) < min_digits) {
        *--first = '0';
    }
    return first;
}

// The integer path of FixedFloat; null when `value` is outside its range.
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
    const std::uint64_t scale = powers_of_ten[decimals];

    // The digits of the value times 10^decimals, rounded: the point goes before the last
    // `decimals` of them. An integer has only zeros after the point.
    char digits[24];
    const char* const end = digits + sizeof digits;
    const char* first = nullptr;
    const char* point = nullptr;
    if (exponent >= 0) {
        if (exponent > 63 - 24) {
            return nullptr;
        }
        first = write_digits_before(digits + sizeof digits, m << exponent, 1);
        point = end;
    } else {
        const int shift = -exponent;
        if (shift > max_shift) {
            return nullptr;
        }
        const std::uint64_t scaled = m * scale;
        std::uint64_t rounded = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1u) != 0)) {
            ++rounded;
        }
        first = write_digits_before(digits + sizeof digits, rounded, decimals + 1);
        point = end - decimals;
    }
    if ((bits >> 31) != 0) {
        *out++ = '-';
    }
    out = std::copy(first, point, out);
    if (decimals != 0) {
        *out++ = '.';
        out = point == end ? std::fill_n(out, decimals, '0') : std::copy(point, end, out);
    }
    return out;
}

}  // namespace

FixedFloat::FixedFloat(float value, std::size_t decimals) noexcept {
    if (std::isnan(value)) {
        constexpr std::string_view nan = "NaN";
        size_ = nan.copy(chars_.data(), nan.size());
        return;
    }
    if (const char* end = write_fixed_by_integers(chars_.data(), value, decimals)) {
        size_ = static_cast<std::size_t>(end - chars_.data());
        return;
    }
    const std::size_t stored_decimals =
        decimals < max_stored_decimals ? decimals : max_stored_decimals;
    // std::to_chars writes the exact binary value rounded to the places asked, exact
    // halves to even, whatever the locale; the infinities are "inf" and "-inf".
    const auto result = std::to_chars(chars_.data(), chars_.data() + chars_.size(), value,
                                      std::chars_format::fixed, static_cast<int>(stored_decimals));
    size_ = static_cast<std::size_t>(result.ptr - chars_.data());
    if (std::isfinite(value)) {
        trailing_zeros_ = decimals - stored_decimals;
    }
}

}  // namespace brindlecot::text
