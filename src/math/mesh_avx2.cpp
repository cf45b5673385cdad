// SPDX-License-Identifier: MIT
// The mesh kernels on eight lanes of AVX2. This file alone is compiled with -mavx2 (and
// without FMA, so no product can be fused); they run only where the CPU reports AVX2.

#include "math/mesh_kernel.hpp"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace brindlecot::math::mesh_detail {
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
    // Eight triangles as given (72 floats) into nine packs: coordinate k of triangle j
    // is p[9 * j + k]. Four floats of each triangle in a row, triangle j in the low half
    // and j + 4 in the high half, so that a 4x4 transpose within each half turns them
    // into columns: floats 0-3, then 5-8, then float 4 alone.
    static void load_given(const float* p, Avx2 (&out)[9]) noexcept {
        const auto rows = [p](std::ptrdiff_t j, std::ptrdiff_t k) {
            return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 9 * j + k)),
                                        _mm_loadu_ps(p + 9 * (j + 4) + k), 1);
        };
        constexpr std::ptrdiff_t firsts[] = {0, 5};
        for (const std::ptrdiff_t k : firsts) {
            const __m256 r0 = rows(0, k);
            const __m256 r1 = rows(1, k);
            const __m256 r2 = rows(2, k);
            const __m256 r3 = rows(3, k);
            const __m256 t0 = _mm256_unpacklo_ps(r0, r1);
            const __m256 t1 = _mm256_unpackhi_ps(r0, r1);
            const __m256 t2 = _mm256_unpacklo_ps(r2, r3);
            const __m256 t3 = _mm256_unpackhi_ps(r2, r3);
            out[k] = {_mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0))};
            out[k + 1] = {_mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2))};
            out[k + 2] = {_mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0))};
            out[k + 3] = {_mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2))};
        }
        const __m256 t0 = _mm256_unpacklo_ps(rows(0, 4), rows(1, 4));
        const __m256 t2 = _mm256_unpacklo_ps(rows(2, 4), rows(3, 4));
        out[4] = {_mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0))};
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
};

}  // namespace

// Two steps side by side (sixteen lanes, then eight for what is left).
const Kernels avx2_kernels = Kernel<Twice<Avx2>>::kernels_with(&Kernel<Avx2>::kernels);

}  // namespace brindlecot::math::mesh_detail
