// Prints the bits of library results over a spread of inputs, one line each. Built once
// inside the project and once as an outside consumer with aggressive flags
// (-O3 -march=native -ffp-contract=fast); the two outputs must be identical.

#include <brindlecot/common.hpp>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

using brindlecot::position::WorldPosition;

void print_bits(const char* what, float v) {
    std::printf("%s %08X\n", what, static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
}

void print_position(const WorldPosition& p) {
    std::printf("id %08X\n", static_cast<unsigned>(p.landblock_id));
    print_bits("x", p.coords.x);
    print_bits("y", p.coords.y);
    print_bits("z", p.coords.z);
}

}  // namespace

int main() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float coordinates[] = {-1000.5f, -192.0f, -50.0f, -0.000001f, -0.0f, 0.0f, 7.1f,
                                 23.999998f, 84.0f, 191.9999f, 192.0f, 207.3f, 500.25f,
                                 1e30f, inf};
    const std::uint32_t ids[] = {0x00000000u, 0x01000000u, 0xA9B40019u, 0xFFFF0040u,
                                 0x860201ADu};
    for (const std::uint32_t id : ids) {
        for (const float x : coordinates) {
            for (const float y : coordinates) {
                const WorldPosition p{id, {x, y, 1.5f}};
                print_position(p.rebucket_outdoor_landblock());
                WorldPosition n = p;
                n.normalize_outdoor_cell();
                std::printf("cell %08X\n", static_cast<unsigned>(n.landblock_id));
                const auto g = p.global_xy();
                print_bits("gx", g.x);
                print_bits("gy", g.y);
            }
        }
    }
    return 0;
}
