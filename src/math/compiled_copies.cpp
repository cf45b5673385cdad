// SPDX-License-Identifier: MIT
// The math module's compiled copies (detail/compiled_copies.hpp): the inline operations,
// compiled here with the library's own flags.

#include <brindlecot/detail/compiled_copies.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

namespace brindlecot::math::detail::compiled {

Vector3 sum(const Vector3& u, const Vector3& v) noexcept {
    return u + v;
}

Vector3 difference(const Vector3& u, const Vector3& v) noexcept {
    return u - v;
}

Vector3 negation(const Vector3& v) noexcept {
    return -v;
}

Vector3 product(const Vector3& v, float s) noexcept {
    return v * s;
}

Vector3 quotient(const Vector3& v, float s) noexcept {
    return v / s;
}

float dot(const Vector3& u, const Vector3& v) noexcept {
    return math::dot(u, v);
}

Vector3 cross(const Vector3& u, const Vector3& v) noexcept {
    return math::cross(u, v);
}

float length(const Vector3& v) noexcept {
    return math::length(v);
}

Vector3 closest_point(const Triangle& t, const Vector3& p) noexcept {
    return t.closest_point(p);
}

}  // namespace brindlecot::math::detail::compiled
