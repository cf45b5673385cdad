// SPDX-License-Identifier: MIT
#pragma once
// The reference that the library's correctly rounded sine, cosine and atan2 are proven
// against: MPFR's, rounded once to float (ties to even, subnormals included).
//
// The checked_* functions give the same results faster. They evaluate the C library's
// double-precision function, whose error is below one double ulp (2^-52 relative), and
// take its rounding to float when every value within 2^-48 of it rounds alike. Only the
// rest (about one input in 2^20) goes to MPFR.

namespace brindlecot::reference {

[[nodiscard]] float mpfr_sin(float x);
[[nodiscard]] float mpfr_cos(float x);
[[nodiscard]] float mpfr_atan2(float y, float x);

[[nodiscard]] float checked_sin(float x);
[[nodiscard]] float checked_cos(float x);
[[nodiscard]] float checked_atan2(float y, float x);

// Bit for bit, except that any two NaNs are alike.
[[nodiscard]] bool same_float(float a, float b) noexcept;

}  // namespace brindlecot::reference
