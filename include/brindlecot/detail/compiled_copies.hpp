// SPDX-License-Identifier: MIT
#pragma once
// The library's own compiled copies of its inline float operations, built with its own
// flags: what the public headers call at run time when the including code's float
// semantics differ (float_evaluation.hpp). Each gives exactly what the public operation
// it copies gives under ordinary flags. Their names (compiled_*) differ from those of the
// inline operations on every compiler, tagged or not.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <cstdint>
#include <type_traits>

// What each compiled copy's definition carries. GCC and Clang tag the caller's routed
// inline functions (BRINDLECOT_DETAIL_FLOAT_ABI), so the linker never mixes them with the
// library's. MSVC has no such tag: there the copies inline every call they make, so that
// none reaches an out-of-line routed copy kept by the linker, which would route back.
#if defined(_MSC_VER) && !defined(__clang__)
#define BRINDLECOT_DETAIL_COMPILED_COPY [[msvc::flatten]]
#else
#define BRINDLECOT_DETAIL_COMPILED_COPY
#endif

namespace brindlecot::math {
struct Vector3;
struct Triangle;
}  // namespace brindlecot::math

namespace brindlecot::position {
struct GlobalXY;
struct WorldPosition;
}  // namespace brindlecot::position

namespace brindlecot::math::detail {
[[nodiscard]] BRINDLECOT_API Vector3 compiled_sum(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 compiled_difference(const Vector3& u,
                                                         const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 compiled_negation(const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 compiled_product(const Vector3& v, float s) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 compiled_quotient(const Vector3& v, float s) noexcept;
[[nodiscard]] BRINDLECOT_API float compiled_dot(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 compiled_cross(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API float compiled_length(const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 compiled_closest_point(const Triangle& t,
                                                            const Vector3& p) noexcept;
}  // namespace brindlecot::math::detail

namespace brindlecot::position::detail {
[[nodiscard]] BRINDLECOT_API std::uint16_t compiled_outdoor_cell(float x, float y) noexcept;
[[nodiscard]] BRINDLECOT_API GlobalXY compiled_global_xy(const WorldPosition& p) noexcept;
[[nodiscard]] BRINDLECOT_API WorldPosition
compiled_rebucket_outdoor_landblock(const WorldPosition& p) noexcept;
}  // namespace brindlecot::position::detail

namespace brindlecot::math::detail {

// Whether this evaluation takes the library's compiled copy: at run time under the
// caller's different float semantics, never in a constant expression.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr bool use_compiled_copy() noexcept {
    return BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS != 0 && !std::is_constant_evaluated();
}

}  // namespace brindlecot::math::detail
