// SPDX-License-Identifier: MIT
#pragma once
// Coordinate text read back: every text WorldCoordinates writes, and what people type.
//
//   Indoors [01AD]                 "Indoors" in any case, then one to four hex digits
//   33.55S, 72.75E, 0.0Z           north or south, east or west, height
//   33.55s,72.75e                  the letters in either case, the height left out (0)
//
// Spaces and tabs may stand around the commas, the letters and the brackets, and before
// and after the whole text. North and east are unsigned decimals, the letter giving the
// direction; the height may have a minus sign and at most one decimal, as the writer
// shows it. A number is digits with at most one point, which has a digit on either side:
// no exponent, no hexadecimal, no "NaN" or "inf" (no place in the world has them), and
// nothing past the largest float. Each number reads as the float nearest to its digits,
// every digit counted, halves to even; whatever the locale.
//
// Round trip: a text written at any precision but 1, read and written again at that
// precision, is the same text. At precision 1 the writer truncates, so a text reads as
// the number it shows ("12.3N" is 12.3) and may write back 0.1 lower. A magnitude of zero
// with S or W reads as the negative float nearest zero (-1.4e-45, bits 0x80000001):
// -0.0 would write back as N or E, this writes back as the text read, at any precision.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brindlecot::position {

/// Why a coordinate text was refused.
enum class CoordinatesTextFault : std::uint8_t {
    expected_coordinates,        ///< Neither "Indoors" nor a number begins the text.
    expected_number,             ///< No number where one belongs.
    signed_magnitude,            ///< A sign before north or east, whose letter gives it.
    expected_digit_after_point,  ///< A decimal point without a digit after it.
    second_decimal_point,        ///< A number with two decimal points.
    exponent,                    ///< A number with an exponent.
    hexadecimal_number,          ///< A hexadecimal number.
    not_finite,                  ///< "NaN" or "inf" for a number.
    out_of_range,                ///< A number past the largest float.
    height_decimals,             ///< A height with more than one decimal.
    expected_north_or_south,     ///< No N or S after the first number.
    expected_east_or_west,       ///< No E or W after the second number.
    expected_z,                  ///< No Z after the height.
    expected_comma,              ///< No comma between two parts.
    expected_open_bracket,       ///< No [ after "Indoors".
    expected_cell,               ///< No hexadecimal digit for the cell.
    cell_too_long,               ///< A cell of more than four hexadecimal digits.
    expected_close_bracket,      ///< No ] after the cell.
    trailing_text,               ///< Something after the coordinates.
    indoor_coordinates,          ///< Indoor coordinates, where a position in a frame belongs.
    off_the_world,               ///< Coordinates that lie off the world in the frame.
};

/// Where and why a coordinate text was refused.
struct CoordinatesTextError {
    /// Where the text went wrong: the index of the offending character, or the text's
    /// size when it ended too soon. For coordinates read whole that name no position
    /// (indoor_coordinates, off_the_world), where the coordinates begin.
    std::size_t offset = 0;
    /// What was wrong there.
    CoordinatesTextFault fault = CoordinatesTextFault::expected_coordinates;

    /// The fault in a few English words, such as "expected N or S", for an error reply.
    [[nodiscard]] BRINDLECOT_API std::string_view message() const noexcept;

    /// Same offset and fault.
    friend constexpr bool operator==(const CoordinatesTextError&,
                                     const CoordinatesTextError&) = default;
};

/// The coordinates a text names (see the top of this header); none if it names none.
[[nodiscard]] BRINDLECOT_API std::optional<WorldCoordinates> parse_world_coordinates(
    std::string_view text) noexcept;

/// The same, and on refusal `error` says where and why; it is left alone on success.
[[nodiscard]] BRINDLECOT_API std::optional<WorldCoordinates> parse_world_coordinates(
    std::string_view text, CoordinatesTextError& error) noexcept;

}  // namespace brindlecot::position
