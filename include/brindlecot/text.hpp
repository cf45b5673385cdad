// SPDX-License-Identifier: MIT
#pragma once
// The text of every value type, written piece by piece into a caller's sink.
//
// Layers: the value types know nothing of text; the text layer (this header and
// src/text/) knows every value type; the formatters (fmt.hpp, format.hpp) build on the
// text layer. So operator<< lives in the text layer: each value type's header declares it
// beside the type, so that it is found wherever the type is, and src/text/ defines it,
// with to_string and to_string_with_precision, through the write_text functions here.
// This is the one place each text is spelled out; the value types shown as their fields
// take the names from their field table (detail/fields.hpp), which JSON reads too.
//
// A sink is anything with `write(std::string_view)` (the TextSink concept). The numbers
// are made in small fixed buffers by the library and handed over as they are, so
// nothing here allocates unless the sink does; the stream's state and the locale play no
// part.

#include <brindlecot/detail/fields.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/text_writers.hpp>

#include <brindlecot/guid.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

namespace brindlecot::text {

/// What the write_text functions write into: any type with a member
/// `write(std::string_view)` that takes each piece of text in turn.
template <class Sink>
concept TextSink = detail::WritesText<Sink>;

/// A sink that appends to a std::string.
struct StringSink {
    std::string& out;  ///< The string appended to.
    /// Appends `text`.
    void write(std::string_view text) { out.append(text); }
};

/// Writes a value type's debug text: its name and its fields by name in declared order,
/// `Vector3 { x: 1.5, y: -2, z: 0 }`, `WorldPosition { landblock_id: 0xA9B40019, coords:
/// Vector3 { ... }, rotation: Quaternion { ... } }`.
///
/// Floats show the shortest digits that read back to the same value, a 32-bit
/// identifier (landblock_id) "0x" and eight upper-case hexadecimal digits, an index its
/// decimal digits, and a field of a value type its own text. Serves Vector3, Quaternion,
/// Triangle, Plane, MeshHit, SurfaceHit, SegmentHit, GlobalXY, WorldPosition and
/// CoordinateFrame.
template <TextSink Sink, class T>
requires brindlecot::text::detail::HasFields<T>
void write_text(Sink& sink, const T& value) {
    using brindlecot::text::detail::Fields;
    sink.write(Fields<T>::name);
    sink.write(" { ");
    const char* separator = "";
    const auto write_field = [&](const auto& field) {
        sink.write(separator);
        separator = ", ";
        sink.write(field.name);
        sink.write(": ");
        const auto& member = value.*field.member;
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (std::same_as<Member, float>) {
            detail::write_shortest(sink, member);
        } else if constexpr (std::same_as<Member, std::uint32_t>) {
            detail::write_hex(sink, member);
        } else if constexpr (std::unsigned_integral<Member>) {
            detail::write_decimal(sink, member);
        } else {
            write_text(sink, member);
        }
    };
    std::apply([&](const auto&... field) { (write_field(field), ...); }, Fields<T>::fields);
    sink.write(" }");
}

/// Writes `0x0000002A`.
template <TextSink Sink>
void write_text(Sink& sink, guid::Guid guid) {
    detail::write_hex(sink, guid.value);
}

/// Writes the coordinate text with `precision` decimals for north and east, `Indoors
/// [01AD]` or `33.55S, 72.75E, 0.0Z` (WorldCoordinates::to_string_with_precision without
/// its length check).
template <TextSink Sink>
void write_coordinates(Sink& sink, const position::WorldCoordinates& coordinates,
                       std::size_t precision) {
    using position::WorldCoordinates;
    if (const auto* indoor = std::get_if<WorldCoordinates::Indoor>(&coordinates.value)) {
        // The low four of the identifier text's eight hex digits.
        const auto hex = detail::hex_text(indoor->cell);
        sink.write("Indoors [");
        sink.write({hex.data() + 6, 4});
        sink.write("]");
        return;
    }
    const auto& o = std::get<WorldCoordinates::Outdoor>(coordinates.value);
    detail::write_fixed(sink, detail::shown_magnitude(o.north, precision), precision);
    sink.write(detail::not_negative(o.north) ? "N, " : "S, ");
    detail::write_fixed(sink, detail::shown_magnitude(o.east, precision), precision);
    sink.write(detail::not_negative(o.east) ? "E, " : "W, ");
    detail::write_fixed(sink, o.z, 1);
    sink.write("Z");
}

/// Writes the ordinary coordinate text, precision 1 (WorldCoordinates::to_string).
template <TextSink Sink>
void write_text(Sink& sink, const position::WorldCoordinates& coordinates) {
    write_coordinates(sink, coordinates, 1);
}

/// Writes the ordinary coordinate text of an indoor cell, `Indoors [01AD]`.
template <TextSink Sink>
void write_text(Sink& sink, const position::IndoorCoordinates& indoor) {
    write_coordinates(sink, position::WorldCoordinates{indoor}, 1);
}

/// Writes the ordinary coordinate text of outdoor coordinates, `33.5S, 72.7E, 0.0Z`.
template <TextSink Sink>
void write_text(Sink& sink, const position::OutdoorCoordinates& outdoor) {
    write_coordinates(sink, position::WorldCoordinates{outdoor}, 1);
}

/// The types that have a text: the ones the formatters of fmt.hpp and format.hpp serve.
template <class T>
concept HasText = requires(detail::DiscardingSink& sink, const T& value) {
    write_text(sink, value);
};

}  // namespace brindlecot::text
