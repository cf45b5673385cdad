// SPDX-License-Identifier: MIT
#pragma once
// The text of every value type, written piece by piece into a caller's sink.
//
// This is the one place each text is spelled out: operator<<, to_string,
// to_string_with_precision and the {fmt} and std::format formatters (fmt.hpp,
// format.hpp) all write through these functions. A sink is anything with
// `write(std::string_view)`; the numbers are produced into small fixed buffers by the
// library (text/numbers.hpp) and handed over as they are, so nothing here allocates
// unless the sink does.

#include <brindlecot/float_evaluation.hpp>

#include <brindlecot/guid.hpp>
#include <brindlecot/math.hpp>
#include <brindlecot/position.hpp>
#include <brindlecot/text/numbers.hpp>
#include <brindlecot/world_coordinates.hpp>

#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace brindlecot::text {

template <class Sink>
concept TextSink = requires(Sink& sink, std::string_view text) {
    sink.write(text);
};

// A sink over storage of its own that lets a number be written straight into it rather
// than made elsewhere and copied: `room(n)` returns where n bytes may be written,
// `commit(end)` keeps what was written up to `end`.
template <class Sink>
concept DirectTextSink = TextSink<Sink> && requires(Sink& sink, std::size_t n, char* end) {
    { sink.room(n) } -> std::same_as<char*>;
    sink.commit(end);
};

// Appends to a std::string.
struct StringSink {
    std::string& out;
    void write(std::string_view text) { out.append(text); }
};

// Writes through an output iterator, such as the ones {fmt} and std::format hand to a
// formatter.
template <class OutputIterator>
struct IteratorSink {
    OutputIterator out;
    void write(std::string_view text) {
        for (const char c : text) {
            *out++ = c;
        }
    }
};

// The shortest text of `value` that reads back to it (ShortestFloat).
template <TextSink Sink>
void write_shortest(Sink& sink, float value) {
    sink.write(ShortestFloat{value}.view());
}

// `value` with exactly `decimals` places (FixedFloat), the counted zeros included.
template <TextSink Sink>
void write_fixed(Sink& sink, float value, std::size_t decimals) {
    if constexpr (DirectTextSink<Sink>) {
        if (decimals <= FixedFloat::max_stored_decimals) {
            sink.commit(FixedFloat::write(sink.room(FixedFloat::room(decimals)), value, decimals));
            return;
        }
    }
    const FixedFloat text{value, decimals};
    sink.write(text.stored());
    constexpr std::string_view zeros =
        "0000000000000000000000000000000000000000000000000000000000000000";
    for (std::size_t left = text.trailing_zeros(); left != 0;) {
        const std::size_t n = left < zeros.size() ? left : zeros.size();
        sink.write(zeros.substr(0, n));
        left -= n;
    }
}

// "0x" and eight upper-case hex digits (guid::hex_text).
template <TextSink Sink>
void write_hex(Sink& sink, std::uint32_t value) {
    const auto hex = guid::hex_text(value);
    sink.write({hex.data(), hex.size()});
}

// `Vector3 { x: 1.5, y: -2, z: 0 }`
template <TextSink Sink>
void write_text(Sink& sink, const math::Vector3& v) {
    sink.write("Vector3 { x: ");
    write_shortest(sink, v.x);
    sink.write(", y: ");
    write_shortest(sink, v.y);
    sink.write(", z: ");
    write_shortest(sink, v.z);
    sink.write(" }");
}

// `Quaternion { w: 1, x: 0, y: 0, z: 0 }`
template <TextSink Sink>
void write_text(Sink& sink, const math::Quaternion& q) {
    sink.write("Quaternion { w: ");
    write_shortest(sink, q.w);
    sink.write(", x: ");
    write_shortest(sink, q.x);
    sink.write(", y: ");
    write_shortest(sink, q.y);
    sink.write(", z: ");
    write_shortest(sink, q.z);
    sink.write(" }");
}

// `Triangle { a: Vector3 { ... }, b: Vector3 { ... }, c: Vector3 { ... } }`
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

// `Plane { normal: Vector3 { ... }, d: 0 }`
template <TextSink Sink>
void write_text(Sink& sink, const math::Plane& plane) {
    sink.write("Plane { normal: ");
    write_text(sink, plane.normal);
    sink.write(", d: ");
    write_shortest(sink, plane.d);
    sink.write(" }");
}

// `GlobalXY { x: 202, y: 404 }`
template <TextSink Sink>
void write_text(Sink& sink, const position::GlobalXY& xy) {
    sink.write("GlobalXY { x: ");
    write_shortest(sink, xy.x);
    sink.write(", y: ");
    write_shortest(sink, xy.y);
    sink.write(" }");
}

// `WorldPosition { landblock_id: 0xA9B40019, coords: Vector3 { ... }, rotation:
// Quaternion { ... } }`
template <TextSink Sink>
void write_text(Sink& sink, const position::WorldPosition& p) {
    sink.write("WorldPosition { landblock_id: ");
    write_hex(sink, p.landblock_id);
    sink.write(", coords: ");
    write_text(sink, p.coords);
    sink.write(", rotation: ");
    write_text(sink, p.rotation);
    sink.write(" }");
}

// `0x0000002A`
template <TextSink Sink>
void write_text(Sink& sink, guid::Guid guid) {
    write_hex(sink, guid.value);
}

namespace detail {

// -0.05 in single precision: at precision 1 it lowers each magnitude so that rounding
// to one decimal truncates it.
inline constexpr float truncating_shift = std::bit_cast<float>(0xBD4CCCCDu);
static_assert(truncating_shift == -0.05f);

// The magnitude shown for north or east. Only a sum, so no caller's flags can fuse it.
[[nodiscard]] inline float shown_magnitude(float value, std::size_t precision) noexcept {
    const float magnitude = std::fabs(value);
    if (precision != 1) {
        return magnitude;
    }
    const float lowered = magnitude + truncating_shift;
    return lowered < 0.0f ? 0.0f : lowered;  // NaN stays NaN
}

}  // namespace detail

// The coordinate text with `precision` decimals for north and east
// (WorldCoordinates::to_string_with_precision, without its length check): `Indoors
// [01AD]` or `33.55S, 72.75E, 0.0Z`.
template <TextSink Sink>
void write_coordinates(Sink& sink, const position::WorldCoordinates& coordinates,
                       std::size_t precision) {
    using position::WorldCoordinates;
    if (const auto* indoor = std::get_if<WorldCoordinates::Indoor>(&coordinates.value)) {
        // The low four of the identifier text's eight hex digits.
        const auto hex = guid::hex_text(indoor->cell);
        sink.write("Indoors [");
        sink.write({hex.data() + 6, 4});
        sink.write("]");
        return;
    }
    const auto& o = std::get<WorldCoordinates::Outdoor>(coordinates.value);
    write_fixed(sink, detail::shown_magnitude(o.north, precision), precision);
    sink.write(o.north >= 0.0f ? "N, " : "S, ");
    write_fixed(sink, detail::shown_magnitude(o.east, precision), precision);
    sink.write(o.east >= 0.0f ? "E, " : "W, ");
    write_fixed(sink, o.z, 1);
    sink.write("Z");
}

// The ordinary coordinate text, precision 1 (WorldCoordinates::to_string).
template <TextSink Sink>
void write_text(Sink& sink, const position::WorldCoordinates& coordinates) {
    write_coordinates(sink, coordinates, 1);
}

namespace detail {
struct DiscardingSink {
    void write(std::string_view) {}
};
}  // namespace detail

// The types that have a text: the ones the formatters of fmt.hpp and format.hpp serve.
template <class T>
concept HasText = requires(detail::DiscardingSink& sink, const T& value) {
    write_text(sink, value);
};

}  // namespace brindlecot::text
