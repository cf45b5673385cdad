// SPDX-License-Identifier: MIT
#include "mpfr_reference.hpp"

#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace brindlecot::reference {
namespace {

// MPFR numbers of float precision and float's exponent range (per thread: MPFR's
// exponent range is thread-local).
class FloatContext {
public:
    FloatContext() {
        mpfr_set_emin(-148);  // 2^-149 = 0.5 * 2^-148, the least subnormal
        // MPFR significands lie in [0.5, 1), so the largest float, just under 2^128, has exponent
        // 128, and a larger result overflows as it would in a float.
        mpfr_set_emax(128);
        mpfr_inits2(24, result_, nullptr);
        // 53 bits hold any float's 24-bit significand exactly, so loading the arguments never
        // rounds and the function call makes the first rounding.
        mpfr_inits2(53, y_, x_, nullptr);
    }
    FloatContext(const FloatContext&) = delete;
    FloatContext& operator=(const FloatContext&) = delete;
    ~FloatContext() { mpfr_clears(result_, y_, x_, nullptr); }

    template <class Function>
    float unary(Function function, float x) {
        mpfr_set_flt(x_, x, MPFR_RNDN);
        return finish(function(result_, x_, MPFR_RNDN));
    }

    float atan2(float y, float x) {
        mpfr_set_flt(y_, y, MPFR_RNDN);
        mpfr_set_flt(x_, x, MPFR_RNDN);
        return finish(mpfr_atan2(result_, y_, x_, MPFR_RNDN));
    }

private:
    float finish(int inexact) {
        // The order matters: the range check first settles overflow and underflow, then
        // subnormalize cuts a tiny result to the bits a subnormal has. A result near 2^-140 keeps
        // only 10 of its 24 bits, as the last place is 2^-149. The ternary value passed along says
        // which way the first rounding went, so the second cannot round twice.
        mpfr_subnormalize(result_, mpfr_check_range(result_, inexact, MPFR_RNDN), MPFR_RNDN);
        return mpfr_get_flt(result_, MPFR_RNDN);
    }

    mpfr_t result_;
    mpfr_t y_;
    mpfr_t x_;
};

FloatContext& context() {
    // Built on a thread's first call, which also sets that thread's exponent range; later calls
    // reuse the same three numbers.
    thread_local FloatContext instance;
    return instance;
}

// The float every value within 2^-48 of y rounds to, when there is one.
bool decided(double y, float& result) {
    // The margin is 16 times 2^-52, well above the C library's error. Rounding is monotonic, so
    // when both ends give one float, everything between does too. On false, result holds the lower
    // end and must be ignored.
    const double margin = std::fabs(y) * 0x1p-48;
    const auto low = static_cast<float>(y - margin);
    const auto high = static_cast<float>(y + margin);
    result = low;
    return std::bit_cast<std::uint32_t>(low) == std::bit_cast<std::uint32_t>(high);
}

}  // namespace

float mpfr_sin(float x) {
    return context().unary(::mpfr_sin, x);
}
float mpfr_cos(float x) {
    return context().unary(::mpfr_cos, x);
}
float mpfr_atan2(float y, float x) {
    return context().atan2(y, x);
}

float checked_sin(float x) {
    float result = 0.0f;
    const double y = std::sin(static_cast<double>(x));
    // A zero has no margin around it, so zeros, like NaNs, are left to MPFR, which also settles
    // their sign.
    return y != 0.0 && std::isfinite(y) && decided(y, result) ? result : mpfr_sin(x);
}

float checked_cos(float x) {
    float result = 0.0f;
    const double y = std::cos(static_cast<double>(x));
    // No zero test is needed here: pi/2 is irrational, so no float has a cosine of exactly zero.
    return std::isfinite(y) && decided(y, result) ? result : mpfr_cos(x);
}

float checked_atan2(float y, float x) {
    float result = 0.0f;
    const double angle = std::atan2(static_cast<double>(y), static_cast<double>(x));
    return angle != 0.0 && std::isfinite(angle) && decided(angle, result) ? result
                                                                          : mpfr_atan2(y, x);
}

bool same_float(float a, float b) noexcept {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

}  // namespace brindlecot::reference
