// SPDX-License-Identifier: MIT
// closest_points with fewer points than triangles, in a build that checks preconditions:
// the library must stop the program with a message that names the mismatch, not write
// the common prefix. check_precondition.cmake runs it and reads what it printed.

#include "math/preconditions.hpp"

#include <brindlecot/math.hpp>

#include <cstdio>
#include <vector>

int main() {
    if (!BRINDLECOT_DETAIL_CHECKS_PRECONDITIONS) {
        std::puts("preconditions are not checked in this build");
        return 0;
    }
    using brindlecot::math::Triangle;
    using brindlecot::math::Vector3;
    const std::vector<Triangle> walls(3, Triangle{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    std::vector<Vector3> points(2);
    brindlecot::math::closest_points(walls, {1, 1, 1}, points);
    std::puts("closest_points returned with 2 points for 3 triangles");
    return 1;
}
