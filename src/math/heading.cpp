#include "math/heading.hpp"

#include <brindlecot/math.hpp>

#include <cmath>  // ::sincosf, a GNU extension declared with the C functions

namespace brindlecot::math {

float heading_from_yaw(float yaw) noexcept {
    float degrees = 450.0f - yaw * radians_to_degrees;
    degrees = remainder_of_turn(degrees);
    if (degrees < 0.0f) {
        degrees = degrees + 360.0f;
    }
    return degrees * degrees_to_radians;
}

Quaternion Quaternion::from_heading(float heading) noexcept {
    const float yaw = 450.0f - heading * radians_to_degrees;  // degrees, not reduced
    const float half = yaw * degrees_to_radians * 0.5f;
    float s = 0.0f;
    float c = 0.0f;
    ::sincosf(half, &s, &c);
    if (c < 0.0f) {
        c = -c;
        s = -s;
    }
    return {c, 0.0f, 0.0f, s};
}

float Quaternion::to_heading() const noexcept {
    // With x = y = +0 the extra terms are +0: subtracting +0 keeps the sign of a zero
    // numerator, and adding +0 to a square changes nothing.
    const float yaw = std::atan2((w + w) * z - (x + x) * y, 1.0f - ((x + x) * x + (z + z) * z));
    return heading_from_yaw(yaw);
}

}  // namespace brindlecot::math
