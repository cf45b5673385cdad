#include <brindlecot/guid.hpp>
#include <brindlecot/world_coordinates.hpp>

#include "text/number_text.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace brindlecot::position {
namespace {

// -0.05 in single precision: at precision 1 it lowers each magnitude so that rounding
// to one decimal truncates it.
constexpr float truncating_shift = std::bit_cast<float>(0xBD4CCCCDu);
static_assert(truncating_shift == -0.05f);

// The longest text below, precision aside: two magnitudes of up to 39 integer digits
// with a point, z with a sign, 39 digits, a point and a decimal, and the letters and
// separators.
constexpr std::size_t longest_fixed_part = 2 * (39 + 1) + (1 + 39 + 1 + 1) + 3 + 3 + 1;

std::string indoor_text(std::uint16_t cell) {
    // The low four of the identifier text's eight hex digits.
    const auto hex = guid::hex_text(cell);
    std::string out;
    out.reserve(14);
    out.append("Indoors [", 9).append(hex.data() + 6, 4).push_back(']');
    return out;
}

float shown_magnitude(float value, std::size_t precision) noexcept {
    const float magnitude = std::fabs(value);
    if (precision != 1) {
        return magnitude;
    }
    const float lowered = magnitude + truncating_shift;
    return lowered < 0.0f ? 0.0f : lowered;  // NaN stays NaN
}

std::string outdoor_text(const WorldCoordinates::Outdoor& o, std::size_t precision) {
    if (precision > (std::numeric_limits<std::size_t>::max() - longest_fixed_part) / 2) {
        throw std::length_error("brindlecot::position::WorldCoordinates: precision too large");
    }
    const text::FixedFloat north{shown_magnitude(o.north, precision), precision};
    const text::FixedFloat east{shown_magnitude(o.east, precision), precision};
    const text::FixedFloat z{o.z, 1};
    const char* const north_letter = o.north >= 0.0f ? "N, " : "S, ";
    const char* const east_letter = o.east >= 0.0f ? "E, " : "W, ";

    std::string out;
    out.reserve(north.size() + 3 + east.size() + 3 + z.size() + 1);
    north.append_to(out);
    out.append(north_letter, 3);
    east.append_to(out);
    out.append(east_letter, 3);
    z.append_to(out);
    out.push_back('Z');
    return out;
}

}  // namespace

std::string WorldCoordinates::to_string_with_precision(std::size_t precision) const {
    if (const auto* indoor = std::get_if<Indoor>(&value)) {
        return indoor_text(indoor->cell);
    }
    return outdoor_text(std::get<Outdoor>(value), precision);
}

std::string WorldCoordinates::to_string() const {
    return to_string_with_precision(1);
}

std::ostream& operator<<(std::ostream& os, const WorldCoordinates& coordinates) {
    os.width(0);  // consumed like any inserter's, never applied
    const std::string text = coordinates.to_string();
    return os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace brindlecot::position
