#include <brindlecot/text/numbers.hpp>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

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

// Writes the decimal digits of `value` at `out`, at least `min_digits` of them
// (zero-padded on the left); returns the end.
char* write_digits(char* out, std::uint64_t value, std::size_t min_digits) noexcept {
    char reversed[20];
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < min_digits) {
        reversed[n++] = '0';
    }
    while (n != 0) {
        *out++ = reversed[--n];
    }
    return out;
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

    std::uint64_t whole = 0;
    std::uint64_t fraction = 0;
    if (exponent >= 0) {
        if (exponent > 63 - 24) {
            return nullptr;
        }
        whole = m << exponent;  // an integer: every place is a zero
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
        whole = rounded / scale;
        fraction = rounded % scale;
    }
    if ((bits >> 31) != 0) {
        *out++ = '-';
    }
    out = write_digits(out, whole, 1);
    if (decimals != 0) {
        *out++ = '.';
        out = write_digits(out, fraction, decimals);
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
