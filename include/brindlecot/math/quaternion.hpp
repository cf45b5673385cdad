// SPDX-License-Identifier: MIT
#pragma once
// Rotation quaternions and headings.
//
// A heading is an angle in radians; the library's results lie in [0, 2*pi). It is
// h = (450 - yaw) mod 360 in degrees, where the yaw is the counter-clockwise angle about
// +z (up) that turns north (+y) into the facing direction: heading 90 degrees faces north
// (+y), 180 east (+x), 270 south (-y) and 0 west (-x). The identity rotation faces north.
//
// The sines, cosines and arctangents of the headings come from the C library by default,
// so their last bits follow the platform's C library. Built with BRINDLECOT_PORTABLE_MATH
// (brindlecot::portable_math is then true) they come from the library's own correctly
// rounded functions and are the same on every platform.

#include <brindlecot/config.hpp>
#include <brindlecot/detail/float_equality.hpp>
#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <bit>
#include <iosfwd>

namespace brindlecot::math {

/// Degrees per radian, 180/pi rounded to single precision (57.29578).
inline constexpr float radians_to_degrees = std::bit_cast<float>(0x42652EE1u);
/// Radians per degree, pi/180 rounded to single precision (0.017453292).
inline constexpr float degrees_to_radians = std::bit_cast<float>(0x3C8EFA35u);

/// A rotation; the default is the identity (1, 0, 0, 0).
struct Quaternion {
    float w = 1.0f;  ///< Scalar part.
    float x = 0.0f;  ///< Vector part, x.
    float y = 0.0f;  ///< Vector part, y.
    float z = 0.0f;  ///< Vector part, z.

    /// The rotation about +z that faces `heading` (radians), with w >= 0 unless NaN.
    ///
    /// Computed in degrees: yaw = 450 - heading * radians_to_degrees, half = yaw *
    /// degrees_to_radians * 0.5, (w, z) = (cos half, sin half) from the math mode's sine
    /// and cosine. When the cosine is negative both w and z are negated (the same
    /// rotation), so that one rotation has one form. Headings that differ by whole turns
    /// give the same rotation up to rounding.
    [[nodiscard]] BRINDLECOT_API static Quaternion from_heading(float heading) noexcept;

    /// The heading this rotation faces, in [0, 2*pi): where it turns north (+y), seen from
    /// above.
    ///
    /// The yaw is atan2((w + w) * z - (x + x) * y, 1 - ((x + x) * x + (z + z) * z)), the
    /// first angle of a yaw (about z), pitch (about x), roll (about y) decomposition; for
    /// a rotation about +z only (x = y = +0) it reduces bit for bit to
    /// atan2((w + w) * z, 1 - (z + z) * z). A rotation and its negation read the same. The
    /// identity and the all-zero quaternion read pi/2; NaN components give NaN. A rotation
    /// that turns north straight up or down has no compass direction, and what it reads
    /// then depends on rounding.
    [[nodiscard]] BRINDLECOT_API float to_heading() const noexcept;

    /// Exact comparison of the four floats (-0 equals +0, NaN equals nothing).
    friend constexpr bool operator==(const Quaternion& p, const Quaternion& q) noexcept {
        using brindlecot::math::detail::equal_floats;
        return equal_floats(p.w, q.w) && equal_floats(p.x, q.x) && equal_floats(p.y, q.y) &&
               equal_floats(p.z, q.z);
    }
};

/// Debug text such as `Quaternion { w: 1, x: 0, y: 0, z: 0 }`.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace brindlecot::math
