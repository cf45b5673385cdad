// SPDX-License-Identifier: MIT
// The shape of every public value type, in one place: regular, a plain aggregate that
// can be copied as bytes, with the size users may rely on. PreparedMesh is the one
// public type that is regular but no aggregate: it owns its columns, so it is neither
// trivially copyable nor of a fixed size.

#include "test_main.hpp"

#include <brindlecot/common.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <concepts>
#include <cstddef>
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
static_assert(plain_value_type<position::GlobalXY, 8>);
static_assert(plain_value_type<position::WorldPosition, 32>);
static_assert(plain_value_type<position::WorldCoordinates::Indoor, 2>);
static_assert(plain_value_type<position::WorldCoordinates::Outdoor, 12>);
static_assert(plain_value_type<position::WorldCoordinates, 16>);
static_assert(plain_value_type<guid::Guid, 4>);
static_assert(std::regular<math::PreparedMesh>);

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

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("value_types::further::", default_values),
};

}  // namespace
}  // namespace brindlecot::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::further_tests::checks)
