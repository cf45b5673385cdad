// SPDX-License-Identifier: MIT
#pragma once
// Coordinate text: where a position is, written for people.
//
//   Indoors [01AD]                 an indoor cell, four upper-case hex digits
//   33.55S, 72.75E, 0.0Z           north/south, east/west and height
//
// Outdoor text at precision p is "{north}{N|S}, {east}{E|W}, {z}Z": the magnitudes of
// north and east with p decimals and z with exactly one. The letter is N (E) when the
// value is >= 0, so -0.0 takes N (E) and NaN takes S (W). Numbers show the exact
// single-precision value rounded to the places asked, exact halves to the even digit;
// z keeps its sign even when it rounds to zero (-0.0 renders "-0.0"); NaN renders
// "NaN" and the infinities "inf" and "-inf".
//
// At precision 1 the magnitudes of north and east are first lowered by 0.05 (the float
// with bits 0xBD4CCCCD is added, and the result floored at 0), so that the shown
// value is the magnitude truncated to one decimal rather than rounded up: 33.55S
// shows as 33.5S, and anything below 0.05 as 0.0. Other precisions round plainly.
//
// Every precision renders, however large: the places past the last non-zero one are
// zeros. A precision whose text cannot be held in a std::string throws
// std::length_error (or std::bad_alloc when memory runs out). The text is the only
// allocation. Indoor text ignores the precision.

#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

namespace brindlecot::position {

/// An indoor cell, the first alternative of WorldCoordinates (WorldCoordinates::Indoor).
struct IndoorCoordinates {
    std::uint16_t cell = 0;  ///< The low 16 bits of an indoor landblock identifier.

    /// Exact comparison of the cell.
    friend constexpr bool operator==(const IndoorCoordinates&, const IndoorCoordinates&) = default;
};

/// Distances north and east and the height, the second alternative of WorldCoordinates
/// (WorldCoordinates::Outdoor).
struct OutdoorCoordinates {
    float north = 0.0f;  ///< Distance north; negative: south.
    float east = 0.0f;   ///< Distance east; negative: west.
    float z = 0.0f;      ///< Height.

    /// Exact comparison of the three floats (-0 equals +0, NaN equals nothing).
    friend constexpr bool operator==(const OutdoorCoordinates& p,
                                     const OutdoorCoordinates& q) noexcept {
        using brindlecot::math::detail::equal_floats;
        return equal_floats(p.north, q.north) && equal_floats(p.east, q.east) &&
               equal_floats(p.z, q.z);
    }
};

/// The numbers of a position as they are shown to people: an indoor cell, or distances
/// north and east and a height; indoor cell 0 by default.
///
/// The alternatives are defined outside the class: a nested class with member
/// initializers does not count as default-constructible inside its enclosing class, and
/// the variant would then not be either.
struct WorldCoordinates {
    using Indoor = IndoorCoordinates;    ///< An indoor cell.
    using Outdoor = OutdoorCoordinates;  ///< Distances north and east, and the height.

    std::variant<Indoor, Outdoor> value;  ///< Which of the two, and its numbers.

    /// The text with `precision` decimals for north and east.
    [[nodiscard]] BRINDLECOT_API std::string to_string_with_precision(std::size_t precision) const;

    /// The ordinary text: precision 1.
    [[nodiscard]] BRINDLECOT_API std::string to_string() const;

    /// Exact comparison of the alternative and its fields.
    friend bool operator==(const WorldCoordinates&, const WorldCoordinates&) = default;
};

/// Writes `to_string()` unformatted: the stream's width, fill, precision, flags and
/// locale do not apply.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const WorldCoordinates& coordinates);
/// Writes the ordinary text of the indoor cell, `Indoors [01AD]`, as WorldCoordinates does.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const IndoorCoordinates& indoor);
/// Writes the ordinary text of the outdoor coordinates, as WorldCoordinates does.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const OutdoorCoordinates& outdoor);

}  // namespace brindlecot::position
