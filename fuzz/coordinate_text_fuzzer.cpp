// SPDX-License-Identifier: MIT
// WorldCoordinates::to_string_with_precision against the C library's "%.*f", for any
// bits of north, east and z and any precision, precisions past 65535 included.
//
// The C library writes the exact binary value rounded to the places asked, halves to
// even; what differs is mapped here: NaN of either sign reads "NaN", north and east
// show their magnitudes with the letters their sign tests give (N or E for >= 0, -0.0
// included, and S or W otherwise, NaN included), and at precision 1 each magnitude is
// first lowered by 0.05 in single precision, floored at 0.

#include "fuzz_target.hpp"

#include <brindlecot/position/world_coordinates.hpp>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;
using brindlecot::position::WorldCoordinates;

std::string printed(float value, std::size_t decimals) {
    if (std::isnan(value)) {
        return "NaN";
    }
    const int places = static_cast<int>(decimals);
    const int length = std::snprintf(nullptr, 0, "%.*f", places, double{value});
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*f", places, double{value});
    text.pop_back();
    return text;
}

float magnitude_shown(float value, std::size_t precision) {
    const float magnitude = std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFu);
    if (precision != 1) {
        return magnitude;
    }
    const float lowered = magnitude - std::bit_cast<float>(0x3D4CCCCDu);  // 0.05
    return std::isnan(lowered) || lowered > 0.0f ? lowered : 0.0f;
}

char letter(float value, char positive, char negative) {
    return std::isnan(value) || (std::signbit(value) && value != 0.0f) ? negative : positive;
}

std::string expected_text(const WorldCoordinates::Outdoor& o, std::size_t precision) {
    return printed(magnitude_shown(o.north, precision), precision) + letter(o.north, 'N', 'S') +
           ", " + printed(magnitude_shown(o.east, precision), precision) +
           letter(o.east, 'E', 'W') + ", " + printed(o.z, 1) + "Z";
}

// Mostly small precisions, past the 149 places a float can have included; now and
// then anything up to 70000.
std::size_t take_precision(InputBytes& input) {
    const auto small = input.take<std::uint8_t>();
    const auto large = input.take<std::uint16_t>();
    if ((small & 0xF0) == 0xF0) {
        return (std::size_t{small & 1u} << 16 | large) % 70001;
    }
    return small;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    const auto mode = input.take<std::uint8_t>();
    const std::size_t precision = take_precision(input);
    if ((mode & 1) != 0) {
        const auto cell = input.take<std::uint16_t>();
        char expected[16];
        std::snprintf(expected, sizeof expected, "Indoors [%04X]", unsigned{cell});
        const std::string text =
            WorldCoordinates{WorldCoordinates::Indoor{cell}}.to_string_with_precision(precision);
        if (text != expected) {
            property_broken("indoor " + std::string(expected) + " rendered " + text);
        }
        return 0;
    }
    const WorldCoordinates::Outdoor outdoor{std::bit_cast<float>(input.take<std::uint32_t>()),
                                            std::bit_cast<float>(input.take<std::uint32_t>()),
                                            std::bit_cast<float>(input.take<std::uint32_t>())};
    const std::string text = WorldCoordinates{outdoor}.to_string_with_precision(precision);
    const std::string expected = expected_text(outdoor, precision);
    if (text != expected) {
        char bits[96];
        std::snprintf(bits, sizeof bits, "north %08X east %08X z %08X precision %zu",
                      std::bit_cast<std::uint32_t>(outdoor.north),
                      std::bit_cast<std::uint32_t>(outdoor.east),
                      std::bit_cast<std::uint32_t>(outdoor.z), precision);
        property_broken(std::string(bits) + ": expected " + expected.substr(0, 400) + ", got " +
                        text.substr(0, 400));
    }
    return 0;
}
