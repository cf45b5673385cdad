// SPDX-License-Identifier: MIT
// The nlohmann_json conversions of brindlecot/json.hpp: the shape of every type, floats
// in their shortest digits and back with the same bits over a million random patterns
// per field, every float field read at the edges of the floats, identifiers from
// hexadecimal text, and errors that name the path of the bad field and leave the target
// alone.

#include "bits.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/common.hpp>
#include <brindlecot/json.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace brindlecot::json_tests {
namespace {

using test_support::from_bits;

using nlohmann::json;
using nlohmann::ordered_json;
using position::WorldCoordinates;
using runner::hex08;
using test_support::same_bits;
using test_support::same_bits_or_both_nan;
using Indoor = WorldCoordinates::Indoor;
using Outdoor = WorldCoordinates::Outdoor;

using test_support::inf;
using test_support::nan;

// --- the shapes ---------------------------------------------------------------------

// The text of `value` as ordered_json writes it (fields in declared order); read back by
// nlohmann::json, it writes the same text.
template <class T>
void expect_shape(const T& value, std::string_view text) {
    // Copy-initialising from the value runs the adapter's to_json. An ordered_json keeps keys in
    // the order they were added, so the compared text also fixes the order in which the adapter
    // writes the fields.
    const ordered_json written = value;
    BC_ASSERT_EQ(written.dump(), std::string(text));
    // Parsing into plain json sorts the keys, so a WorldPosition arrives as coords, landblock_id,
    // rotation and must be read by key, not by position. The result is compared as text, not with
    // ==, because == takes -0.0 and 0.0 for equal while their texts differ.
    const T read = json::parse(text).get<T>();
    BC_ASSERT_EQ(ordered_json(read).dump(), std::string(text), "read back");
}

// The literals here are the wire format. Renaming, reordering or adding a field in the adapter
// breaks a row, and with it whoever reads stored documents.
BRINDLECOT_CHECK(shape_of_every_type) {
    const math::Vector3 v{1.5f, -2.0f, 0.0f};
    expect_shape(v, R"({"x":1.5,"y":-2.0,"z":0.0})");
    expect_shape(math::Quaternion{}, R"({"w":1.0,"x":0.0,"y":0.0,"z":0.0})");
    expect_shape(math::Triangle{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.5f}},
                 R"({"a":{"x":0.0,"y":0.0,"z":0.0},"b":{"x":1.0,"y":1.0,"z":0.0},)"
                 R"("c":{"x":1.0,"y":-1.0,"z":0.5}})");
    // The negative zero must keep its sign on the way out and back; an adapter that wrote 0.0
    // would still pass a comparison by ==.
    expect_shape(math::Plane{{0.0f, 0.0f, 1.0f}, -0.0f},
                 R"({"normal":{"x":0.0,"y":0.0,"z":1.0},"d":-0.0})");
    expect_shape(math::MeshHit{3, v, 2.25f},
                 R"({"index":3,"point":{"x":1.5,"y":-2.0,"z":0.0},"distance_squared":2.25})");
    expect_shape(math::SurfaceHit{3, -0.0f}, R"({"index":3,"z":-0.0})");
    expect_shape(math::SegmentHit{3, 0.5f, v},
                 R"({"index":3,"t":0.5,"point":{"x":1.5,"y":-2.0,"z":0.0}})");
    expect_shape(position::GlobalXY{32532.0f, 34767.0f}, R"({"x":32532.0,"y":34767.0})");
    // The identifier is written as a decimal number, 0xA9B40019 being 2847146009. The empty braces
    // leave the rotation at its default, which is the identity with w at 1, not four zeros.
    expect_shape(position::WorldPosition{0xA9B40019, {84.0f, 15.0f, 94.0f}, {}},
                 R"({"landblock_id":2847146009,"coords":{"x":84.0,"y":15.0,"z":94.0},)"
                 R"("rotation":{"w":1.0,"x":0.0,"y":0.0,"z":0.0}})");
    // The alternative held is told by the single key around it, "indoor" or "outdoor", and 0x01AD
    // is 256 + 160 + 13 = 429. Written by itself, as further down, an Indoor or Outdoor has no
    // such wrapper.
    expect_shape(WorldCoordinates{Indoor{0x01AD}}, R"({"indoor":{"cell":429}})");
    expect_shape(WorldCoordinates{Outdoor{-33.55f, 72.75f, 0.0f}},
                 R"({"outdoor":{"north":-33.55,"east":72.75,"z":0.0}})");
    expect_shape(Indoor{0xFFFF}, R"({"cell":65535})");
    expect_shape(Outdoor{0.1f, -0.0f, 9.9f}, R"({"north":0.1,"east":-0.0,"z":9.9})");
    expect_shape(position::CoordinateFrame{{24576.0f, 24576.0f}, 10.0f},
                 R"({"origin":{"x":24576.0,"y":24576.0},"units_per_coordinate":10.0})");
    // A Guid is a bare number, not an object with one field.
    expect_shape(guid::Guid{42}, "42");
    // The largest identifier shows that the number stays unsigned: passed through a signed 32-bit
    // integer it would come out as -1.
    expect_shape(guid::Guid{0xFFFFFFFF}, "4294967295");
    // nlohmann::json keeps the keys sorted; the values are the same.
    const json sorted = position::WorldPosition{0x00000001, {}, {}};
    BC_ASSERT_EQ(sorted.dump(),
                 std::string(R"({"coords":{"x":0.0,"y":0.0,"z":0.0},"landblock_id":1,)"
                             R"("rotation":{"w":1.0,"x":0.0,"y":0.0,"z":0.0}})"));
}

// A float and the exact JSON it must be dumped as. For NaN and the infinities that JSON is a
// string, so the expected text includes the quotation marks.
struct FloatText {
    float value;
    std::string_view text;
};

// Whole numbers keep a ".0", so they parse back as floats and not as integers. The smallest
// subnormal is about 1.4e-45, yet "1e-45" is enough, since no other float lies nearer to it. NaNs
// of either sign and with any payload here share one text, so their bits are not expected back.
const std::array float_texts{
    FloatText{0.1f, "0.1"},
    FloatText{-33.55f, "-33.55"},
    FloatText{123456.79f, "123456.79"},
    FloatText{-0.0f, "-0.0"},
    FloatText{16777216.0f, "16777216.0"},
    FloatText{3e-5f, "3e-05"},
    FloatText{1e10f, "10000000000.0"},
    FloatText{std::numeric_limits<float>::denorm_min(), "1e-45"},
    FloatText{std::numeric_limits<float>::min(), "1.1754944e-38"},
    FloatText{std::numeric_limits<float>::max(), "3.4028235e+38"},
    FloatText{nan, R"("NaN")"},
    FloatText{-nan, R"("NaN")"},
    FloatText{from_bits(0x7F800001), R"("NaN")"},
    FloatText{inf, R"("inf")"},
    FloatText{-inf, R"("-inf")"},
    // 1.0000637 lies too near the midpoint of two doubles for nlohmann's printer, which
    // writes the nearest double with more digits.
    FloatText{from_bits(0x3F800216), "1.0000637000000001"},
    // 7.038531e-26 lies so near the midpoint with the next float that its nearest double
    // rounds to that float: the exact value is written instead.
    FloatText{from_bits(0x15AE43FD), "7.038530691851209e-26"},
};

// Each row is checked both ways: the dumped text must match digit for digit, and that text must
// read back to the same float.
BRINDLECOT_CHECK(floats_are_written_in_their_shortest_digits) {
    for (const FloatText& c : float_texts) {
        // The float travels inside a Vector3 because json built from a bare float would use the
        // library's own conversion and never reach the adapter.
        const json written = math::Vector3{c.value, 0.0f, 0.0f};
        BC_ASSERT_EQ(written["x"].dump(), std::string(c.text), "0x",
                     hex08(std::bit_cast<std::uint32_t>(c.value)));
        // The whole document goes through text, so the quoted forms of NaN and the infinities are
        // read by the adapter as well, not only the numbers.
        const float read = json::parse(written.dump()).get<math::Vector3>().x;
        BC_ASSERT(same_bits_or_both_nan(read, c.value), c.text, " read back as 0x",
                  hex08(std::bit_cast<std::uint32_t>(read)));
    }
}

// --- round trips over random bits ------------------------------------------------------

// A million per type natively. Under an emulator or a sanitizer, where each takes ten to
// twenty times as long, the build asks for fewer: the same property on the same inputs.
#ifdef BRINDLECOT_JSON_ROUND_TRIPS
constexpr int round_trips = BRINDLECOT_JSON_ROUND_TRIPS;
#else
constexpr int round_trips = 1'000'000;
#endif

// Any float: mostly random bits, with the special values among them often.
float any_float(std::mt19937& random) {
    // Values that random patterns would seldom or never hit: both zeros, NaN with either sign, the
    // infinities, the smallest subnormal, the most negative float and the smallest normal one.
    static constexpr std::array special{0.0f,
                                        -0.0f,
                                        nan,
                                        -nan,
                                        inf,
                                        -inf,
                                        std::numeric_limits<float>::denorm_min(),
                                        -std::numeric_limits<float>::max(),
                                        std::numeric_limits<float>::min()};
    // The engine's result type may be wider than 32 bits though its values are not, hence the cast
    // before the bits are used as a pattern.
    const auto bits = static_cast<std::uint32_t>(random());
    // One draw in sixteen has its low four bits clear and picks a special value by the bits above
    // them, so a single draw settles both questions. For example 0x00000030 gives 3 % 9 = 3, which
    // is -nan.
    if ((bits & 0xF) == 0) {
        return special[(bits >> 4) % special.size()];
    }
    // The low four bits are not all zero here, so neither a zero nor an infinity can come out of
    // this line; those come from the table above. Subnormals can, and about one pattern in 256 is
    // a NaN.
    return from_bits(bits);
}

// A braced list evaluates its elements from left to right, so x, y and z take their draws in that
// order with every compiler. Arguments in parentheses would have no fixed order, and a seed would
// no longer name one sequence of values.
math::Vector3 any_vector(std::mt19937& random) {
    return {any_float(random), any_float(random), any_float(random)};
}

math::Quaternion any_quaternion(std::mt19937& random) {
    return {any_float(random), any_float(random), any_float(random), any_float(random)};
}

// The overloads named same are the equality of the round trips: equal bits, except that any NaN
// matches any other, because the text "NaN" carries neither sign nor payload. Plain == would fail
// on NaN and miss a lost minus sign on zero.
bool same(float a, float b) {
    return same_bits_or_both_nan(a, b);
}
bool same(const math::Vector3& a, const math::Vector3& b) {
    return same_bits_or_both_nan(a, b);
}
// Compares component by component through the float overload, so a NaN in one component does not
// excuse a difference in another.
bool same(const math::Quaternion& a, const math::Quaternion& b) {
    return same(a.w, b.w) && same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// Writes `round_trips` random values of T to text, reads each back and compares it by
// `same`; the first difference fails with both texts.
template <class T, class Make, class Same>
void expect_round_trips(std::uint32_t seed, Make make, Same same_value) {
    // The standard fixes the sequence of mt19937 for a given seed, so a failure repeats on the
    // next run, and a build with fewer round trips checks the first part of the same sequence.
    std::mt19937 random{seed};
    for (int i = 0; i < round_trips; ++i) {
        const T value = make(random);
        // The value goes all the way to characters and back. Reading directly from the json object
        // would skip the printing and parsing of digits, where a bit is most easily lost.
        const std::string text = json(value).dump();
        const T read = json::parse(text).get<T>();
        BC_ASSERT(same_value(read, value), text, " read back as ", json(read).dump());
    }
}

// The comparison is wrapped in a lambda because same is an overloaded name, from which the
// template parameter could not be deduced. Each type has a seed of its own, so the types do not
// all see the same stream of floats.
BRINDLECOT_CHECK(vector_round_trips) {
    expect_round_trips<math::Vector3>(1, any_vector,
                                      [](const auto& a, const auto& b) { return same(a, b); });
}

// The components are arbitrary, far from unit length and often not finite, so the conversion must
// neither normalise a rotation nor refuse one.
BRINDLECOT_CHECK(quaternion_round_trips) {
    expect_round_trips<math::Quaternion>(2, any_quaternion,
                                         [](const auto& a, const auto& b) { return same(a, b); });
}

BRINDLECOT_CHECK(triangle_round_trips) {
    expect_round_trips<math::Triangle>(
        3,
        [](std::mt19937& r) {
            return math::Triangle{any_vector(r), any_vector(r), any_vector(r)};
        },
        [](const auto& a, const auto& b) {
            // Corners are compared in place: a conversion that swapped two of them would describe
            // the same surface but fail here.
            return same(a.a, b.a) && same(a.b, b.b) && same(a.c, b.c);
        });
}

// The normal is any vector at all, so reading a plane must not rescale it or insist on unit
// length.
BRINDLECOT_CHECK(plane_round_trips) {
    expect_round_trips<math::Plane>(
        4,
        [](std::mt19937& r) {
            return math::Plane{any_vector(r), any_float(r)};
        },
        [](const auto& a, const auto& b) { return same(a.normal, b.normal) && same(a.d, b.d); });
}

BRINDLECOT_CHECK(mesh_hit_round_trips) {
    expect_round_trips<math::MeshHit>(
        5,
        [](std::mt19937& r) {
            // Two 32-bit draws fill a 64-bit index; draws of 1 and 2 in that order make
            // 0x0000000100000002, or 4294967298. The shift by 32 needs a size_t of 64 bits. Most
            // such values exceed 2^53, above which a double skips integers, so an index that
            // passed through a double would be caught.
            const std::size_t index = std::size_t{r()} << 32 | std::size_t{r()};
            return math::MeshHit{index, any_vector(r), any_float(r)};
        },
        [](const auto& a, const auto& b) {
            // The index must match exactly, while the floats go through same, which lets one NaN
            // stand for another.
            return a.index == b.index && same(a.point, b.point) &&
                   same(a.distance_squared, b.distance_squared);
        });
}

BRINDLECOT_CHECK(surface_hit_round_trips) {
    expect_round_trips<math::SurfaceHit>(
        13,
        [](std::mt19937& r) {
            // Built as for MeshHit, so that the upper half of the index is exercised here too.
            const std::size_t index = std::size_t{r()} << 32 | std::size_t{r()};
            return math::SurfaceHit{index, any_float(r)};
        },
        [](const auto& a, const auto& b) { return a.index == b.index && same(a.z, b.z); });
}

BRINDLECOT_CHECK(segment_hit_round_trips) {
    expect_round_trips<math::SegmentHit>(
        14,
        [](std::mt19937& r) {
            const std::size_t index = std::size_t{r()} << 32 | std::size_t{r()};
            // t is any float, not just a fraction from 0 to 1: the conversion carries the value
            // and does not judge it.
            return math::SegmentHit{index, any_float(r), any_vector(r)};
        },
        [](const auto& a, const auto& b) {
            return a.index == b.index && same(a.t, b.t) && same(a.point, b.point);
        });
}

BRINDLECOT_CHECK(global_xy_round_trips) {
    expect_round_trips<position::GlobalXY>(
        6,
        [](std::mt19937& r) {
            return position::GlobalXY{any_float(r), any_float(r)};
        },
        [](const auto& a, const auto& b) { return same(a.x, b.x) && same(a.y, b.y); });
}

BRINDLECOT_CHECK(world_position_round_trips) {
    expect_round_trips<position::WorldPosition>(
        7,
        [](std::mt19937& r) {
            // Converted before the braces below, which would reject a narrowing from an engine
            // result wider than 32 bits. Every 32-bit pattern can occur, so reading must not turn
            // down identifiers that name no real place.
            const auto id = static_cast<std::uint32_t>(r());
            return position::WorldPosition{id, any_vector(r), any_quaternion(r)};
        },
        [](const auto& a, const auto& b) {
            return a.landblock_id == b.landblock_id && same(a.coords, b.coords) &&
                   same(a.rotation, b.rotation);
        });
}

BRINDLECOT_CHECK(world_coordinates_round_trip) {
    expect_round_trips<WorldCoordinates>(
        8,
        [](std::mt19937& r) {
            // The lowest bit of a separate draw picks the alternative, so about half the values
            // are indoor and half outdoor.
            if ((r() & 1) != 0) {
                // The cast keeps the low 16 bits of the draw: 0x1234ABCD becomes cell 0xABCD.
                return WorldCoordinates{Indoor{static_cast<std::uint16_t>(r())}};
            }
            return WorldCoordinates{Outdoor{any_float(r), any_float(r), any_float(r)}};
        },
        [](const WorldCoordinates& a, const WorldCoordinates& b) {
            const auto* x = std::get_if<Outdoor>(&a.value);
            const auto* y = std::get_if<Outdoor>(&b.value);
            // An Indoor holds no float, so == serves unless both sides are outdoor. Two outdoor
            // values need the comparison below, as == would call a NaN different from itself.
            if (x == nullptr || y == nullptr) {
                return a == b;
            }
            return same(x->north, y->north) && same(x->east, y->east) && same(x->z, y->z);
        });
}

BRINDLECOT_CHECK(coordinate_frame_round_trips) {
    expect_round_trips<position::CoordinateFrame>(
        9,
        [](std::mt19937& r) {
            // units_per_coordinate may be zero, negative or NaN here, so the conversion has to
            // carry a frame that would be useless for computing positions.
            return position::CoordinateFrame{{any_float(r), any_float(r)}, any_float(r)};
        },
        [](const auto& a, const auto& b) {
            return same(a.origin.x, b.origin.x) && same(a.origin.y, b.origin.y) &&
                   same(a.units_per_coordinate, b.units_per_coordinate);
        });
}

// With integers alone in play, == is exact and no special comparison is needed.
BRINDLECOT_CHECK(guid_round_trips) {
    expect_round_trips<guid::Guid>(
        10, [](std::mt19937& r) { return guid::Guid{static_cast<std::uint32_t>(r())}; },
        [](const auto& a, const auto& b) { return a == b; });
}

// --- reading what people write ------------------------------------------------------------

BRINDLECOT_CHECK(identifiers_read_from_hexadecimal_text) {
    const auto position = json::parse(R"({"landblock_id": "0xA9B40019",)"
                                      R"( "coords": {"x": 84, "y": 15, "z": 94},)"
                                      R"( "rotation": {"w": 1, "x": 0, "y": 0, "z": 0}})")
                              .get<position::WorldPosition>();
    // The inner parentheses keep the preprocessor from splitting the braced value at its commas
    // into several macro arguments. The rotation read from the text equals the default one, and
    // the whole numbers 84, 15 and 94 are accepted for floats.
    BC_ASSERT_EQ(position, (position::WorldPosition{0xA9B40019, {84.0f, 15.0f, 94.0f}, {}}));
    // Hexadecimal text may be shorter than eight digits and in lower case: 0x2a is 2 * 16 + 10 =
    // 42. The next line covers the upper-case prefix and the full eight digits.
    BC_ASSERT_EQ(json("0x2a").get<guid::Guid>(), guid::Guid{42});
    BC_ASSERT_EQ(json("0XFFFFFFFF").get<guid::Guid>(), guid::Guid{0xFFFFFFFF});
}

BRINDLECOT_CHECK(reads_every_kind_of_number) {
    // Integers of either kind, and doubles built in code rather than read from text.
    const json built = {{"x", 1}, {"y", -2}, {"z", 16777217u}};
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even one, 16777216. An integer that no float holds is thus rounded, not refused.
    BC_ASSERT(same_bits(built.get<math::Vector3>(), math::Vector3{1.0f, -2.0f, 16777216.0f}));
    const json doubles = {{"x", 0.1}, {"y", 3.4028235e38}, {"z", -1e-50}};
    // The double 3.4028235e38 is slightly above the largest float but rounds to it, so it is
    // accepted. -1e-50 is far below half the smallest subnormal and becomes zero with its sign
    // kept, which is why the bits are compared.
    BC_ASSERT(same_bits(doubles.get<math::Vector3>(),
                        math::Vector3{0.1f, std::numeric_limits<float>::max(), -0.0f}));
    // Doubles JSON text cannot hold, put there by code, stay what they are.
    constexpr double infinite = std::numeric_limits<double>::infinity();
    // These go to the reader without a dump in between, since the library writes a double that is
    // not finite as null.
    const json not_finite = {
        {"x", infinite}, {"y", -infinite}, {"z", std::numeric_limits<double>::quiet_NaN()}};
    BC_ASSERT(same(not_finite.get<math::Vector3>(), math::Vector3{inf, -inf, nan}));
    const json largest_integer = {{"x", 18446744073709551615u}, {"y", 0}, {"z", 0}};
    // 2^64 - 1 is the largest integer the json type stores. Floats just below 2^64 are 2^40 apart,
    // so it rounds up to 2^64.
    BC_ASSERT_EQ(largest_integer.get<math::Vector3>().x, 18446744073709551616.0f);
    // A literal 5 in code is stored as a signed integer, whereas the parser stores numbers without
    // a minus sign as unsigned; an identifier must be readable from both.
    BC_ASSERT_EQ(json(5).get<guid::Guid>(), guid::Guid{5});
    // Other keys are ignored.
    const json extra = {{"x", 1}, {"y", 2}, {"z", 3}, {"w", 4}, {"note", "spawn"}};
    // The extra "w" is a field of Quaternion, yet a Vector3 still reads: unknown keys neither fail
    // nor disturb the known ones.
    BC_ASSERT_EQ(extra.get<math::Vector3>(), (math::Vector3{1.0f, 2.0f, 3.0f}));
}

// --- errors -------------------------------------------------------------------------------

template <class T>
void read_as(const json& j) {
    (void)j.get<T>();
}

// One document that must not read. The plain function pointer lets rows for different target types
// share one array, each naming its own instantiation of read_as. The last member is the complete
// text of what(), the library's prefix included.
struct ErrorCase {
    std::string_view text;
    void (*read)(const json&);
    std::string_view what;
};

// Id 302 stands for a value of the wrong kind, 403 for a missing key and 406 for a number out of
// range. Some texts have more than one fault, which fixes the order of reading: with "coords"
// absent and "rotation" empty, the error names /coords, and a bad landblock_id is reported before
// the missing coords. At the top level there is no path, so the message goes straight from the
// type name to the fault.
const std::array error_cases{
    ErrorCase{"[]", read_as<position::WorldPosition>,
              "[json.exception.type_error.302] WorldPosition: must be an object, but is array"},
    ErrorCase{R"({"landblock_id": 1, "rotation": {}})", read_as<position::WorldPosition>,
              "[json.exception.out_of_range.403] WorldPosition at /coords: key not found"},
    ErrorCase{R"({"landblock_id": 1, "coords": {"x": 1, "y": 2}})",
              read_as<position::WorldPosition>,
              "[json.exception.out_of_range.403] WorldPosition at /coords/z: key not found"},
    ErrorCase{R"({"landblock_id": 1, "coords": {"x": 1, "y": null, "z": 3}})",
              read_as<position::WorldPosition>,
              R"([json.exception.type_error.302] WorldPosition at /coords/y: must be a number, )"
              R"("NaN", "inf" or "-inf", but is null)"},
    ErrorCase{R"({"x": 1, "y": "nan", "z": 3})", read_as<math::Vector3>,
              R"([json.exception.type_error.302] Vector3 at /y: must be a number, "NaN", "inf")"
              R"( or "-inf", but is "nan")"},
    ErrorCase{R"({"x": 1, "y": 2, "z": 1e39})", read_as<math::Vector3>,
              "[json.exception.out_of_range.406] Vector3 at /z: 1e+39 is out of range (a "
              "float, at most 3.4028235e38 in magnitude)"},
    ErrorCase{R"({"x": 1, "y": 2, "z": -3.4028236e38})", read_as<math::Vector3>,
              "[json.exception.out_of_range.406] Vector3 at /z: -3.4028236e+38 is out of range "
              "(a float, at most 3.4028235e38 in magnitude)"},
    // 2^128 - 2^103, the midpoint above the largest float, which rounds to the even 2^128.
    ErrorCase{R"({"x":340282356779733661637539395458142568448,"y":0,"z":0})",
              read_as<math::Vector3>,
              "[json.exception.out_of_range.406] Vector3 at /x: 3.4028235677973366e+38 is out of "
              "range (a float, at most 3.4028235e38 in magnitude)"},
    ErrorCase{R"({"a": {"x": 0, "y": 0, "z": 0}, "b": {"x": 0, "y": [], "z": 0}})",
              read_as<math::Triangle>,
              R"([json.exception.type_error.302] Triangle at /b/y: must be a number, "NaN", )"
              R"("inf" or "-inf", but is array)"},
    ErrorCase{R"({"landblock_id": 4294967296})", read_as<position::WorldPosition>,
              "[json.exception.out_of_range.406] WorldPosition at /landblock_id: 4294967296 is "
              "out of range (0 to 4294967295)"},
    ErrorCase{R"({"landblock_id": -1})", read_as<position::WorldPosition>,
              "[json.exception.out_of_range.406] WorldPosition at /landblock_id: -1 is out of "
              "range (0 to 4294967295)"},
    ErrorCase{R"({"landblock_id": 1.5})", read_as<position::WorldPosition>,
              R"([json.exception.type_error.302] WorldPosition at /landblock_id: must be an )"
              R"(unsigned integer or hexadecimal text such as "0xA9B40019", but is 1.5)"},
    ErrorCase{R"({"landblock_id": "0x1A9B40019"})", read_as<position::WorldPosition>,
              R"([json.exception.type_error.302] WorldPosition at /landblock_id: must be an )"
              R"(unsigned integer or hexadecimal text such as "0xA9B40019", but is )"
              R"("0x1A9B40019")"},
    ErrorCase{R"({"indoor": {"cell": 65536}})", read_as<WorldCoordinates>,
              "[json.exception.out_of_range.406] WorldCoordinates at /indoor/cell: 65536 is out "
              "of range (0 to 65535)"},
    ErrorCase{R"({"indoor": {"cell": "0x01AD"}})", read_as<WorldCoordinates>,
              "[json.exception.type_error.302] WorldCoordinates at /indoor/cell: must be an "
              R"(unsigned integer, but is "0x01AD")"},
    ErrorCase{R"({"outdoor": {"north": 1, "east": 2, "z": true}})", read_as<WorldCoordinates>,
              R"([json.exception.type_error.302] WorldCoordinates at /outdoor/z: must be a )"
              R"(number, "NaN", "inf" or "-inf", but is true)"},
    ErrorCase{"{}", read_as<WorldCoordinates>,
              R"([json.exception.out_of_range.403] WorldCoordinates: key "indoor" or "outdoor")"
              R"( not found)"},
    ErrorCase{R"({"indoor": {"cell": 1}, "outdoor": {}})", read_as<WorldCoordinates>,
              R"([json.exception.type_error.302] WorldCoordinates: has both "indoor" and )"
              R"("outdoor", where one belongs)"},
    ErrorCase{R"({"index": -3})", read_as<math::MeshHit>,
              "[json.exception.out_of_range.406] MeshHit at /index: -3 is out of range (0 to "
              "18446744073709551615)"},
    ErrorCase{R"({"origin": {"x": 0, "y": 0}})", read_as<position::CoordinateFrame>,
              "[json.exception.out_of_range.403] CoordinateFrame at /units_per_coordinate: key "
              "not found"},
    ErrorCase{R"("A9B40019")", read_as<guid::Guid>,
              R"([json.exception.type_error.302] Guid: must be an unsigned integer or )"
              R"(hexadecimal text such as "0xA9B40019", but is "A9B40019")"},
    // A string is shown up to 40 characters.
    ErrorCase{R"("a note of thirty-nine characters shown.")", read_as<guid::Guid>,
              R"([json.exception.type_error.302] Guid: must be an unsigned integer or )"
              R"(hexadecimal text such as "0xA9B40019", but is )"
              R"("a note of thirty-nine characters shown.")"},
    ErrorCase{R"("a note of forty characters, shown whole.")", read_as<guid::Guid>,
              R"([json.exception.type_error.302] Guid: must be an unsigned integer or )"
              R"(hexadecimal text such as "0xA9B40019", but is )"
              R"("a note of forty characters, shown whole.")"},
    ErrorCase{R"("a note of forty-one characters, not shown")", read_as<guid::Guid>,
              R"([json.exception.type_error.302] Guid: must be an unsigned integer or )"
              R"(hexadecimal text such as "0xA9B40019", but is string)"},
    ErrorCase{R"("a note far longer than the forty characters an error shows")",
              read_as<guid::Guid>,
              R"([json.exception.type_error.302] Guid: must be an unsigned integer or )"
              R"(hexadecimal text such as "0xA9B40019", but is string)"},
};

// Compares whole messages, so a change of wording in the adapter has to be made in the table as
// well.
BRINDLECOT_CHECK(errors_name_the_path_of_the_bad_field) {
    for (const ErrorCase& c : error_cases) {
        // Parsed outside the try block, so that a typing mistake in the table surfaces as a parse
        // error and not as a wrong message.
        const json j = json::parse(c.text);
        // Stays empty if nothing is thrown, and the comparison after the handler then fails, since
        // each expected message has text.
        std::string what;
        try {
            c.read(j);
        } catch (const json::exception& e) {
            what = e.what();
            // The handler catches the base class, so the dynamic type is checked separately: 302 /
            // 100 is 3 and calls for type_error, while 403 and 406 give 4 and call for
            // out_of_range. Callers who catch one of those two depend on this, whatever the
            // message says.
            const bool kind_matches = e.id / 100 == 3
                                          ? dynamic_cast<const json::type_error*>(&e) != nullptr
                                          : dynamic_cast<const json::out_of_range*>(&e) != nullptr;
            BC_ASSERT(kind_matches, what, ": thrown as the wrong exception type");
        }
        BC_ASSERT_EQ(what, std::string(c.what), c.text);
    }
}

// --- the bounds of a float --------------------------------------------------------------

// A number at an edge of the floats, and the bits of the float it reads as; none: refused
// as out of range (406). The double is rounded to the nearest float, ties to even: the
// midpoint above the largest float would round to 2^128, which no float holds, and half
// the smallest subnormal rounds to zero.
struct BoundCase {
    std::string_view text;
    // Optional, because an all-zero pattern is itself an expected result, the positive zero, and
    // could not also mean a refusal.
    std::optional<std::uint32_t> bits;
};

// The negative rows mirror positive ones with the sign bit added, so 0x7F7FFFFF becomes 0xFF7FFFFF
// and the tie that falls to zero gives 0x80000000, negative zero. The 39-digit midpoint is too
// large for a 64-bit integer, so the parser stores it as a double, which holds it exactly.
constexpr std::array bound_cases{
    BoundCase{"3.4028234663852886e+38", 0x7F7FFFFFu},  // the largest float
    BoundCase{"3.4028235677973362e+38", 0x7F7FFFFFu},  // the double below the midpoint
    BoundCase{"340282356779733661637539395458142568448", std::nullopt},  // the midpoint
    BoundCase{"3.402823567797337e+38", std::nullopt},  // the double above the midpoint
    BoundCase{"-3.4028234663852886e+38", 0xFF7FFFFFu},
    BoundCase{"-3.4028235677973362e+38", 0xFF7FFFFFu},
    BoundCase{"-340282356779733661637539395458142568448", std::nullopt},
    BoundCase{"-3.402823567797337e+38", std::nullopt},
    BoundCase{"1.401298464324817e-45", 0x00000001u},   // the smallest subnormal, 2^-149
    BoundCase{"7.006492321624085e-46", 0x00000000u},   // half of it, to the even zero
    BoundCase{"7.006492321624087e-46", 0x00000001u},   // the double above the half
    BoundCase{"7.0064923216240846e-46", 0x00000000u},  // the double below the half
    BoundCase{"2.1019476964872256e-45", 0x00000002u},  // one and a half, to the even two
    BoundCase{"-1.401298464324817e-45", 0x80000001u},
    BoundCase{"-7.006492321624085e-46", 0x80000000u},
    BoundCase{"-7.006492321624087e-46", 0x80000001u},
};

// Every bound case in every float field of `sample`'s type, the other fields as in
// `sample`; a refusal names the field.
template <class T>
void expect_float_bounds(std::string_view type, const T& sample) {
    // Flattening gives one entry per leaf, keyed by its path, such as "/coords/x" in a
    // WorldPosition. The fields are thus found from what the adapter writes, and a float field
    // added later is covered without a change here.
    const json flat = json(sample).flatten();
    std::size_t float_fields = 0;
    for (const auto& [pointer, value] : flat.items()) {
        // The sample's floats must be finite: a NaN or an infinity is written as a string and
        // would be skipped here along with the integers.
        if (!value.is_number_float()) {
            continue;  // an identifier, an index or a cell
        }
        ++float_fields;
        const json::json_pointer field(pointer);
        for (const BoundCase& c : bound_cases) {
            json changed = flat;
            // In the flat object the whole path is a single key, so this replaces one leaf;
            // unflatten then restores the nesting that the reader expects.
            changed[pointer] = json::parse(c.text);
            const json document = changed.unflatten();
            try {
                // T's members cannot be reached generically, so the value read is written again
                // and looked up by the same path. The writer keeps the bits of a float, so the
                // bits found here are those that were read.
                const json written = json(document.get<T>()).at(field);
                const bool read_as_expected =
                    c.bits && written.is_number_float() &&
                    std::bit_cast<std::uint32_t>(written.get<float>()) == *c.bits;
                BC_ASSERT(read_as_expected, type, " at ", pointer, ": ", c.text, " read as ",
                          written.dump());
            } catch (const json::out_of_range& e) {
                // A missing key is an out_of_range too, with id 403, so the id is needed to show
                // that the number itself was refused.
                BC_ASSERT(!c.bits && e.id == 406, type, " at ", pointer, ": ", c.text, ": ",
                          e.what());
                // The name passed in has to be the one the adapter puts in its messages. The colon
                // closes the path, so a longer path that merely starts the same way does not
                // match.
                const std::string where = std::string(type) + " at " + pointer + ": ";
                BC_ASSERT(std::string_view(e.what()).find(where) != std::string_view::npos,
                          e.what());
            }
        }
    }
    // Without this, a sample that wrote no floats would pass with nothing tested.
    BC_ASSERT(float_fields > 0, type);
}

BRINDLECOT_CHECK(floats_read_up_to_the_largest_and_down_to_the_smallest) {
    expect_float_bounds("Vector3", math::Vector3{});
    expect_float_bounds("Quaternion", math::Quaternion{});
    expect_float_bounds("Triangle", math::Triangle{});
    expect_float_bounds("Plane", math::Plane{});
    expect_float_bounds("MeshHit", math::MeshHit{});
    expect_float_bounds("SurfaceHit", math::SurfaceHit{});
    expect_float_bounds("SegmentHit", math::SegmentHit{});
    expect_float_bounds("GlobalXY", position::GlobalXY{});
    expect_float_bounds("WorldPosition", position::WorldPosition{});
    // The sample has to be Outdoor: an Indoor has only its integer cell, and the count of float
    // fields would stay at zero.
    expect_float_bounds("WorldCoordinates", WorldCoordinates{Outdoor{}});
    // The same struct read by itself has another type name in its errors and shorter paths, /north
    // in place of /outdoor/north.
    expect_float_bounds("WorldCoordinates::Outdoor", Outdoor{});
    expect_float_bounds("CoordinateFrame", position::CoordinateFrame{});
}

// Reads `text` into a copy of `before`, which must throw and leave the copy as it was.
// Written as a caller of get_to would be, the copy stored before the call and looked at
// in the handler: GCC 12 dropped such a store (see read_before_assigning).
template <class T>
void expect_target_unchanged(std::string_view text, const T& before) {
    // A syntax error in the text would throw here, outside the try block, and so cannot pass for
    // the failure being tested.
    const json bad = json::parse(text);
    T target = before;
    try {
        bad.get_to(target);
    } catch (const json::exception&) {
        // Both sides are compared as text, which tells -0.0 from 0.0 and would let a NaN equal
        // itself.
        BC_ASSERT_EQ(ordered_json(target).dump(), ordered_json(before).dump(), text);
        return;
    }
    // Reached only when get_to returned normally, because the handler above leaves the function.
    BC_ASSERT(false, text, " did not throw");
}

BRINDLECOT_CHECK(target_unchanged_when_reading_throws) {
    // Everything but the last field reads.
    expect_target_unchanged(
        R"({"landblock_id": 7, "coords": {"x": 9, "y": 9, "z": 9},)"
        R"( "rotation": {"w": 1, "x": 0, "y": 0, "z": "0"}})",
        position::WorldPosition{0x01020304, {1.0f, 2.0f, -0.0f}, {0.5f, 0.5f, 0.5f, 0.5f}});
    // The text names the other alternative and lacks only "z", so neither the cell nor the choice
    // of indoor may have changed after two fields were read.
    expect_target_unchanged(R"({"outdoor": {"north": 1, "east": 2}})",
                            WorldCoordinates{Indoor{0x0100}});
    // x and y are good and come before the missing z, so a reader that assigned field by field
    // would leave 1 and 2 in the target.
    expect_target_unchanged(R"({"x": 1, "y": 2})", math::Vector3{4.0f, 5.0f, 6.0f});
    // An object where a bare number belongs: the Guid must keep its old value though nothing of it
    // could be read.
    expect_target_unchanged(R"({"origin": {"x": 1, "y": 2}})", guid::Guid{0xABCDEF});
}

// The test program is given this array, so a new check needs a row here as well as its definition.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("json::", shape_of_every_type),
    BRINDLECOT_CHECK_ROW("json::", floats_are_written_in_their_shortest_digits),
    BRINDLECOT_CHECK_ROW("json::", vector_round_trips),
    BRINDLECOT_CHECK_ROW("json::", quaternion_round_trips),
    BRINDLECOT_CHECK_ROW("json::", triangle_round_trips),
    BRINDLECOT_CHECK_ROW("json::", plane_round_trips),
    BRINDLECOT_CHECK_ROW("json::", mesh_hit_round_trips),
    BRINDLECOT_CHECK_ROW("json::", surface_hit_round_trips),
    BRINDLECOT_CHECK_ROW("json::", segment_hit_round_trips),
    BRINDLECOT_CHECK_ROW("json::", global_xy_round_trips),
    BRINDLECOT_CHECK_ROW("json::", world_position_round_trips),
    BRINDLECOT_CHECK_ROW("json::", world_coordinates_round_trip),
    BRINDLECOT_CHECK_ROW("json::", coordinate_frame_round_trips),
    BRINDLECOT_CHECK_ROW("json::", guid_round_trips),
    BRINDLECOT_CHECK_ROW("json::", identifiers_read_from_hexadecimal_text),
    BRINDLECOT_CHECK_ROW("json::", reads_every_kind_of_number),
    BRINDLECOT_CHECK_ROW("json::", floats_read_up_to_the_largest_and_down_to_the_smallest),
    BRINDLECOT_CHECK_ROW("json::", errors_name_the_path_of_the_bad_field),
    BRINDLECOT_CHECK_ROW("json::", target_unchanged_when_reading_throws),
};

}  // namespace
}  // namespace brindlecot::json_tests

// Stands outside the namespaces, hence the qualified name; members of the unnamed namespace are
// reached through the one that encloses it.
BRINDLECOT_TEST_PROGRAM(brindlecot::json_tests::checks)
