// SPDX-License-Identifier: MIT
#pragma once
// Number text shared by every text of the library: the digits of one float, produced
// into a small fixed buffer by the library's own code. Nothing here looks at a
// stream's state or the locale, and nothing allocates.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <array>
#include <cstddef>
#include <string_view>

namespace brindlecot::text::detail {

// The shortest decimal text that reads back to the same float ("1.5", "-2", "1e+10"),
// with NaN written "NaN" and the infinities "inf" and "-inf".
class ShortestFloat {
public:
    BRINDLECOT_API explicit ShortestFloat(float value) noexcept;
    [[nodiscard]] std::string_view view() const noexcept { return {chars_.data(), size_}; }

private:
    std::array<char, 32> chars_{};
    std::size_t size_ = 0;
};

// `value` as a fixed-point decimal with exactly `decimals` places: the exact value of
// the float rounded to that many places, halves to even ("0.2" for 0.25f, "72.8" for
// 72.75f). The minus sign follows the sign bit (-0.03 with one decimal is "-0.0");
// NaN is "NaN", the infinities "inf" and "-inf". Any number of places renders: past
// the 149th decimal (the last one a float can have) every place is a zero, so those
// are counted rather than stored.
//
// Up to 12 places, for every float from about 1e-7 to 1e12, the digits come from
// integer arithmetic: the float is m * 2^e with a 24-bit m, so m * 10^places fits in 64
// bits, and shifting out -e bits leaves the rounded digits, the bits shifted out telling
// below, at or above the half. Other values and precisions go to std::to_chars, which
// gives the same text, only slower.
class FixedFloat {
public:
    BRINDLECOT_API FixedFloat(float value, std::size_t decimals) noexcept;

    // The most places `write` takes, and the room it needs for `decimals` of them: the
    // longest text (a sign, 39 integer digits, the point, the places) and never less than
    // the integer path's scratch, which may write a few bytes past the end it returns.
    static constexpr std::size_t max_stored_decimals = 149;
    [[nodiscard]] static constexpr std::size_t room(std::size_t decimals) noexcept {
        return 1 + 39 + 1 + (decimals > 12 ? decimals : 12);
    }
    // The same text, for up to max_stored_decimals places, written straight to `out`,
    // which must have room(decimals) bytes; returns the end of the text.
    BRINDLECOT_API static char* write(char* out, float value, std::size_t decimals) noexcept;

    // The text up to the 149th decimal.
    [[nodiscard]] std::string_view stored() const noexcept { return {chars_.data(), size_}; }
    // The zeros that follow `stored()`.
    [[nodiscard]] std::size_t trailing_zeros() const noexcept { return trailing_zeros_; }
    // The length of the whole text.
    [[nodiscard]] std::size_t size() const noexcept { return size_ + trailing_zeros_; }

private:
    // room(max_stored_decimals): written by the constructor up to size_ (the integer path
    // may leave a few more bytes behind it); never read past it.
    std::array<char, 1 + 39 + 1 + max_stored_decimals> chars_;
    std::size_t size_ = 0;
    std::size_t trailing_zeros_ = 0;
};

}  // namespace brindlecot::text::detail
