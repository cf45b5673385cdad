// SPDX-License-Identifier: MIT
// Prints what the diagrams of docs/images show, as the library computes it, one fact a
// line: a kind, then its values (floats in their shortest text, identifiers as 0x and
// eight hexadecimal digits). draw_diagrams.py lays the pictures out from these lines
// alone, so that a picture cannot say other than the code.

#include <brindlecot/math.hpp>
#include <brindlecot/position.hpp>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using brindlecot::math::Quaternion;
using brindlecot::math::Vector3;
using brindlecot::position::WorldPosition;
namespace position = brindlecot::position;

// The shortest text that reads back to the same float.
std::string text(float value) {
    char out[32];
    const auto result = std::to_chars(out, out + sizeof out, value);
    return {out, result.ptr};
}

std::string hex(std::uint32_t value) {
    char out[16];
    std::snprintf(out, sizeof out, "0x%08X", static_cast<unsigned>(value));
    return out;
}

const char* yes_no(bool value) {
    return value ? "yes" : "no";
}

// An outdoor landblock whose cell part is stale: the worked example normalizes it.
constexpr std::uint32_t example_landblock = 0xA9B40001u;

// The heading compass: headings towards targets all around a position (ten units away
// along each axis, diagonals too), and the heading of the identity rotation.
void print_compass() {
    const WorldPosition from{example_landblock, {96.0f, 96.0f, 0.0f}, {}};
    for (const float dx : {-10.0f, 0.0f, 10.0f}) {
        for (const float dy : {-10.0f, 0.0f, 10.0f}) {
            if (dx == 0.0f && dy == 0.0f) {
                continue;
            }
            const WorldPosition to{example_landblock, {96.0f + dx, 96.0f + dy, 0.0f}, {}};
            std::printf("heading_to %s %s %s\n", text(dx).c_str(), text(dy).c_str(),
                        text(from.heading_to(to)).c_str());
        }
    }
    std::printf("identity_heading %s\n", text(Quaternion{}.to_heading()).c_str());
}

// One landblock: its size, the number of the cell around each cell's centre, and a
// position with the cell it lands in.
void print_landblock() {
    std::printf("landblock_length %s\n", text(position::landblock_length).c_str());
    std::printf("cell_length %s\n", text(position::cell_length).c_str());
    const auto per_side = static_cast<unsigned>(position::landblock_length / position::cell_length);
    const auto centre = [](unsigned index) {
        return (static_cast<float>(index) + 0.5f) * position::cell_length;
    };
    for (unsigned column = 0; column < per_side; ++column) {
        for (unsigned row = 0; row < per_side; ++row) {
            const float x = centre(column);
            const float y = centre(row);
            std::printf("cell %s %s %u\n", text(x).c_str(), text(y).c_str(),
                        static_cast<unsigned>(position::outdoor_cell(x, y)));
        }
    }
    WorldPosition example{example_landblock, {30.0f, 5.0f, 0.0f}, {}};
    const std::uint32_t before = example.landblock_id;
    example.normalize_outdoor_cell();
    std::printf("normalized %s %s %s %s\n", hex(before).c_str(), text(example.coords.x).c_str(),
                text(example.coords.y).c_str(), hex(example.landblock_id).c_str());
}

// The identifier: which field each bit belongs to and whether setting it alone in an
// outdoor identifier leaves it outdoor; the first indoor cell; the null landblock; and
// where rebucketing takes positions past each edge.
void print_identifier() {
    const std::uint32_t outdoor = 0xA9B40019u;
    for (unsigned bit = 0; bit < 32; ++bit) {
        const std::uint32_t alone = 1u << bit;
        const char* field = position::landblock_x(alone) != 0   ? "x"
                            : position::landblock_y(alone) != 0 ? "y"
                                                                : "cell";
        std::printf("bit %u %s %s\n", bit, field, yes_no(position::is_outdoor(outdoor | alone)));
    }
    std::printf("fields %s %u %u\n", hex(outdoor).c_str(),
                static_cast<unsigned>(position::landblock_x(outdoor)),
                static_cast<unsigned>(position::landblock_y(outdoor)));

    std::uint32_t cell = 1;
    while (position::is_outdoor((outdoor & 0xFFFF0000u) | cell)) {
        ++cell;
    }
    std::printf("first_indoor_cell %u\n", cell);
    for (const std::uint32_t id : {outdoor, 0x860201ADu, 0x016C0155u, 0u}) {
        std::printf("is_outdoor %s %s\n", hex(id).c_str(), yes_no(position::is_outdoor(id)));
    }
    const WorldPosition null{0, {-50.0f, 300.0f, 0.0f}, {}};
    const WorldPosition elsewhere{outdoor, {}, {}};
    std::printf("null %s rebucketed %s distance %s\n", hex(null.landblock_id).c_str(),
                hex(null.rebucket_outdoor_landblock().landblock_id).c_str(),
                null.landblock_chebyshev_distance_to(elsewhere) ? "some" : "none");

    // The neighbours' identifiers, each from a position one landblock length away.
    const float middle = position::landblock_length / 2.0f;
    for (const float dx : {-1.0f, 0.0f, 1.0f}) {
        for (const float dy : {-1.0f, 0.0f, 1.0f}) {
            const Vector3 coords{middle + dx * position::landblock_length,
                                 middle + dy * position::landblock_length, 0.0f};
            const WorldPosition p{outdoor, coords, {}};
            std::printf("neighbour %s %s %s\n", text(dx).c_str(), text(dy).c_str(),
                        hex(p.rebucket_outdoor_landblock().landblock_id).c_str());
        }
    }
    for (const Vector3 coords : {Vector3{84.0f, 207.0f, 0.0f}, Vector3{-50.0f, -10.0f, 0.0f}}) {
        const WorldPosition p{outdoor, coords, {}};
        const WorldPosition moved = p.rebucket_outdoor_landblock();
        std::printf("rebucket %s %s %s %s %s %s\n", hex(p.landblock_id).c_str(),
                    text(coords.x).c_str(), text(coords.y).c_str(), hex(moved.landblock_id).c_str(),
                    text(moved.coords.x).c_str(), text(moved.coords.y).c_str());
    }
}

}  // namespace

int main() {
    print_compass();
    print_landblock();
    print_identifier();
    return 0;
}
