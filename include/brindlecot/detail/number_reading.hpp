// SPDX-License-Identifier: MIT
#pragma once
// Decimal text to binary floating point, correctly rounded and whatever the locale: the
// numbers of coordinate text, and the doubles that JSON numbers are kept in.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <optional>
#include <string_view>

namespace brindlecot::text::detail {

// The float nearest to `digits`: decimal digits with at most one point, which has a digit
// on either side ("72", "72.75", "0.000001"), and nothing else. Halves go to even, and
// every digit counts however many there are. A value below half the smallest float reads
// as +0; one that rounds past the largest float has none.
[[nodiscard]] BRINDLECOT_API std::optional<float> read_decimal(std::string_view digits) noexcept;

// The double that stands for a finite float in a JSON number: the double nearest to the
// float's shortest digits, so that a printer of shortest double digits writes those
// digits (0.1f as 0.1, not 0.10000000149011612), and any reader that rounds the text to
// double and the double to float gets the float back. A few floats have shortest digits
// so close to the midpoint with a neighbour that the nearest double rounds to that
// neighbour; they are kept as their exact value instead, which reads back just as well.
[[nodiscard]] BRINDLECOT_API double json_double(float value) noexcept;

}  // namespace brindlecot::text::detail
