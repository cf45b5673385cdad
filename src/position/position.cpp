// SPDX-License-Identifier: MIT
#include "math/heading.hpp"

#include <brindlecot/position.hpp>

#include <bit>
#include <cmath>

namespace brindlecot::position {
namespace {

// Below this squared separation two positions are one place and face nowhere:
// 1e-6 in single precision.
constexpr float same_place_squared = std::bit_cast<float>(0x358637BDu);
static_assert(same_place_squared == 1e-6f);

// The separation from p to q in one frame: local coordinates under equal identifiers,
// global plane coordinates otherwise.
math::Vector3 separation(const WorldPosition& p, const WorldPosition& q) noexcept {
    if (p.landblock_id == q.landblock_id) {
        return q.coords - p.coords;
    }
    const float dz = q.coords.z - p.coords.z;
    const GlobalXY from = p.global_xy();
    const GlobalXY to = q.global_xy();
    return {to.x - from.x, to.y - from.y, dz};
}

}  // namespace

namespace detail {

BRINDLECOT_DETAIL_COMPILED_COPY std::uint16_t compiled_outdoor_cell(float x, float y) noexcept {
    return position::outdoor_cell(x, y);
}

BRINDLECOT_DETAIL_COMPILED_COPY GlobalXY compiled_global_xy(const WorldPosition& p) noexcept {
    return p.global_xy();
}

BRINDLECOT_DETAIL_COMPILED_COPY WorldPosition
compiled_rebucket_outdoor_landblock(const WorldPosition& p) noexcept {
    return p.rebucket_outdoor_landblock();
}

}  // namespace detail

float WorldPosition::heading_to(const WorldPosition& other) const noexcept {
    const math::Vector3 d = separation(*this, other);
    if (math::length_squared(d) < same_place_squared) {
        return 0.0f;
    }
    // atan2f(-dx, dy) * -57.29578 + 450 is the same float as 450 - yaw * 57.29578:
    // negating a product and swapping an addition's operands are both exact.
    return math::detail::heading_from_yaw(math::detail::heading_atan2(-d.x, d.y));
}

float WorldPosition::distance_to(const WorldPosition& other) const noexcept {
    return math::length(separation(*this, other));
}

}  // namespace brindlecot::position
