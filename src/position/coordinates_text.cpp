// SPDX-License-Identifier: MIT
// WorldCoordinates' own texts, written by the text layer.

#include <brindlecot/text.hpp>

#include <limits>
#include <stdexcept>

namespace brindlecot::position {
namespace {

// Up to this precision the text is written on the stack first, so that the string is
// allocated once at its exact size (not at all when it fits the string's own storage).
constexpr std::size_t stack_precision = 16;

// Room for the longest text below, precision aside: each number with the room it is
// written in (two magnitudes, z with one place) and the letters and separators.
constexpr std::size_t stack_size = 2 * text::detail::FixedFloat::room(stack_precision) +
                                   text::detail::FixedFloat::room(1) + 3 + 3 + 1;

// The longest fixed text of any precision: two magnitudes of up to 39 integer digits
// with a point, z with a sign, 39 digits, a point and a decimal, and the letters and
// separators.
constexpr std::size_t longest_fixed_part = 2 * (39 + 1) + (1 + 39 + 1 + 1) + 3 + 3 + 1;

// Writes into a caller's array known to be large enough, the numbers straight into place.
struct ArraySink {
    char* end;
    void write(std::string_view text) noexcept { end += text.copy(end, text.size()); }
    [[nodiscard]] char* room(std::size_t) const noexcept { return end; }
    void commit(char* written_end) noexcept { end = written_end; }
};

}  // namespace

std::string WorldCoordinates::to_string_with_precision(std::size_t precision) const {
    // Indoor text ignores the precision.
    const bool outdoor = std::holds_alternative<Outdoor>(value);
    if (outdoor && precision > (std::numeric_limits<std::size_t>::max() - longest_fixed_part) / 2) {
        throw std::length_error("brindlecot::position::WorldCoordinates: precision too large");
    }
    if (!outdoor || precision <= stack_precision) {
        char buffer[stack_size];
        ArraySink sink{buffer};
        text::write_coordinates(sink, *this, precision);
        return {buffer, sink.end};
    }
    std::string out;
    out.reserve(longest_fixed_part + 2 * precision);
    text::StringSink sink{out};
    text::write_coordinates(sink, *this, precision);
    return out;
}

std::string WorldCoordinates::to_string() const {
    return to_string_with_precision(1);
}

}  // namespace brindlecot::position
