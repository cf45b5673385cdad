// SPDX-License-Identifier: MIT
// The math module's compiled copies (detail/compiled_copies.hpp): the inline operations,
// compiled here with the library's own flags.

#include <brindlecot/detail/compiled_copies.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

namespace brindlecot::math::detail {

// Gives the inline vector and triangle operations bodies that are compiled in this one place. Each
// function passes its arguments on unchanged to the operator or function it stands for, so the
// formula is kept only there and a change to it reaches the copy when this is rebuilt. The
// functions share no state and need no order of calls.
BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_sum(const Vector3& u, const Vector3& v) noexcept {
    return u + v;
}

BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_difference(const Vector3& u,
                                                            const Vector3& v) noexcept {
    return u - v;
}

BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_negation(const Vector3& v) noexcept {
    return -v;
}

BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_product(const Vector3& v, float s) noexcept {
    return v * s;
}

// Uses the division operator itself: multiplying by 1 / s rounds twice and could differ in the
// last bit.
BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_quotient(const Vector3& v, float s) noexcept {
    return v / s;
}

BRINDLECOT_DETAIL_COMPILED_COPY float compiled_dot(const Vector3& u, const Vector3& v) noexcept {
    // The qualified name is looked up in math, so a function of the same name in detail would not
    // be taken instead.
    return math::dot(u, v);
}

BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_cross(const Vector3& u,
                                                       const Vector3& v) noexcept {
    return math::cross(u, v);
}

BRINDLECOT_DETAIL_COMPILED_COPY float compiled_length(const Vector3& v) noexcept {
    return math::length(v);
}

// The operation is a member of Triangle, so the triangle becomes the first parameter.
BRINDLECOT_DETAIL_COMPILED_COPY Vector3 compiled_closest_point(const Triangle& t,
                                                               const Vector3& p) noexcept {
    return t.closest_point(p);
}

}  // namespace brindlecot::math::detail
