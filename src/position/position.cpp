#include <brindlecot/guid.hpp>
#include <brindlecot/position.hpp>

#include "text/number_text.hpp"

#include <bit>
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
