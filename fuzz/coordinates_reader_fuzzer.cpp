// SPDX-License-Identifier: MIT
// parse_world_coordinates on any text. It never crashes; a refusal points inside the text
// or at its end; and whatever it accepts writes back to text that reads back to the same
// value: at 149 decimals, where every float's digits are exact, to the same bits, and at
// the precisions people use, to the same text again.

#include "fuzz_target.hpp"

#include <brindlecot/position.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

using brindlecot::fuzz::property_broken;
using brindlecot::position::CoordinatesTextError;
using brindlecot::position::parse_world_coordinates;
using brindlecot::position::WorldCoordinates;

// The same alternative with the same cell, or the same bits in all three floats.
bool same_value(const WorldCoordinates& a, const WorldCoordinates& b) {
    const auto* x = std::get_if<WorldCoordinates::Outdoor>(&a.value);
    const auto* y = std::get_if<WorldCoordinates::Outdoor>(&b.value);
    if (x == nullptr || y == nullptr) {
        return a == b;
    }
    using Bits = std::array<std::uint32_t, 3>;
    return std::bit_cast<Bits>(*x) == std::bit_cast<Bits>(*y);
}

constexpr std::size_t exact_precision = 149;
constexpr std::array<std::size_t, 4> precisions{exact_precision, 0, 2, 3};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CoordinatesTextError error{};
    const auto read = parse_world_coordinates(text, error);
    if (read.has_value() != parse_world_coordinates(text).has_value()) {
        property_broken("the two overloads disagree on " + std::string(text));
    }
    if (!read) {
        if (error.offset > text.size() || error.message().empty()) {
            property_broken("refusal at " + std::to_string(error.offset) + " of a text of " +
                            std::to_string(text.size()));
        }
        return 0;
    }
    for (const std::size_t precision : precisions) {
        const std::string written = read->to_string_with_precision(precision);
        const auto again = parse_world_coordinates(written);
        if (!again) {
            property_broken(std::string(text) + " read, but its text " + written + " does not");
        }
        const bool holds = precision == exact_precision
                               ? same_value(*again, *read)
                               : again->to_string_with_precision(precision) == written;
        if (!holds) {
            property_broken(std::string(text) + " wrote " + written + ", which reads back as " +
                            again->to_string_with_precision(precision));
        }
    }
    return 0;
}
