// SPDX-License-Identifier: MIT
#pragma once
// The library's own compiled copies of its inline float operations, built with its own
// flags: what the public headers call at run time when the including code's float
// semantics differ (float_evaluation.hpp). Each gives exactly what the public operation
// of the same name gives under ordinary flags.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <cstdint>
#include <type_traits>

namespace brindlecot::math {
struct Vector3;
struct Triangle;
}  // namespace brindlecot::math

namespace brindlecot::position {
struct GlobalXY;
struct WorldPosition;
}  // namespace brindlecot::position

namespace brindlecot::math::detail::compiled {
[[nodiscard]] BRINDLECOT_API Vector3 sum(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 difference(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 negation(const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 product(const Vector3& v, float s) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 quotient(const Vector3& v, float s) noexcept;
[[nodiscard]] BRINDLECOT_API float dot(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 cross(const Vector3& u, const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API float length(const Vector3& v) noexcept;
[[nodiscard]] BRINDLECOT_API Vector3 closest_point(const Triangle& t, const Vector3& p) noexcept;
}  // namespace brindlecot::math::detail::compiled

namespace brindlecot::position::detail::compiled {
[[nodiscard]] BRINDLECOT_API std::uint16_t outdoor_cell(float x, float y) noexcept;
[[nodiscard]] BRINDLECOT_API GlobalXY global_xy(const WorldPosition& p) noexcept;
[[nodiscard]] BRINDLECOT_API WorldPosition
rebucket_outdoor_landblock(const WorldPosition& p) noexcept;
}  // namespace brindlecot::position::detail::compiled

namespace brindlecot::detail {

// Whether this evaluation takes the library's compiled copy: at run time under the
// caller's different float semantics, never in a constant expression.
BRINDLECOT_DETAIL_FLOAT_ABI [[nodiscard]] constexpr bool use_compiled_copy() noexcept {
    return BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS != 0 && !std::is_constant_evaluated();
}

}  // namespace brindlecot::detail
