#pragma once
// Geometry: three-component vectors and rotation quaternions.
//
// All arithmetic is single precision and every result is fixed to the bit, so the
// float code lives in the library's own translation units, compiled without
// contraction into fused multiply-add whatever flags the including code uses.

#include <iosfwd>

namespace brindlecot::math {

// A point or direction. In world positions x grows eastwards, y northwards, z upwards.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Exact comparison of the three floats.
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;
};

// A rotation; the default is the identity (1, 0, 0, 0).
struct Quaternion {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Exact comparison of the four floats.
    friend constexpr bool operator==(const Quaternion&, const Quaternion&) = default;
};

// Debug text such as `Vector3 { x: 1.5, y: -2, z: 0 }`: each float in the shortest
// form that reads back to the same value. Independent of the stream's width, fill,
// precision, flags and locale.
std::ostream& operator<<(std::ostream& os, const Vector3& v);
// Debug text such as `Quaternion { w: 1, x: 0, y: 0, z: 0 }`.
std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace brindlecot::math
