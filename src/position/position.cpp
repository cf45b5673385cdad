#include <brindlecot/guid.hpp>
#include <brindlecot/position.hpp>

#include "math/heading.hpp"
#include "text/number_text.hpp"

#include <bit>
#include <cmath>
#include <ostream>

namespace brindlecot::position {
namespace {

// Just below 192: the largest coordinate a clamp leaves and the edge of cell column 7.
constexpr float last_coordinate = std::bit_cast<float>(0x433FFFF9u);
static_assert(last_coordinate == 191.9999f);

constexpr std::uint32_t max_landblock_byte = 0xFF;

// Column or row (0-7) of one local coordinate.
std::uint32_t cell_index(float v) noexcept {
    if (v > last_coordinate) {
        return 7;
    }
    // max(v, 0) truncated toward zero; NaN fails the test and gives 0 as well.
    if (!(v > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint32_t>(v / cell_length);
}

// Moves one axis into range: steps of 192 units while the landblock byte can follow,
// then the clamp into [0, 191.9999]. NaN fails every test and passes through.
void settle_axis(float& v, std::uint32_t& landblock, bool& moved) noexcept {
    if (v >= landblock_length && landblock != max_landblock_byte) {
        do {
            v = v - landblock_length;
            ++landblock;
        } while (v >= landblock_length && landblock != max_landblock_byte);
        moved = true;
    }
    if (v < 0.0f && landblock != 0) {
        do {
            v = v + landblock_length;
            --landblock;
        } while (v < 0.0f && landblock != 0);
        moved = true;
    }
    if (v < 0.0f) {
        v = 0.0f;
    } else if (v >= landblock_length) {
        v = last_coordinate;
    }
}

// Below this squared separation two positions are one place and face nowhere:
// 1e-6 in single precision.
constexpr float same_place_squared = std::bit_cast<float>(0x358637BDu);
static_assert(same_place_squared == 1e-6f);

// The separation from p to q in one frame: local coordinates under equal identifiers,
// global plane coordinates otherwise.
math::Vector3 separation(const WorldPosition& p, const WorldPosition& q) noexcept {
    const float dz = q.coords.z - p.coords.z;
    if (p.landblock_id == q.landblock_id) {
        return {q.coords.x - p.coords.x, q.coords.y - p.coords.y, dz};
    }
    const GlobalXY from = p.global_xy();
    const GlobalXY to = q.global_xy();
    return {to.x - from.x, to.y - from.y, dz};
}

float squared_length(const math::Vector3& v) noexcept { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

std::uint16_t outdoor_cell(float x, float y) noexcept {
    return static_cast<std::uint16_t>(cell_index(x) * 8 + cell_index(y) + 1);
}

GlobalXY WorldPosition::global_xy() const noexcept {
    return {static_cast<float>(landblock_x(landblock_id)) * landblock_length + coords.x,
            static_cast<float>(landblock_y(landblock_id)) * landblock_length + coords.y};
}

void WorldPosition::normalize_outdoor_cell() noexcept {
    if (is_outdoor(landblock_id)) {
        landblock_id = (landblock_id & 0xFFFF0000u) | outdoor_cell(coords.x, coords.y);
    }
}

WorldPosition WorldPosition::rebucket_outdoor_landblock() const noexcept {
    if (!is_outdoor(landblock_id)) {
        return *this;
    }
    std::uint32_t lx = landblock_x(landblock_id);
    std::uint32_t ly = landblock_y(landblock_id);
    float x = coords.x;
    float y = coords.y;
    bool moved = false;
    settle_axis(x, lx, moved);
    settle_axis(y, ly, moved);
    if (!moved) {
        return *this;
    }
    WorldPosition result = *this;
    result.coords.x = x;
    result.coords.y = y;
    result.landblock_id = (lx << 24) | (ly << 16) | (landblock_id & 0xFFFFu);
    // The identifier is outdoor unless it became the null landblock, which keeps no cell.
    result.normalize_outdoor_cell();
    return result;
}

float WorldPosition::heading_to(const WorldPosition& other) const noexcept {
    const math::Vector3 d = separation(*this, other);
    if (squared_length(d) < same_place_squared) {
        return 0.0f;
    }
    // atan2f(-dx, dy) * -57.29578 + 450 is the same float as 450 - yaw * 57.29578:
    // negating a product and swapping an addition's operands are both exact.
    return math::heading_from_yaw(std::atan2(-d.x, d.y));
}

float WorldPosition::distance_to(const WorldPosition& other) const noexcept {
    return std::sqrt(squared_length(separation(*this, other)));
}

std::ostream& operator<<(std::ostream& os, const GlobalXY& xy) {
    os.width(0);  // consumed like any inserter's, never applied
    os.write("GlobalXY { x: ", 14);
    text::write_shortest(os, xy.x).write(", y: ", 5);
    return text::write_shortest(os, xy.y).write(" }", 2);
}

std::ostream& operator<<(std::ostream& os, const WorldPosition& p) {
    os.width(0);
    os.write("WorldPosition { landblock_id: ", 30);
    guid::write_hex_text(os, p.landblock_id).write(", coords: ", 10);
    os << p.coords;
    os.write(", rotation: ", 12);
    os << p.rotation;
    return os.write(" }", 2);
}

}  // namespace brindlecot::position
