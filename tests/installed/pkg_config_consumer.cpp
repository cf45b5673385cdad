// SPDX-License-Identifier: MIT
// A program built from `pkg-config --cflags --libs brindlecot_common` alone: it
// rebuckets a position, reads its text back, uses the conveniences of the position,
// math and guid modules, and exits non-zero on a wrong result.

#include <brindlecot/common.hpp>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

namespace position = brindlecot::position;

int failures = 0;

void expect(bool ok, const char* what) {
    if (!ok) {
        std::printf("wrong: %s\n", what);
        ++failures;
    }
}

void conveniences() {
    // The cell is bits 15-0 of an identifier, built back from its parts.
    static_assert(position::cell(0xA9B40019u) == 0x0019u);
    static_assert(position::make_landblock_id(0xA9, 0xB4, 0x0019) == 0xA9B40019u);
    expect(position::make_landblock_id(0x00, 0xFF, 0x0100) == 0x00FF0100u, "make_landblock_id");

    // Moving in place gives the bits of the binary operators.
    brindlecot::math::Vector3 v{84.0f, 207.0f, 94.0f};
    v += {0.5f, -7.0f, 1.0f};
    v *= 2.0f;
    v -= {1.0f, 0.0f, 0.0f};
    v /= 4.0f;
    expect(v == brindlecot::math::Vector3{42.0f, 100.0f, 47.5f}, "Vector3 compound assignment");

    // The number inside an identifier.
    expect(static_cast<std::uint32_t>(brindlecot::guid::Guid{42}) == 42u, "Guid's number");

    // From text to a position in one step; indoor text and coordinates off the world are
    // refusals with faults of their own, not exceptions.
    constexpr position::CoordinateFrame frame{{24576.0f, 24576.0f}, 10.0f};
    const auto outdoor = position::parse_world_position("999.9N, 795.6E, 94.0Z", frame);
    expect(outdoor && outdoor->landblock_id >> 16 == 0xA9B4u, "parse_world_position outdoor");
    position::CoordinatesTextError error;
    expect(!position::parse_world_position("Indoors [01AD]", frame, error) &&
               error.fault == position::CoordinatesTextFault::indoor_coordinates,
           "parse_world_position indoor");
    expect(!position::parse_world_position("9999.0N, 0.0E, 0.0Z", frame, error) &&
               error.fault == position::CoordinatesTextFault::off_the_world,
           "parse_world_position off the world");
    const position::WorldCoordinates indoor{position::WorldCoordinates::Indoor{0x01AD}};
    expect(!position::to_world_position(indoor, frame), "to_world_position indoor");
}

}  // namespace

int main() {
    using brindlecot::position::WorldPosition;
    const WorldPosition walked{0xA9B40019u, {84.0f, 207.0f, 94.0f}, {}};
    std::ostringstream text;
    text << walked.rebucket_outdoor_landblock();
    const std::string want =
        "WorldPosition { landblock_id: 0xA9B50019, coords: Vector3 { x: 84, y: 15, z: 94 }, "
        "rotation: Quaternion { w: 1, x: 0, y: 0, z: 0 } }";
    std::printf("%s\n", text.str().c_str());
    expect(text.str() == want, "rebucketed text");
    conveniences();
    return failures == 0 ? 0 : 1;
}
