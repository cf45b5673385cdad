// SPDX-License-Identifier: MIT
#include "math/correctly_rounded.hpp"

#include "math/correctly_rounded_tables.hpp"

#include <array>
#include <bit>
#include <cmath>  // std::fabs only: it clears the sign bit, exactly, inline
#include <cstddef>
#include <cstdint>

// The fast paths are inlined into sin_cos and atan2 whatever the compiler's heuristics: the
// call saved is a good part of their time.
#if defined(_MSC_VER)
#define BRINDLECOT_ALWAYS_INLINE __forceinline
#else
#define BRINDLECOT_ALWAYS_INLINE [[gnu::always_inline]] inline
#endif

// Only +, -, *, / on doubles, std::fabs (which clears the sign bit and compiles to one
// bitwise instruction) and integer operations are used below, and the library is built
// with -ffp-contract=off: every operation is rounded on its own, so each result is the
// same on every IEEE-754 platform. No C library function is called.

namespace brindlecot::math::detail {
namespace {

// --- bits ----------------------------------------------------------------------------

constexpr std::uint32_t sign_bit = 0x80000000u;
constexpr std::uint32_t exponent_bits = 0x7F800000u;

constexpr float from_bits(std::uint32_t bits) noexcept {
    return std::bit_cast<float>(bits);
}
constexpr std::uint32_t to_bits(float value) noexcept {
    return std::bit_cast<std::uint32_t>(value);
}

constexpr bool is_nan(std::uint32_t abs_bits) noexcept {
    return abs_bits > exponent_bits;
}
constexpr bool is_infinite(std::uint32_t abs_bits) noexcept {
    return abs_bits == exponent_bits;
}
constexpr bool is_finite_nonzero(std::uint32_t abs_bits) noexcept {
    return abs_bits - 1u < exponent_bits - 1u;
}

// A NaN operand comes back with its quiet bit set, as IEEE operations return it; a NaN made
// from non-NaN operands is the positive default NaN on every platform (hardware differs
// there: x86 makes a negative one).
constexpr float quieted(float nan) noexcept {
    return from_bits(to_bits(nan) | 0x00400000u);
}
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
// The error-free transformations of floating-point arithmetic: Knuth's TwoSum and
// Dekker's Fast2Sum for sums, Dekker's product with Veltkamp's split for products (see
// Muller et al., Handbook of Floating-Point Arithmetic, chapter 4). Each gives the rounded
// result and its exact error, so a value of about 106 bits is carried in two doubles (DoubleDouble,
// from the tables).

constexpr DoubleDouble half_pi{half_pi_hi, half_pi_lo};
constexpr DoubleDouble pi{pi_hi, pi_lo};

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

DoubleDouble operator-(DoubleDouble a) noexcept {
    return {-a.hi, -a.lo};
}

DoubleDouble operator+(DoubleDouble a, DoubleDouble b) noexcept {
    DoubleDouble s = two_sum(a.hi, b.hi);
    const DoubleDouble t = two_sum(a.lo, b.lo);
    s = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(s.hi, s.lo + t.lo);
}

DoubleDouble operator-(DoubleDouble a, DoubleDouble b) noexcept {
    return a + -b;
}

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
constexpr std::uint64_t double_sign_bit = 0x8000000000000000u;
constexpr std::uint64_t smallest_normal_float = 0x3810000000000000u;  // 2^-126 as a double

// Whether a double y of magnitude at least 2^-126 lies so near a point where its rounding
// to float changes that the fast paths' error (below 2^-45 |y|) may cross it. The 29 bits
// below float precision decide the rounding; the boundary is their midpoint pattern, and
// the error is below 2^8 units of y's last place.
bool near_rounding_boundary(double y) noexcept {
    constexpr std::uint64_t below_float = 0x1FFFFFFFu;
    constexpr std::uint64_t midpoint = 0x10000000u;
    constexpr std::uint64_t units = 256;
    return (std::bit_cast<std::uint64_t>(y) & below_float) - (midpoint - units) <= 2 * units;
}

// Rounds y (not zero) to float when every value within the fast paths' error of y rounds
// to the same float; false otherwise.
bool round_if_decided(double y, float& result) noexcept {
    if ((std::bit_cast<std::uint64_t>(y) & ~double_sign_bit) >= smallest_normal_float) {
        result = static_cast<float>(y);
        return !near_rounding_boundary(y);
    }
    // Subnormal results have fewer bits: compare the roundings of the error's two ends.
    const double margin = (y < 0.0 ? -y : y) * fast_error;
    const float low = static_cast<float>(y - margin);
    const float high = static_cast<float>(y + margin);
    result = low;
    return to_bits(low) == to_bits(high);
}

// hi + lo rounded to float. hi is rounded to odd first (moved one unit towards lo when lo
// is not zero and hi's last bit is even); rounding that double to float is then the correct
// rounding of hi + lo, because double keeps more than two bits beyond float's precision.
// This is Boldo and Melquiond's rounding to odd (IEEE Transactions on Computers 57(4),
// 2008), which makes a double rounding as good as a single one.
float round_to_float(DoubleDouble v) noexcept {
    auto bits = std::bit_cast<std::uint64_t>(v.hi);
    if (v.lo != 0.0 && (bits & 1u) == 0) {
        const bool away_from_zero = (v.lo > 0.0) == (v.hi > 0.0);
        bits = away_from_zero ? bits + 1 : bits - 1;
    }
    return static_cast<float>(std::bit_cast<double>(bits));
}

// --- sine and cosine -----------------------------------------------------------------------

// Both paths write |x| = k pi/32 + r with |r| <= pi/64 (a little more in the fast path), and
// sin |x| = sin(k pi/32) cos r + cos(k pi/32) sin r, cos |x| = cos(k pi/32) cos r -
// sin(k pi/32) sin r, with sin(k pi/32) from a table of the 64 steps of a turn.

// 2^16: below it the fast path reduces with double arithmetic (k < 2^20), above it on
// integers.
constexpr std::uint32_t cody_waite_limit = 0x47800000u;
// 2^-12: below it sin x rounds to x and cos x to 1.
constexpr std::uint32_t tiny = 0x39800000u;
// pi/64 rounded to float: below it the slow path takes r = |x| without reduction.
constexpr std::uint32_t half_step = 0x3D490FDBu;

// |x| * 32/pi reduced to the nearest step k modulo 64 and the fraction left, in units of
// pi/32 and in [-1/2, 1/2), as the fixed-point value high / 2^64 + low / 2^128.
struct Reduction {
    unsigned step;
    std::int64_t high;
    std::uint64_t low;
};

// Exact argument reduction for any finite |x| >= pi/64, on integers. |x| = m * 2^e with a
// 24-bit integer m. Bits of 2/pi of weight 2^-j for j < e - 1 make multiples of 64 with
// m * 2^e * 16 and drop out; the 160 bits from j = e - 1 on, times m, give |x| * 32/pi
// modulo 64 with 154 fraction bits, wrong by less than m * 2^-154 < 2^-130 from the bits
// beyond.
Reduction reduce(std::uint32_t abs_bits) noexcept {
    const int exponent = static_cast<int>(abs_bits >> 23) - 150;
    const std::uint64_t mantissa = (abs_bits & 0x007FFFFFu) | 0x00800000u;
    const int first_bit = exponent - 1 + 31;  // bit j = e - 1 counted from word 0's top bit
    const auto word = static_cast<std::size_t>(first_bit / 32);
    const int shift = first_bit % 32;

    std::array<std::uint32_t, 5> product{};
    std::uint64_t carry = 0;
    for (std::size_t i = product.size(); i-- > 0;) {
        std::uint32_t window = two_over_pi[word + i];
        if (shift != 0) {
            window = (window << shift) | (two_over_pi[word + i + 1] >> (32 - shift));
        }
        const std::uint64_t sum = mantissa * window + carry;
        product[i] = static_cast<std::uint32_t>(sum);
        carry = sum >> 32;
    }
    // product / 2^154 is |x| * 32/pi modulo 64: six step bits above 154 fraction bits.
    const std::uint64_t top = (std::uint64_t{product[0]} << 32) | product[1];
    const std::uint64_t high = (top << 6) | (product[2] >> 26);
    const std::uint64_t low =
        (std::uint64_t{product[2]} << 38) | (std::uint64_t{product[3]} << 6) | (product[4] >> 26);
    // A fraction of 1/2 or more belongs to the next step, as fraction - 1: the same bits
    // read as a signed number.
    const auto step = static_cast<unsigned>((top >> 58) + (high >> 63)) & 63u;
    return {step, std::bit_cast<std::int64_t>(high), low};
}

// The special values, for x zero, infinite or NaN.
SineCosine sin_cos_special(float x) noexcept {
    const std::uint32_t abs_bits = to_bits(x) & ~sign_bit;
    if (abs_bits == 0) {
        return {x, 1.0f};
    }
    if (is_nan(abs_bits)) {
        return {quieted(x), quieted(x)};
    }
    return {made_nan, made_nan};
}

// The fast paths' results: a plain pair, returned in registers. (A std::optional, or a
// bool member, is assembled in memory by byte stores and read back whole, which stalls
// the hot path on x86-64.)
template <class T>
struct Attempt {
    T value;
    std::uint32_t decided;  // 1 or 0
};

// sin(-k pi/32) = -sin(k pi/32) and cos(-k pi/32) = cos(k pi/32) hold for the table's
// entries too (each is its value correctly rounded, and rounding is symmetric), so the
// fast path can work on x with its sign: it computes exactly the negated sine and the same
// cosine as for |x|.
constexpr bool steps_are_symmetric() {
    for (unsigned k = 0; k < 64; ++k) {
        const DoubleDouble& sine = sin_of_steps[k];
        const DoubleDouble& opposite = sin_of_steps[(64u - k) & 63u];
        if (sine.hi != -opposite.hi ||
            sin_of_steps[(k + 16u) & 63u].hi != sin_of_steps[(16u - k) & 63u].hi) {
            return false;
        }
    }
    return true;
}
static_assert(steps_are_symmetric());

BRINDLECOT_ALWAYS_INLINE Attempt<SineCosine> try_sin_cos(float x) noexcept {
    const std::uint32_t abs_bits = to_bits(x) & ~sign_bit;
    if (abs_bits < tiny) {
        // Zero, subnormal or below 2^-12: x^3/6 is below half an ulp of x and x^2/2 below
        // half an ulp under 1, so sin x rounds to x and cos x to 1.
        return {{x, 1.0f}, 1};
    }
    if (abs_bits >= exponent_bits) {
        return {sin_cos_special(x), 1};
    }
    // x keeps its sign throughout: x = k pi/32 + r with k and r of x's sign, and every
    // step below is exactly the negation of the one for |x| (rounding to nearest, the
    // integer rounding included, is symmetric). Taking no absolute value on the way in and
    // putting no sign back on the way out keeps the double arithmetic free of trips
    // through the integer registers, which the headings wait for.
    const auto value = static_cast<double>(x);
    double r = 0.0;
    unsigned step = 0;
    if (abs_bits < cody_waite_limit) {
        // k = x * 32/pi rounded to an integer (adding and subtracting 1.5 * 2^52 rounds to
        // nearest); r = x - k pi/32 with pi/32 in three pieces. The first two products and
        // the first difference are exact; the rest err by less than 2^-100 + 2^-52 |r|.
        // The low bits of the rounding sum's significand are k's, modulo 64 also for a
        // negative k.
        constexpr double round_to_integer = 0x1.8p52;
        const double shifted = value * steps_per_radian + round_to_integer;
        const double k = shifted - round_to_integer;
        r = ((value - k * step_1) - k * step_2) - k * step_3;
        step = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted)) & 63u;
    } else {
        const Reduction reduction = reduce(abs_bits);
        const double fraction = static_cast<double>(reduction.high) * 0x1p-64 +
                                static_cast<double>(reduction.low) * 0x1p-128;
        r = fraction * (pi_hi / 32);
        step = reduction.step;
        if (x < 0.0f) {
            r = -r;
            step = (64u - step) & 63u;
        }
    }
    const double z = r * r;
    const auto& p = sin_coefficients;
    const auto& q = cos_coefficients;
    const double z2 = z * z;
    const double sin_r = r + (r * z) * ((p[0] + z * p[1]) + z2 * p[2]);
    const double cos_r = 1.0 + z * ((q[0] + z * q[1]) + z2 * q[2]);
    const double sin_k = sin_of_steps[step].hi;
    const double cos_k = sin_of_steps[(step + 16u) & 63u].hi;
    // Both lie above 2^-126 in magnitude: the sine because |x| >= 2^-12, the cosine
    // because no float is that near an odd multiple of pi/2.
    const double sin_x = sin_k * cos_r + cos_k * sin_r;
    const double cos_x = cos_k * cos_r - sin_k * sin_r;
    const std::uint32_t decided =
        near_rounding_boundary(sin_x) || near_rounding_boundary(cos_x) ? 0 : 1;
    return {{static_cast<float>(sin_x), static_cast<float>(cos_x)}, decided};
}

}  // namespace

std::optional<SineCosine> sin_cos_fast(float x) noexcept {
    const Attempt<SineCosine> attempt = try_sin_cos(x);
    return attempt.decided != 0 ? std::optional{attempt.value} : std::nullopt;
}

SineCosine sin_cos_slow(float x) noexcept {
    if (!is_finite_nonzero(to_bits(x) & ~sign_bit)) {
        return sin_cos_special(x);
    }
    const std::uint32_t sign = to_bits(x) & sign_bit;
    const std::uint32_t abs_bits = to_bits(x) ^ sign;
    DoubleDouble r{static_cast<double>(from_bits(abs_bits)), 0.0};
    unsigned step = 0;
    if (abs_bits >= half_step) {
        const Reduction reduction = reduce(abs_bits);
        step = reduction.step;
        // The fraction in four exact pieces of 32 bits, summed in double-double, times pi/32.
        const double a = static_cast<double>(reduction.high >> 32) * 0x1p-32;
        const double b = static_cast<double>(reduction.high & 0xFFFFFFFF) * 0x1p-64;
        const double c = static_cast<double>(reduction.low >> 32) * 0x1p-96;
        const double d = static_cast<double>(reduction.low & 0xFFFFFFFFu) * 0x1p-128;
        const DoubleDouble fraction = (two_sum(a, b) + DoubleDouble{c, 0.0}) + DoubleDouble{d, 0.0};
        r = fraction * DoubleDouble{pi_hi / 32, pi_lo / 32};
    }
    // Taylor series to the terms of degree 17 and 16: below 2^-118 for |r| <= pi/64.
    const DoubleDouble r2 = r * r;
    DoubleDouble sine_term = r;
    DoubleDouble sin_r = r;
    DoubleDouble cosine_term{1.0, 0.0};
    DoubleDouble cos_r{1.0, 0.0};
    for (int k = 1; k <= 8; ++k) {
        const auto even = static_cast<double>(2 * k);
        sine_term = sine_term * r2 / DoubleDouble{even * (even + 1.0), 0.0};
        cosine_term = cosine_term * r2 / DoubleDouble{(even - 1.0) * even, 0.0};
        sin_r = k % 2 == 0 ? sin_r + sine_term : sin_r - sine_term;
        cos_r = k % 2 == 0 ? cos_r + cosine_term : cos_r - cosine_term;
    }
    const DoubleDouble sin_k = sin_of_steps[step];
    const DoubleDouble cos_k = sin_of_steps[(step + 16u) & 63u];
    const float s = round_to_float(sin_k * cos_r + cos_k * sin_r);
    return {sign != 0 ? -s : s, round_to_float(cos_k * cos_r - sin_k * sin_r)};
}

SineCosine sin_cos(float x) noexcept {
    const Attempt<SineCosine> attempt = try_sin_cos(x);
    return attempt.decided != 0 ? attempt.value : sin_cos_slow(x);
}

// --- atan2 ------------------------------------------------------------------------------

namespace {

// The special values, for y or x zero, infinite or NaN.
float atan2_special(float y, float x) noexcept {
    const std::uint32_t y_sign = to_bits(y) & sign_bit;
    const std::uint32_t x_sign = to_bits(x) & sign_bit;
    const std::uint32_t y_abs = to_bits(y) ^ y_sign;
    const std::uint32_t x_abs = to_bits(x) ^ x_sign;
    if (is_nan(y_abs)) {
        return quieted(y);
    }
    if (is_nan(x_abs)) {
        return quieted(x);
    }
    if (y_abs == 0) {
        return with_sign_of(x_sign != 0 ? pi_float : 0.0f, y_sign);
    }
    if (x_abs == 0) {
        return with_sign_of(half_pi_float, y_sign);
    }
    if (is_infinite(y_abs)) {
        const float magnitude = !is_infinite(x_abs) ? half_pi_float
                                : x_sign == 0       ? quarter_pi_float
                                                    : three_quarter_pi_float;
        return with_sign_of(magnitude, y_sign);
    }
    return with_sign_of(x_sign == 0 ? 0.0f : pi_float, y_sign);  // x is infinite
}

bool both_finite_nonzero(float y, float x) noexcept {
    return is_finite_nonzero(to_bits(y) & ~sign_bit) && is_finite_nonzero(to_bits(x) & ~sign_bit);
}

// The table entry i nearest to t in [0, 1], so that |t - i/64| <= 1/128. Adding 1.5 * 2^46
// rounds t to a multiple of 1/64, whose numerator is then the low bits of the sum's
// significand.
constexpr double round_to_sixty_fourths = 0x1.8p46;
std::size_t table_index(double t) noexcept {
    return static_cast<std::size_t>(std::bit_cast<std::uint64_t>(t + round_to_sixty_fourths) &
                                    0x7Fu);
}

// 1 and -1, picked by a sign bit.
constexpr std::array<double, 2> sign_factors{1.0, -1.0};

BRINDLECOT_ALWAYS_INLINE Attempt<float> try_atan2(float y, float x) noexcept {
    if (!both_finite_nonzero(y, x)) {
        return {atan2_special(y, x), 1};
    }
    // The magnitudes and, at the end, y's sign are applied to doubles, where the
    // arithmetic is, rather than to the floats' bits in integer registers: the headings
    // wait for each trip between the two.
    const double y_abs = std::fabs(static_cast<double>(y));
    const double x_abs = std::fabs(static_cast<double>(x));
    // t in (0, 1]: it never underflows or overflows in double, whatever the floats.
    const bool steep = y_abs > x_abs;
    const double numerator = steep ? x_abs : y_abs;
    const double denominator = steep ? y_abs : x_abs;
    const double t = numerator / denominator;
    const double c = (t + round_to_sixty_fourths) - round_to_sixty_fourths;
    const auto& expansion = atan_expansions[table_index(t)];
    // atan t by its Taylor expansion about c, in Estrin's form: |t - c| <= 1/128, so the
    // terms beyond degree 8 are below 2^-56 relative. t - c is exact.
    const double d = t - c;
    const double d2 = d * d;
    const double d4 = d2 * d2;
    const auto& a = expansion.slope;
    const double slope = ((a[0] + d * a[1]) + d2 * (a[2] + d * a[3])) +
                         d4 * ((a[4] + d * a[5]) + d2 * (a[6] + d * a[7]));
    double angle = expansion.value_hi + (expansion.value_lo + d * slope);
    if (steep) {
        angle = (half_pi_hi - angle) + half_pi_lo;
    }
    if ((to_bits(x) & sign_bit) != 0) {
        angle = (pi_hi - angle) + pi_lo;
    }
    // Negating is exact and rounding symmetric: this is the rounding of -angle for a
    // negative y, decided exactly when that of angle is.
    angle = angle * sign_factors[to_bits(y) >> 31];
    float rounded = 0.0f;
    const std::uint32_t decided = round_if_decided(angle, rounded) ? 1 : 0;
    return {rounded, decided};
}

}  // namespace

std::optional<float> atan2_fast(float y, float x) noexcept {
    const Attempt<float> attempt = try_atan2(y, x);
    return attempt.decided != 0 ? std::optional{attempt.value} : std::nullopt;
}

float atan2_slow(float y, float x) noexcept {
    if (!both_finite_nonzero(y, x)) {
        return atan2_special(y, x);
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
    const auto& entry = atan_expansions[i];
    DoubleDouble angle = DoubleDouble{entry.value_hi, entry.value_lo} + atan_u;
    if (steep) {
        angle = half_pi - angle;
    }
    if ((to_bits(x) & sign_bit) != 0) {
        angle = pi - angle;
    }
    return with_sign_of(round_to_float(angle), y_sign);
}

float atan2(float y, float x) noexcept {
    const Attempt<float> attempt = try_atan2(y, x);
    return attempt.decided != 0 ? attempt.value : atan2_slow(y, x);
}

}  // namespace brindlecot::math::detail
