// SPDX-License-Identifier: MIT
#pragma once
// The text of every value type, written piece by piece into a caller's sink.
//
// Layers: the value types know nothing of text; the text layer (this header and
// src/text/) knows every value type; the formatters (fmt.hpp, format.hpp) build on the
// text layer. So operator<< lives in the text layer: each value type's header declares it
// beside the type, so that it is found wherever the type is, and src/text/ defines it,
// with to_string and to_string_with_precision, through the write_text functions here.
// This is the one place each text is spelled out.
//
// A sink is anything with `write(std::string_view)` (the TextSink concept). The numbers
// are made in small fixed buffers by the library and handed over as they are, so
// nothing here allocates unless the sink does; the stream's state and the locale play no
// part.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/detail/text_writers.hpp>

#include <brindlecot/guid.hpp>
#include <brindlecot/math/quaternion.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/position/world_coordinates.hpp>

#include <cstddef>
#include <string>
#include <string_view>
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

/// Writes `Vector3 { x: 1.5, y: -2, z: 0 }`, each float in the shortest form that reads
/// back to the same value.
template <TextSink Sink>
void write_text(Sink& sink, const math::Vector3& v) {
    sink.write("Vector3 { x: ");
    detail::write_shortest(sink, v.x);
    sink.write(", y: ");
    detail::write_shortest(sink, v.y);
    sink.write(", z: ");
    detail::write_shortest(sink, v.z);
    sink.write(" }");
}

/// Writes `Quaternion { w: 1, x: 0, y: 0, z: 0 }`.
template <TextSink Sink>
void write_text(Sink& sink, const math::Quaternion& q) {
    sink.write("Quaternion { w: ");
    detail::write_shortest(sink, q.w);
    sink.write(", x: ");
    detail::write_shortest(sink, q.x);
    sink.write(", y: ");
    detail::write_shortest(sink, q.y);
    sink.write(", z: ");
    detail::write_shortest(sink, q.z);
    sink.write(" }");
}

/// Writes `Triangle { a: Vector3 { ... }, b: Vector3 { ... }, c: Vector3 { ... } }`.
template <TextSink Sink>
void write_text(Sink& sink, const math::Triangle& t) {
    sink.write("Triangle { a: ");
    write_text(sink, t.a);
    sink.write(", b: ");
    write_text(sink, t.b);
    sink.write(", c: ");
    write_text(sink, t.c);
    sink.write(" }");
}

/// Writes `Plane { normal: Vector3 { ... }, d: 0 }`.
template <TextSink Sink>
void write_text(Sink& sink, const math::Plane& plane) {
    sink.write("Plane { normal: ");
    write_text(sink, plane.normal);
    sink.write(", d: ");
    detail::write_shortest(sink, plane.d);
    sink.write(" }");
}

/// Writes `GlobalXY { x: 202, y: 404 }`.
template <TextSink Sink>
void write_text(Sink& sink, const position::GlobalXY& xy) {
    sink.write("GlobalXY { x: ");
    detail::write_shortest(sink, xy.x);
    sink.write(", y: ");
    detail::write_shortest(sink, xy.y);
    sink.write(" }");
}

/// Writes `WorldPosition { landblock_id: 0xA9B40019, coords: Vector3 { ... }, rotation:
/// Quaternion { ... } }`.
template <TextSink Sink>
void write_text(Sink& sink, const position::WorldPosition& p) {
    sink.write("WorldPosition { landblock_id: ");
    detail::write_hex(sink, p.landblock_id);
    sink.write(", coords: ");
    write_text(sink, p.coords);
    sink.write(", rotation: ");
    write_text(sink, p.rotation);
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

/// The types that have a text: the ones the formatters of fmt.hpp and format.hpp serve.
template <class T>
concept HasText = requires(detail::DiscardingSink& sink, const T& value) {
    write_text(sink, value);
};

}  // namespace brindlecot::text
