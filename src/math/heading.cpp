// SPDX-License-Identifier: MIT
#include "math/heading.hpp"
#include "math/correctly_rounded.hpp"

#include <brindlecot/config.hpp>
#include <brindlecot/math/quaternion.hpp>

#include <cmath>  // ::sincosf, a GNU extension, where BRINDLECOT_HAVE_SINCOSF says so

namespace brindlecot::math {

namespace detail {

HalfAngle heading_sin_cos(float half) noexcept {
    if constexpr (portable_math) {
        const detail::SineCosine result = detail::sin_cos(half);
        return {result.sin, result.cos};
    }
    HalfAngle result{};
#if BRINDLECOT_HAVE_SINCOSF
    ::sincosf(half, &result.sin, &result.cos);
#else
    // C libraries without sincosf: sinf and cosf give the same results (glibc's agree
    // with its sincosf bit for bit).
    result = {std::sin(half), std::cos(half)};
#endif
    return result;
}

float heading_atan2(float y, float x) noexcept {
    if constexpr (portable_math) {
        return detail::atan2(y, x);
    }
    return std::atan2(y, x);
}

float heading_from_yaw(float yaw) noexcept {
    float degrees = 450.0f - yaw * radians_to_degrees;
    degrees = remainder_of_turn(degrees);
    if (degrees < 0.0f) {
        degrees = degrees + 360.0f;
    }
    return degrees * degrees_to_radians;
}

}  // namespace detail

Quaternion Quaternion::from_heading(float heading) noexcept {
    const float yaw = 450.0f - heading * radians_to_degrees;  // degrees, not reduced
    const float half = yaw * degrees_to_radians * 0.5f;
    auto [s, c] = detail::heading_sin_cos(half);
    if (c < 0.0f) {
        c = -c;
        s = -s;
    }
    return {c, 0.0f, 0.0f, s};
}

float Quaternion::to_heading() const noexcept {
    // With x = y = +0 the extra terms are +0: subtracting +0 keeps the sign of a zero
    // numerator, and adding +0 to a square changes nothing.
    const float yaw =
        detail::heading_atan2((w + w) * z - (x + x) * y, 1.0f - ((x + x) * x + (z + z) * z));
    return detail::heading_from_yaw(yaw);
}

}  // namespace brindlecot::math
