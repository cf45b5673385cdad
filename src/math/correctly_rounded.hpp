// SPDX-License-Identifier: MIT
#pragma once
// Correctly rounded single-precision sine, cosine and two-argument arctangent: the exact
// function value rounded to the nearest float, ties to even, for every input. They give
// the same bits on every platform and with every C library, because they use only
// double-precision +, -, *, / and integer operations (built without contraction into
// fused multiply-adds), and no C library function.
//
// Each function first evaluates in double precision and rounds to float when the double
// result is provably far from a point where the rounding changes (a fast path). Otherwise
// it evaluates again with about 100 significant bits (a double-double slow path), and
// rounds that. The two steps are also offered separately, for the tests and tools that
// prove both.

#include <brindlecot/detail/float_evaluation.hpp>

#include <optional>

namespace brindlecot::math::detail {

struct SineCosine {
    float sin;
    float cos;
};

// sin(x) and cos(x). Annex-F special values: sin(+-0) = +-0, cos(+-0) = 1; an infinite
// x gives NaN; a NaN x gives that NaN, quieted.
[[nodiscard]] SineCosine sin_cos(float x) noexcept;

// atan2(y, x) in [-pi, pi], with the special values of the C standard's Annex F: signed
// zeros (atan2(+-0, -0) = +-pi, atan2(+-0, +0) = +-0), the infinities (+-pi/4, +-3pi/4,
// +-pi/2, +-0, +-pi) and NaN (the NaN operand, quieted; y's when both are NaN).
[[nodiscard]] float atan2(float y, float x) noexcept;

// The two paths. The fast ones return nothing when they cannot decide the rounding, and
// the correctly rounded result otherwise. The slow ones take any input.
[[nodiscard]] std::optional<SineCosine> sin_cos_fast(float x) noexcept;
[[nodiscard]] SineCosine sin_cos_slow(float x) noexcept;
[[nodiscard]] std::optional<float> atan2_fast(float y, float x) noexcept;
[[nodiscard]] float atan2_slow(float y, float x) noexcept;

}  // namespace brindlecot::math::detail
