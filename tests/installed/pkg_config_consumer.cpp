// SPDX-License-Identifier: MIT
// A program built from `pkg-config --cflags --libs brindlecot_common` alone: it
// rebuckets a position, reads its text back, and exits non-zero on a wrong result.

#include <brindlecot/common.hpp>

#include <cstdio>
#include <sstream>
#include <string>

int main() {
    using brindlecot::position::WorldPosition;
    const WorldPosition walked{0xA9B40019u, {84.0f, 207.0f, 94.0f}, {}};
    std::ostringstream text;
    text << walked.rebucket_outdoor_landblock();
    const std::string want =
        "WorldPosition { landblock_id: 0xA9B50019, coords: Vector3 { x: 84, y: 15, z: 94 }, "
        "rotation: Quaternion { w: 1, x: 0, y: 0, z: 0 } }";
    std::printf("%s\n", text.str().c_str());
    return text.str() == want ? 0 : 1;
}
