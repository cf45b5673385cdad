#include "math/correctly_rounded.hpp"

#include "math/correctly_rounded_tables.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

// Only +, -, *, / on doubles and integer operations are used below, and the library is
// built with -ffp-contract=off: every operation is rounded on its own, so each result is
// the same on every IEEE-754 platform. No C library function is called.

namespace brindlecot::math::correctly_rounded {
namespace {

namespace tables = trig_tables;

// --- bits ----------------------------------------------------------------------------

constexpr std::uint32_t sign_bit = 0x80000000u;
constexpr std::uint32_t exponent_bits = 0x7F800000u;

constexpr float from_bits(std::uint32_t bits) noexcept { return std::bit_cast<float>(bits); }
constexpr std::uint32_t to_bits(float value) noexcept { return std::bit_cast<std::uint32_t>(value); }

constexpr bool is_nan(std::uint32_t abs_bits) noexcept { return abs_bits > exponent_bits; }
constexpr bool is_infinite(std::uint32_t abs_bits) noexcept { return abs_bits == exponent_bits; }

// A NaN operand comes back with its quiet bit set, as IEEE operations return it; a NaN made
// from non-NaN operands is the positive default NaN on every platform (hardware differs
// there: x86 makes a negative one).
constexpr float quieted(float nan) noexcept { return from_bits(to_bits(nan) | 0x00400000u); }
constexpr float made_nan = from_bits(0x7FC00000u);

constexpr float with_sign_of(float magnitude, std::uint32_t sign) noexcept {
    return from_bits(to_bits(magnitude) | sign);
}

// The correctly rounded floats of pi, pi/2, pi/4 and 3pi/4.
constexpr float pi_float = from_bits(0x40490FDBu);
constexpr float half_pi_float = from_bits(0x3FC90FDBu);
constexpr float quarter_pi_float = from_bits(0x3F490FDBu);
constexpr float three_quarter_pi_float = from_bits(0x4016CBE4u);

// --- double-double arithmetic: a value carried as the unevaluated sum hi + lo ----------

struct DoubleDouble {
    double hi;
    double lo;
};

constexpr DoubleDouble half_pi{tables::half_pi_hi, tables::half_pi_lo};
constexpr DoubleDouble pi{tables::pi_hi, tables::pi_lo};

// a + b exactly.
DoubleDouble two_sum(double a, double b) noexcept {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly, for |a| >= |b| (or a == 0).
DoubleDouble fast_two_sum(double a, double b) noexcept {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly, by splitting each factor into 26-bit halves (no fused multiply-add).
DoubleDouble two_product(double a, double b) noexcept {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ta = splitter * a;
    const double a_hi = ta - (ta - a);
    const double a_lo = a - a_hi;
    const double tb = splitter * b;
    const double b_hi = tb - (tb - b);
    const double b_lo = b - b_hi;
    return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

DoubleDouble operator-(DoubleDouble a) noexcept { return {-a.hi, -a.lo}; }

DoubleDouble operator+(DoubleDouble a, DoubleDouble b) noexcept {
    DoubleDouble s = two_sum(a.hi, b.hi);
    const DoubleDouble t = two_sum(a.lo, b.lo);
    s = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(s.hi, s.lo + t.lo);
}

DoubleDouble operator-(DoubleDouble a, DoubleDouble b) noexcept { return a + -b; }

DoubleDouble operator*(DoubleDouble a, DoubleDouble b) noexcept {
    const DoubleDouble p = two_product(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble operator/(DoubleDouble a, DoubleDouble b) noexcept {
    const double q1 = a.hi / b.hi;
    DoubleDouble r = a - b * DoubleDouble{q1, 0.0};
    const double q2 = r.hi / b.hi;
    r = r - b * DoubleDouble{q2, 0.0};
    const double q3 = r.hi / b.hi;
    return fast_two_sum(q1, q2) + DoubleDouble{q3, 0.0};
}

// --- rounding to float -----------------------------------------------------------------

// Relative error bound of the fast paths, with a wide margin: their errors stay below
// 2^-49 (a handful of double roundings and a truncated series below 2^-53).
constexpr double fast_error = 0x1p-45;

// Rounds y to float when every value within the fast paths' error of y rounds to the
// same float; false otherwise. y is never zero here.
bool round_if_decided(double y, float& result) noexcept {
    const double margin = (y < 0.0 ? -y : y) * fast_error;
    const float low = static_cast<float>(y - margin);
    const float high = static_cast<float>(y + margin);
    if (to_bits(low) != to_bits(high)) {
        return false;
    }
    result = low;
    return true;
}

// hi + lo rounded to float. hi is rounded to odd first (moved one unit towards lo when lo
// is not zero and hi's last bit is even); rounding that double to float is then the correct
// rounding of hi + lo, because double keeps more than two bits beyond float's precision.
float round_to_float(DoubleDouble v) noexcept {
    auto bits = std::bit_cast<std::uint64_t>(v.hi);
    if (v.lo != 0.0 && (bits & 1u) == 0) {
        const bool away_from_zero = (v.lo > 0.0) == (v.hi > 0.0);
        bits = away_from_zero ? bits + 1 : bits - 1;
    }
    return static_cast<float>(std::bit_cast<double>(bits));
}

// --- sine and cosine -----------------------------------------------------------------------

// The largest float below pi/4: up to it the argument needs no reduction.
constexpr std::uint32_t below_quarter_pi = 0x3F490FDAu;

// |x| * 2/pi reduced to quadrant + fraction, the fraction (in units of pi/2) in [-1/2, 1/2)
// as the fixed-point value high / 2^64 + low / 2^128.
struct Reduction {
    unsigned quadrant;
    std::int64_t high;
    std::uint64_t low;
};

// Exact argument reduction for any finite |x| >= pi/4, on integers. |x| = m * 2^e with a
// 24-bit integer m. Bits of 2/pi of weight 2^-j for j < e - 1 make multiples of 4 with m
// * 2^e and drop out; the 160 bits from j = e - 1 on, times m, give |x| * 2/pi modulo 4
// with 158 fraction bits, wrong by less than m * 2^-158 < 2^-134 from the bits beyond.
Reduction reduce(std::uint32_t abs_bits) noexcept {
    const int exponent = static_cast<int>(abs_bits >> 23) - 150;
    const std::uint64_t mantissa = (abs_bits & 0x007FFFFFu) | 0x00800000u;
    const int first_bit = exponent - 1 + 31;  // bit j = e - 1 counted from word 0's top bit
    const auto word = static_cast<std::size_t>(first_bit / 32);
    const int shift = first_bit % 32;

    std::uint32_t product[5];
    std::uint64_t carry = 0;
    for (std::size_t i = 5; i-- > 0;) {
        std::uint32_t window = tables::two_over_pi[word + i];
        if (shift != 0) {
            window = (window << shift) | (tables::two_over_pi[word + i + 1] >> (32 - shift));
        }
        const std::uint64_t sum = mantissa * window + carry;
        product[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    // product / 2^158 is |x| * 2/pi modulo 4: two quadrant bits above 158 fraction bits.
    const std::uint64_t top = (std::uint64_t{product[0]} << 32) | product[1];
    const std::uint64_t high = (top << 2) | (product[2] >> 30);
    const std::uint64_t low =
        (std::uint64_t{product[2]} << 34) | (std::uint64_t{product[3]} << 2) | (product[4] >> 30);
    // A fraction of 1/2 or more belongs to the next quadrant, as fraction - 1: the same
    // bits read as a signed number.
    const auto quadrant = static_cast<unsigned>((top >> 62) + (high >> 63)) & 3u;
    return {quadrant, std::bit_cast<std::int64_t>(high), low};
}

// The reduced fraction times pi/2, in double and in double-double.
double reduced_angle(const Reduction& r) noexcept {
    const double fraction =
        static_cast<double>(r.high) * 0x1p-64 + static_cast<double>(r.low) * 0x1p-128;
    return fraction * tables::half_pi_hi;
}

DoubleDouble reduced_angle_precise(const Reduction& r) noexcept {
    // Four exact pieces of 32 bits each, summed in double-double.
    const double a = static_cast<double>(r.high >> 32) * 0x1p-32;
    const double b = static_cast<double>(r.high & 0xFFFFFFFF) * 0x1p-64;
    const double c = static_cast<double>(r.low >> 32) * 0x1p-96;
    const double d = static_cast<double>(r.low & 0xFFFFFFFFu) * 0x1p-128;
    const DoubleDouble fraction = (two_sum(a, b) + DoubleDouble{c, 0.0}) + DoubleDouble{d, 0.0};
    return fraction * half_pi;
}

// Special values: true when x is zero, infinite or NaN.
bool sin_cos_special(float x, SineCosine& result) noexcept {
    const std::uint32_t abs_bits = to_bits(x) & ~sign_bit;
    if (abs_bits == 0) {
        result = {x, 1.0f};
    } else if (is_nan(abs_bits)) {
        result = {quieted(x), quieted(x)};
    } else if (is_infinite(abs_bits)) {
        result = {made_nan, made_nan};
    } else {
        return false;
    }
    return true;
}

// Places sin r and cos r of the reduced angle into the quadrant, and applies the sign of x
// (sine is odd, cosine even). Negation is exact, so it commutes with rounding.
template <class T>
void to_quadrant(unsigned quadrant, T s, T c, T& sin_x, T& cos_x) noexcept {
    switch (quadrant) {
        case 0: sin_x = s, cos_x = c; break;
        case 1: sin_x = c, cos_x = -s; break;
        case 2: sin_x = -s, cos_x = -c; break;
        default: sin_x = -c, cos_x = s; break;
    }
}

}  // namespace

bool sin_cos_fast(float x, SineCosine& result) noexcept {
    if (sin_cos_special(x, result)) {
        return true;
    }
    const std::uint32_t sign = to_bits(x) & sign_bit;
    const std::uint32_t abs_bits = to_bits(x) ^ sign;
    double r = static_cast<double>(from_bits(abs_bits));
    unsigned quadrant = 0;
    if (abs_bits > below_quarter_pi) {
        const Reduction reduction = reduce(abs_bits);
        quadrant = reduction.quadrant;
        r = reduced_angle(reduction);
    }
    // Taylor series on |r| <= pi/4, truncated where the next term is below 2^-53 relative.
    const double r2 = r * r;
    const double s =
        r + r * r2 *
                (-1.0 / 6 +
                 r2 * (1.0 / 120 +
                       r2 * (-1.0 / 5040 +
                             r2 * (1.0 / 362880 +
                                   r2 * (-1.0 / 39916800 +
                                         r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000)))))));
    const double c =
        1.0 + r2 * (-1.0 / 2 +
                    r2 * (1.0 / 24 +
                          r2 * (-1.0 / 720 +
                                r2 * (1.0 / 40320 +
                                      r2 * (-1.0 / 3628800 +
                                            r2 * (1.0 / 479001600 +
                                                  r2 * (-1.0 / 87178291200 +
                                                        r2 * (1.0 / 20922789888000))))))));
    double sin_x = 0.0;
    double cos_x = 0.0;
    to_quadrant(quadrant, s, c, sin_x, cos_x);
    SineCosine rounded{};
    if (!round_if_decided(sin_x, rounded.sin) || !round_if_decided(cos_x, rounded.cos)) {
        return false;
    }
    result = {sign != 0 ? -rounded.sin : rounded.sin, rounded.cos};
    return true;
}

SineCosine sin_cos_slow(float x) noexcept {
    SineCosine result{};
    if (sin_cos_special(x, result)) {
        return result;
    }
    const std::uint32_t sign = to_bits(x) & sign_bit;
    const std::uint32_t abs_bits = to_bits(x) ^ sign;
    DoubleDouble r{static_cast<double>(from_bits(abs_bits)), 0.0};
    unsigned quadrant = 0;
    if (abs_bits > below_quarter_pi) {
        const Reduction reduction = reduce(abs_bits);
        quadrant = reduction.quadrant;
        r = reduced_angle_precise(reduction);
    }
    // Taylor series to the terms of degree 29 and 28: below 2^-110 for |r| <= pi/4.
    const DoubleDouble r2 = r * r;
    DoubleDouble sine_term = r;
    DoubleDouble sine = r;
    DoubleDouble cosine_term{1.0, 0.0};
    DoubleDouble cosine{1.0, 0.0};
    for (int k = 1; k <= 14; ++k) {
        const auto even = static_cast<double>(2 * k);
        sine_term = sine_term * r2 / DoubleDouble{even * (even + 1.0), 0.0};
        cosine_term = cosine_term * r2 / DoubleDouble{(even - 1.0) * even, 0.0};
        if (k % 2 == 0) {
            sine = sine + sine_term;
            cosine = cosine + cosine_term;
        } else {
            sine = sine - sine_term;
            cosine = cosine - cosine_term;
        }
    }
    DoubleDouble sin_x{};
    DoubleDouble cos_x{};
    to_quadrant(quadrant, sine, cosine, sin_x, cos_x);
    const float s = round_to_float(sin_x);
    return {sign != 0 ? -s : s, round_to_float(cos_x)};
}

SineCosine sin_cos(float x) noexcept {
    SineCosine result{};
    if (sin_cos_fast(x, result)) {
        return result;
    }
    return sin_cos_slow(x);
}

// --- atan2 ------------------------------------------------------------------------------

namespace {

// Special values: true when y or x is zero, infinite or NaN.
bool atan2_special(float y, float x, float& result) noexcept {
    const std::uint32_t y_sign = to_bits(y) & sign_bit;
    const std::uint32_t x_sign = to_bits(x) & sign_bit;
    const std::uint32_t y_abs = to_bits(y) ^ y_sign;
    const std::uint32_t x_abs = to_bits(x) ^ x_sign;
    if (is_nan(y_abs)) {
        result = quieted(y);
    } else if (is_nan(x_abs)) {
        result = quieted(x);
    } else if (y_abs == 0) {
        result = with_sign_of(x_sign != 0 ? pi_float : 0.0f, y_sign);
    } else if (x_abs == 0) {
        result = with_sign_of(half_pi_float, y_sign);
    } else if (is_infinite(y_abs)) {
        const float magnitude = !is_infinite(x_abs) ? half_pi_float
                                : x_sign == 0       ? quarter_pi_float
                                                    : three_quarter_pi_float;
        result = with_sign_of(magnitude, y_sign);
    } else if (is_infinite(x_abs)) {
        result = with_sign_of(x_sign == 0 ? 0.0f : pi_float, y_sign);
    } else {
        return false;
    }
    return true;
}

// The table entry nearest to t in [0, 1]: atan t = atan(i/64) + atan((t - i/64) / (1 + t i/64)),
// the second argument at most about 1/128 in magnitude.
std::size_t table_index(double t) noexcept { return static_cast<std::size_t>(t * 64.0 + 0.5); }

}  // namespace

bool atan2_fast(float y, float x, float& result) noexcept {
    if (atan2_special(y, x, result)) {
        return true;
    }
    const std::uint32_t y_sign = to_bits(y) & sign_bit;
    const auto y_abs = static_cast<double>(from_bits(to_bits(y) ^ y_sign));
    const auto x_abs = static_cast<double>(from_bits(to_bits(x) & ~sign_bit));
    // t in (0, 1]: it never underflows or overflows in double, whatever the floats.
    const bool steep = y_abs > x_abs;
    const double t = steep ? x_abs / y_abs : y_abs / x_abs;
    const std::size_t i = table_index(t);
    const double c = static_cast<double>(i) * (1.0 / 64);
    const double u = (t - c) / (1.0 + t * c);  // t - c is exact
    const double u2 = u * u;
    // |u| <= 2^-7: the series to u^7 leaves less than 2^-56 relative.
    const double atan_u = u + u * u2 * (-1.0 / 3 + u2 * (1.0 / 5 + u2 * (-1.0 / 7)));
    const auto& entry = tables::atan_of_sixty_fourths[i];
    double angle = entry.hi + (entry.lo + atan_u);
    if (steep) {
        angle = (tables::half_pi_hi - angle) + tables::half_pi_lo;
    }
    if ((to_bits(x) & sign_bit) != 0) {
        angle = (tables::pi_hi - angle) + tables::pi_lo;
    }
    float rounded = 0.0f;
    if (!round_if_decided(angle, rounded)) {
        return false;
    }
    result = with_sign_of(rounded, y_sign);
    return true;
}

float atan2_slow(float y, float x) noexcept {
    float result = 0.0f;
    if (atan2_special(y, x, result)) {
        return result;
    }
    const std::uint32_t y_sign = to_bits(y) & sign_bit;
    const auto y_abs = static_cast<double>(from_bits(to_bits(y) ^ y_sign));
    const auto x_abs = static_cast<double>(from_bits(to_bits(x) & ~sign_bit));
    const bool steep = y_abs > x_abs;
    const double numerator = steep ? x_abs : y_abs;
    const double denominator = steep ? y_abs : x_abs;
    // The quotient and its exact remainder (numerator - q * denominator is a double).
    const double q = numerator / denominator;
    const DoubleDouble product = two_product(q, denominator);
    const double remainder = (numerator - product.hi) - product.lo;
    const DoubleDouble t = fast_two_sum(q, remainder / denominator);

    const std::size_t i = table_index(t.hi);
    const DoubleDouble c{static_cast<double>(i) * (1.0 / 64), 0.0};
    const DoubleDouble u = (t - c) / (DoubleDouble{1.0, 0.0} + t * c);
    // |u| <= 2^-7: the series to u^17 leaves less than 2^-120 relative.
    const DoubleDouble u2 = u * u;
    DoubleDouble power = u;
    DoubleDouble atan_u = u;
    for (int k = 1; k <= 8; ++k) {
        power = power * u2;
        const DoubleDouble term = power / DoubleDouble{static_cast<double>(2 * k + 1), 0.0};
        atan_u = k % 2 == 0 ? atan_u + term : atan_u - term;
    }
    const auto& entry = tables::atan_of_sixty_fourths[i];
    DoubleDouble angle = DoubleDouble{entry.hi, entry.lo} + atan_u;
    if (steep) {
        angle = half_pi - angle;
    }
    if ((to_bits(x) & sign_bit) != 0) {
        angle = pi - angle;
    }
    return with_sign_of(round_to_float(angle), y_sign);
}

float atan2(float y, float x) noexcept {
    float result = 0.0f;
    if (atan2_fast(y, x, result)) {
        return result;
    }
    return atan2_slow(y, x);
}

}  // namespace brindlecot::math::correctly_rounded
