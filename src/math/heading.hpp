#pragma once
// The step shared by every heading the library computes: from a yaw to a heading.

namespace brindlecot::math {

// The heading, in radians in [0, 2*pi), of the facing direction whose yaw (radians,
// counter-clockwise about +z from north) is `yaw`: d = 450 - yaw * radians_to_degrees,
// reduced by fmodf into [0, 360), times degrees_to_radians. NaN stays NaN.
[[nodiscard]] float heading_from_yaw(float yaw) noexcept;

}  // namespace brindlecot::math
