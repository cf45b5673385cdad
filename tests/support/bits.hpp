// SPDX-License-Identifier: MIT
#pragma once
// Bit-exact comparison, so that NaN, the sign of a zero and the last rounding step all
// count, and the NaN tests of vectors.

#include <brindlecot/math.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace brindlecot::test_support {

// Whether `a` and `b` have the same object representation. For the library's value
// types, which are made of 32-bit fields and have no padding.
template <class T>
requires std::is_trivially_copyable_v<T>
[[nodiscard]] bool same_bits(const T& a, const T& b) noexcept {
    using Bytes = std::array<unsigned char, sizeof(T)>;
    return std::bit_cast<Bytes>(a) == std::bit_cast<Bytes>(b);
}

// The same bits, or both NaN whatever their payloads and signs.
[[nodiscard]] inline bool same_bits_or_both_nan(float a, float b) noexcept {
    return same_bits(a, b) || (std::isnan(a) && std::isnan(b));
}

// Component by component: which NaN operand an operation passes on is the compiler's
// choice, so NaN results are compared as NaN only.
[[nodiscard]] inline bool same_bits_or_both_nan(const math::Vector3& a,
                                                const math::Vector3& b) noexcept {
    return same_bits_or_both_nan(a.x, b.x) && same_bits_or_both_nan(a.y, b.y) &&
           same_bits_or_both_nan(a.z, b.z);
}

[[nodiscard]] inline bool all_nan(const math::Vector3& v) noexcept {
    return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z);
}

[[nodiscard]] inline bool any_nan(const math::Vector3& v) noexcept {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

}  // namespace brindlecot::test_support
