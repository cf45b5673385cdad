// SPDX-License-Identifier: MIT
#pragma once
// The pieces the texts of text.hpp are written from: numbers, hexadecimal identifiers,
// the coordinate text's magnitudes, and the sinks the library itself writes into.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/numbers.hpp>

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brindlecot::text::detail {

template <class Sink>
concept WritesText = requires(Sink& sink, std::string_view text) {
    sink.write(text);
};

// A sink over storage of its own that lets a number be written straight into it rather
// than made elsewhere and copied: `room(n)` returns where n bytes may be written,
// `commit(end)` keeps what was written up to `end`.
template <class Sink>
concept DirectTextSink = WritesText<Sink> && requires(Sink& sink, std::size_t n, char* end) {
    { sink.room(n) } -> std::same_as<char*>;
    sink.commit(end);
};

// Writes through an output iterator, such as the ones {fmt} and std::format hand to a
// formatter.
template <class OutputIterator>
struct IteratorSink {
    OutputIterator out;
    void write(std::string_view text) {
        for (const char c : text) {
            *out++ = c;
        }
    }
};

// Takes any text and keeps none: what HasText asks write_text to accept.
struct DiscardingSink {
    void write(std::string_view) {}
};

// The shortest text of `value` that reads back to it (ShortestFloat).
template <WritesText Sink>
void write_shortest(Sink& sink, float value) {
    sink.write(ShortestFloat{value}.view());
}

// `value` with exactly `decimals` places (FixedFloat), the counted zeros included.
template <WritesText Sink>
void write_fixed(Sink& sink, float value, std::size_t decimals) {
    if constexpr (DirectTextSink<Sink>) {
        if (decimals <= FixedFloat::max_stored_decimals) {
            sink.commit(FixedFloat::write(sink.room(FixedFloat::room(decimals)), value, decimals));
            return;
        }
    }
    const FixedFloat text{value, decimals};
    sink.write(text.stored());
    constexpr std::string_view zeros =
        "0000000000000000000000000000000000000000000000000000000000000000";
    for (std::size_t left = text.trailing_zeros(); left != 0;) {
        const std::size_t n = left < zeros.size() ? left : zeros.size();
        sink.write(zeros.substr(0, n));
        left -= n;
    }
}

// The identifier text "0x" followed by eight upper-case hexadecimal digits, zero-padded:
// every debug text that shows a 32-bit identifier.
[[nodiscard]] constexpr std::array<char, 10> hex_text(std::uint32_t value) noexcept {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 10> text{'0', 'x'};
    for (std::size_t i = 9; i >= 2; --i) {
        text[i] = digits[value & 0xFu];
        value >>= 4;
    }
    return text;
}

// An unsigned integer in decimal digits, such as a mesh hit's index.
template <WritesText Sink>
void write_decimal(Sink& sink, std::uint64_t value) {
    std::array<char, 20> digits{};  // 2^64 - 1 has 20
    std::size_t first = digits.size();
    do {
        digits[--first] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    sink.write({digits.data() + first, digits.size() - first});
}

// "0x" and eight upper-case hex digits (hex_text).
template <WritesText Sink>
void write_hex(Sink& sink, std::uint32_t value) {
    const auto hex = hex_text(value);
    sink.write({hex.data(), hex.size()});
}

// -0.05 in single precision: at precision 1 it lowers each magnitude so that rounding
// to one decimal truncates it.
inline constexpr float truncating_shift = std::bit_cast<float>(0xBD4CCCCDu);
static_assert(truncating_shift == -0.05f);

// The coordinate text's float steps work on the bits wherever they can, so that they
// mean the same under any float flags of the including code: a single sum is all that is
// left to the float unit, and no flag can change one sum.

// value >= 0: +0 up to +inf, and -0.
[[nodiscard]] constexpr bool not_negative(float value) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return bits <= 0x7F800000u || bits == 0x80000000u;
}

// The magnitude shown for north or east: |value|, at precision 1 lowered by 0.05 and
// floored at 0. NaN stays NaN.
[[nodiscard]] inline float shown_magnitude(float value, std::size_t precision) noexcept {
    const float magnitude = std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu);
    if (precision != 1) {
        return magnitude;
    }
    const float lowered = magnitude + truncating_shift;
    // lowered < 0: below -0 and not NaN, as bits.
    const auto bits = std::bit_cast<std::uint32_t>(lowered);
    return bits > 0x80000000u && bits <= 0xFF800000u ? 0.0f : lowered;
}

}  // namespace brindlecot::text::detail
