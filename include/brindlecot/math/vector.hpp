// SPDX-License-Identifier: MIT
#pragma once
// Three-component single-precision vectors.

#include <brindlecot/detail/float_evaluation.hpp>

#include <iosfwd>

namespace brindlecot::math {

/// A point or direction; in world positions x grows eastwards, y northwards, z upwards.
struct Vector3 {
    float x = 0.0f;  ///< East.
    float y = 0.0f;  ///< North.
    float z = 0.0f;  ///< Up.

    /// Exact comparison of the three floats.
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

/// Debug text such as `Vector3 { x: 1.5, y: -2, z: 0 }`, independent of the stream's state.
std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace brindlecot::math
