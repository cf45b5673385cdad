// SPDX-License-Identifier: MIT
// The mesh kernels on eight lanes of AVX2. This file alone is compiled with -mavx2 (and
// without FMA, so no product can be fused); they run only where the CPU reports AVX2.

#include "math/mesh_kernel.hpp"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace brindlecot::math::detail {
namespace {

struct Avx2 {
    static constexpr std::size_t lanes = 8;
    __m256 v;

    // All ones where the condition holds. Made by the compiler's vector comparisons and
    // combined with its vector operators, rather than intrinsics: so the compiler knows
    // each lane is all ones or all zeros and blends on it directly, where it would test
    // the sign of an intrinsic's and/or result before every blend.
    using Bits = std::int32_t __attribute__((vector_size(32)));
    struct Mask {
        Bits m;
        friend Mask operator&(Mask x, Mask y) noexcept { return {x.m & y.m}; }
        friend Mask operator|(Mask x, Mask y) noexcept { return {x.m | y.m}; }
        friend Mask and_not(Mask x, Mask y) noexcept { return {x.m & ~y.m}; }
    };

    static Avx2 load(const float* p) noexcept { return {_mm256_loadu_ps(p)}; }
    // See transpose_rows: the rows of lanes j and j + 4, one per 128-bit half.
    template <class TriangleOfLane>
    static __m256 row(const float* p, TriangleOfLane triangle, std::ptrdiff_t j,
                      std::ptrdiff_t k) noexcept {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 9 * triangle(j) + k)),
                                    _mm_loadu_ps(p + 9 * triangle(j + 4) + k), 1);
    }
    static __m256 interleave_low(__m256 x, __m256 y) noexcept { return _mm256_unpacklo_ps(x, y); }
    static __m256 interleave_high(__m256 x, __m256 y) noexcept { return _mm256_unpackhi_ps(x, y); }
    static __m256 low_halves(__m256 x, __m256 y) noexcept {
        return _mm256_shuffle_ps(x, y, _MM_SHUFFLE(1, 0, 1, 0));
    }
    static __m256 high_halves(__m256 x, __m256 y) noexcept {
        return _mm256_shuffle_ps(x, y, _MM_SHUFFLE(3, 2, 3, 2));
    }
    // Eight triangles as given (72 floats) into nine packs, by 4x4 transposes within each
    // half: cheaper on AVX2 than blends and permutations.
    static void load_given(const float* p, Avx2 (&out)[9]) noexcept { load_given_by_rows(p, out); }
    static void load_given_clamped(const float* p, std::size_t n, Avx2 (&out)[9]) noexcept {
        load_given_clamped_by_rows(p, n, out);
    }
    static void store(float* p, Avx2 x) noexcept { _mm256_storeu_ps(p, x.v); }
    static Avx2 broadcast(float f) noexcept { return {_mm256_set1_ps(f)}; }
    friend Avx2 operator+(Avx2 x, Avx2 y) noexcept { return {_mm256_add_ps(x.v, y.v)}; }
    friend Avx2 operator-(Avx2 x, Avx2 y) noexcept { return {_mm256_sub_ps(x.v, y.v)}; }
    friend Avx2 operator*(Avx2 x, Avx2 y) noexcept { return {_mm256_mul_ps(x.v, y.v)}; }
    friend Avx2 operator/(Avx2 x, Avx2 y) noexcept { return {_mm256_div_ps(x.v, y.v)}; }
    // The comparisons are ordered, false for NaN, as the scalar ones.
    static Mask le(Avx2 x, Avx2 y) noexcept { return {x.v <= y.v}; }
    static Mask ge(Avx2 x, Avx2 y) noexcept { return {x.v >= y.v}; }
    static Mask is_number(Avx2 x) noexcept { return {x.v == x.v}; }
    static Avx2 select(Mask mask, Avx2 if_true, Avx2 if_false) noexcept {
        return {mask.m ? if_true.v : if_false.v};
    }
    static float min_across(Avx2 x) noexcept {
        __m256 m = _mm256_min_ps(x.v, _mm256_permute2f128_ps(x.v, x.v, 1));
        m = _mm256_min_ps(m, _mm256_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm256_min_ps(m, _mm256_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
        return _mm256_cvtss_f32(m);
    }
};

}  // namespace

// Two steps side by side (sixteen lanes), then one for what is left.
const Kernels avx2_eight_lanes = Kernel<Avx2>::kernels;
const Kernels avx2_kernels = Kernel<Twice<Avx2>>::kernels_with(&avx2_eight_lanes);

}  // namespace brindlecot::math::detail
