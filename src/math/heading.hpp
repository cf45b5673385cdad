// SPDX-License-Identifier: MIT
#pragma once
// The steps shared by every heading the library computes (Quaternion::to_heading and
// WorldPosition::heading_to): the trigonometry of the math mode, and from a yaw to a
// heading. Compiled into the library; the position module reaches them through here.

#include <brindlecot/detail/float_evaluation.hpp>

#include <cmath>

namespace brindlecot::math::detail {

// fmodf(degrees, 360), bit for bit, without the call for the range headings come from.
// Below 720 in magnitude the remainder is the value itself or the value less one turn
// towards zero, and that difference is exact (the two operands are within a factor of
// two of each other). -360 itself goes to fmodf, whose -0 differs from -360 + 360.
// Everything else, NaN and the infinities included, is fmodf's.
[[nodiscard]] inline float remainder_of_turn(float degrees) noexcept {
    if (degrees >= 0.0f) {
        if (degrees < 360.0f) {
            return degrees;
        }
        if (degrees < 720.0f) {
            return degrees - 360.0f;
        }
    } else if (degrees > -360.0f) {
        return degrees;
    } else if (degrees > -720.0f && degrees < -360.0f) {
        return degrees + 360.0f;
    }
    return std::fmod(degrees, 360.0f);
}

// The trigonometry of the headings, in one place: the C library's sincosf (or sinf and
// cosf where sincosf is missing) and atan2f by default, the library's correctly rounded
// functions when brindlecot::portable_math is true.
struct HalfAngle {
    float sin;
    float cos;
};
[[nodiscard]] HalfAngle heading_sin_cos(float half) noexcept;
[[nodiscard]] float heading_atan2(float y, float x) noexcept;

// The heading, in radians in [0, 2*pi), of the facing direction whose yaw (radians,
// counter-clockwise about +z from north) is `yaw`: d = 450 - yaw * radians_to_degrees,
// reduced by fmodf into [0, 360), times degrees_to_radians. NaN stays NaN.
[[nodiscard]] float heading_from_yaw(float yaw) noexcept;

}  // namespace brindlecot::math::detail
