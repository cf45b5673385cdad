// SPDX-License-Identifier: MIT
// The shape of every public value type, in one place: regular, a plain aggregate that
// can be copied as bytes, with the size users may rely on, and a text. PreparedMesh is
// the one public type that is regular but no aggregate: it owns its triangles, so it is
// not trivially copyable. And how each type with floats compares them.

#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/common.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace brindlecot::further_tests {
namespace {

template <class T, std::size_t size>
constexpr bool plain_value_type =
    std::regular<T>&& std::is_aggregate_v<T>&& std::is_trivially_copyable_v<T>&&
        std::is_standard_layout_v<T> &&
    sizeof(T) == size;

static_assert(plain_value_type<math::Vector3, 12>);
static_assert(plain_value_type<math::Quaternion, 16>);
static_assert(plain_value_type<math::Triangle, 36>);
static_assert(plain_value_type<math::Plane, 16>);
static_assert(plain_value_type<math::MeshHit, sizeof(std::size_t) + 16>);
static_assert(plain_value_type<math::SurfaceHit, 2 * sizeof(std::size_t)>);
static_assert(plain_value_type<math::SegmentHit, sizeof(std::size_t) + 16>);
static_assert(plain_value_type<position::GlobalXY, 8>);
static_assert(plain_value_type<position::CoordinateFrame, 12>);
static_assert(plain_value_type<position::WorldPosition, 32>);
static_assert(plain_value_type<position::WorldCoordinates::Indoor, 2>);
static_assert(plain_value_type<position::WorldCoordinates::Outdoor, 12>);
static_assert(plain_value_type<position::WorldCoordinates, 16>);
static_assert(plain_value_type<position::CoordinateFrame, 12>);
static_assert(plain_value_type<guid::Guid, 4>);
static_assert(std::regular<math::PreparedMesh>);

// Every value type has a text (write_text, and with it operator<< and the formatters).
template <class... T>
constexpr bool all_have_text = (text::HasText<T> && ...);
static_assert(all_have_text<math::Vector3, math::Quaternion, math::Triangle, math::Plane,
                            math::MeshHit, math::SurfaceHit, math::SegmentHit, position::GlobalXY,
                            position::WorldPosition, position::CoordinateFrame,
                            position::WorldCoordinates, position::WorldCoordinates::Indoor,
                            position::WorldCoordinates::Outdoor, guid::Guid>);

// What a default-constructed value holds.
BRINDLECOT_CHECK(default_values) {
    BC_ASSERT_EQ(math::Vector3{}, (math::Vector3{0, 0, 0}));
    BC_ASSERT_EQ(math::Quaternion{}, (math::Quaternion{1, 0, 0, 0}));
    BC_ASSERT_EQ(position::WorldPosition{}.landblock_id, std::uint32_t{0});
    BC_ASSERT_EQ(guid::Guid{}.value, std::uint32_t{0});
    const std::vector<position::WorldCoordinates> coordinates(3);
    for (const position::WorldCoordinates& c : coordinates) {
        const auto* indoor = std::get_if<position::WorldCoordinates::Indoor>(&c.value);
        BC_ASSERT(indoor != nullptr && indoor->cell == 0, c.to_string());
    }
    BC_ASSERT_EQ(position::WorldCoordinates{}.to_string(), std::string("Indoors [0000]"));
}

// --- equality of floats --------------------------------------------------------------

using test_support::from_bits;
using test_support::inf;

// Two floats and whether the value types find them equal. Floats compare exactly: the
// same bits are equal, save NaN, which equals nothing, not even itself; -0 equals +0.
struct FloatPair {
    float a;
    float b;
    bool equal;
};

constexpr float largest = std::numeric_limits<float>::max();
constexpr float smallest = std::numeric_limits<float>::denorm_min();
constexpr float quiet_nan = from_bits(0x7FC00000u);

constexpr std::array float_pairs{
    FloatPair{inf, inf, true},
    FloatPair{-inf, -inf, true},
    FloatPair{inf, -inf, false},
    FloatPair{inf, largest, false},
    FloatPair{-inf, -largest, false},
    FloatPair{largest, largest, true},
    FloatPair{-largest, -largest, true},
    FloatPair{quiet_nan, quiet_nan, false},
    FloatPair{from_bits(0xFFC00000u), from_bits(0xFFC00000u), false},  // negative
    FloatPair{from_bits(0x7F800001u), from_bits(0x7F800001u), false},  // least payload
    FloatPair{from_bits(0xFFFFFFFFu), from_bits(0xFFFFFFFFu), false},  // greatest
    FloatPair{quiet_nan, from_bits(0x7FC00001u), false},               // other payloads
    FloatPair{quiet_nan, from_bits(0xFFC00000u), false},               // other signs
    FloatPair{quiet_nan, inf, false},
    FloatPair{quiet_nan, 0.0f, false},
    FloatPair{0.0f, 0.0f, true},
    FloatPair{-0.0f, -0.0f, true},
    FloatPair{0.0f, -0.0f, true},
    FloatPair{smallest, smallest, true},
    FloatPair{smallest, 0.0f, false},
    FloatPair{-smallest, -0.0f, false},
    FloatPair{smallest, -smallest, false},
    FloatPair{1.0f, 1.0f, true},
    FloatPair{1.0f, from_bits(0x3F800001u), false},
};

// A value of type T with `value` as its float field `k` and zeros elsewhere, for the
// types made of floats alone.
template <class T>
T with_float(std::size_t k, float value) {
    std::array<float, sizeof(T) / sizeof(float)> floats{};
    floats.at(k) = value;
    return std::bit_cast<T>(floats);
}

// The same for the types with other fields, which are held the same.
math::MeshHit mesh_hit_with_float(std::size_t k, float value) {
    if (k < 3) {
        return {7, with_float<math::Vector3>(k, value), 0.0f};
    }
    return {7, {}, value};
}
math::SurfaceHit surface_hit_with_float(std::size_t, float value) {
    return {7, value};
}
math::SegmentHit segment_hit_with_float(std::size_t k, float value) {
    if (k == 0) {
        return {7, value, {}};
    }
    return {7, 0.0f, with_float<math::Vector3>(k - 1, value)};
}
position::WorldPosition world_position_with_float(std::size_t k, float value) {
    if (k < 3) {
        return {0xA9B40019u, with_float<math::Vector3>(k, value), {}};
    }
    return {0xA9B40019u, {}, with_float<math::Quaternion>(k - 3, value)};
}
position::WorldCoordinates world_coordinates_with_float(std::size_t k, float value) {
    return {with_float<position::WorldCoordinates::Outdoor>(k, value)};
}
math::PreparedMesh prepared_mesh_with_float(std::size_t k, float value) {
    return math::PreparedMesh(std::array{with_float<math::Triangle>(k, value)});
}

// p == q, q == p and p != q for the values `make` makes with `a` and with `b` as field k.
template <class T, T (*make)(std::size_t, float)>
std::array<bool, 3> compared(std::size_t k, float a, float b) {
    const T p = make(k, a);
    const T q = make(k, b);
    return {p == q, q == p, p != q};
}

// A value type with floats: its name, its number of float fields, and its comparisons.
struct FloatType {
    std::string_view name;
    std::size_t floats;
    std::array<bool, 3> (*compared)(std::size_t k, float a, float b);
};

const std::array float_types{
    FloatType{"Vector3", 3, compared<math::Vector3, with_float<math::Vector3>>},
    FloatType{"Quaternion", 4, compared<math::Quaternion, with_float<math::Quaternion>>},
    FloatType{"Triangle", 9, compared<math::Triangle, with_float<math::Triangle>>},
    FloatType{"Plane", 4, compared<math::Plane, with_float<math::Plane>>},
    FloatType{"MeshHit", 4, compared<math::MeshHit, mesh_hit_with_float>},
    FloatType{"SurfaceHit", 1, compared<math::SurfaceHit, surface_hit_with_float>},
    FloatType{"SegmentHit", 4, compared<math::SegmentHit, segment_hit_with_float>},
    FloatType{"PreparedMesh", 9, compared<math::PreparedMesh, prepared_mesh_with_float>},
    FloatType{"GlobalXY", 2, compared<position::GlobalXY, with_float<position::GlobalXY>>},
    FloatType{"WorldPosition", 7, compared<position::WorldPosition, world_position_with_float>},
    FloatType{"WorldCoordinates::Outdoor", 3,
              compared<position::WorldCoordinates::Outdoor,
                       with_float<position::WorldCoordinates::Outdoor>>},
    FloatType{"WorldCoordinates", 3,
              compared<position::WorldCoordinates, world_coordinates_with_float>},
    FloatType{"CoordinateFrame", 3,
              compared<position::CoordinateFrame, with_float<position::CoordinateFrame>>},
};

BRINDLECOT_CHECK(floats_compare_exactly_in_every_value_type) {
    for (const FloatType& type : float_types) {
        for (std::size_t k = 0; k < type.floats; ++k) {
            for (const FloatPair& pair : float_pairs) {
                const auto [equal, equal_reversed, unequal] = type.compared(k, pair.a, pair.b);
                BC_ASSERT(
                    equal == pair.equal && equal_reversed == pair.equal && unequal != pair.equal,
                    type.name, " with float ", k, " ",
                    runner::hex08(std::bit_cast<std::uint32_t>(pair.a)), " and ",
                    runner::hex08(std::bit_cast<std::uint32_t>(pair.b)),
                    ": ==, == reversed, != give ", equal, ", ", equal_reversed, ", ", unequal);
            }
        }
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("value_types::further::", default_values),
    BRINDLECOT_CHECK_ROW("value_types::further::", floats_compare_exactly_in_every_value_type),
};

}  // namespace
}  // namespace brindlecot::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::further_tests::checks)
