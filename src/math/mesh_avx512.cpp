// SPDX-License-Identifier: MIT
// The mesh kernels on sixteen lanes of AVX-512. This file alone is compiled with
// -mavx512f, which brings FMA along; the library's -ffp-contract=off keeps every product
// rounded on its own. They run only where the CPU reports AVX-512F.

#include "math/mesh_kernel.hpp"

#include <immintrin.h>

#include <cstddef>

namespace brindlecot::math::detail {
namespace {

struct Avx512 {
    static constexpr std::size_t lanes = 16;
    __m512 v;

    // One bit per lane, set where the condition holds.
    struct Mask {
        __mmask16 m;
        friend Mask operator|(Mask x, Mask y) noexcept { return {_mm512_kor(x.m, y.m)}; }
        friend Mask and_not(Mask x, Mask y) noexcept { return {_mm512_kandn(y.m, x.m)}; }
    };

    static Avx512 load(const float* p) noexcept { return {_mm512_loadu_ps(p)}; }
    // See Thirds.
    template <int Phase>
    static __m512 every_third(const Avx512 (&in)[3]) noexcept {
        static constexpr Thirds t = thirds(Phase);
        const __m512i source = _mm512_loadu_si512(t.source);
        const __m512 first_two = _mm512_permutex2var_ps(in[0].v, source, in[1].v);
        return _mm512_mask_permutexvar_ps(first_two, static_cast<__mmask16>(t.from_third), source,
                                          in[2].v);
    }
    static void split3(const Avx512 (&in)[3], Avx512 (&out)[3]) noexcept {
        out[0] = {every_third<0>(in)};
        out[1] = {every_third<1>(in)};
        out[2] = {every_third<2>(in)};
    }
    static void load_given(const float* p, Avx512 (&out)[9]) noexcept { split_given(p, out); }
    // See transpose_rows: the rows of lanes j, j + 4, j + 8 and j + 12, one per 128-bit
    // block. The interleaves are the compiler's shuffles: GCC 12 warns that the
    // intrinsics pass an uninitialised source, which they never read.
    template <class TriangleOfLane>
    static __m512 row(const float* p, TriangleOfLane triangle, std::ptrdiff_t j,
                      std::ptrdiff_t k) noexcept {
        const auto block = [&](std::ptrdiff_t lane) {
            return _mm_loadu_ps(p + 9 * triangle(lane) + k);
        };
        __m512 r = _mm512_castps128_ps512(block(j));
        r = _mm512_insertf32x4(r, block(j + 4), 1);
        r = _mm512_insertf32x4(r, block(j + 8), 2);
        return _mm512_insertf32x4(r, block(j + 12), 3);
    }
    static __m512 interleave_low(__m512 x, __m512 y) noexcept {
        return __builtin_shufflevector(x, y, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13,
                                       29);
    }
    static __m512 interleave_high(__m512 x, __m512 y) noexcept {
        return __builtin_shufflevector(x, y, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15,
                                       31);
    }
    static __m512 low_halves(__m512 x, __m512 y) noexcept {
        return _mm512_shuffle_ps(x, y, _MM_SHUFFLE(1, 0, 1, 0));
    }
    static __m512 high_halves(__m512 x, __m512 y) noexcept {
        return _mm512_shuffle_ps(x, y, _MM_SHUFFLE(3, 2, 3, 2));
    }
    // The last step of a mesh, of fewer than 16 triangles, by transposes (whole steps
    // take split_given: fewer loads and inserts).
    [[gnu::always_inline]] static void load_given_clamped(const float* p, std::size_t n,
                                                          Avx512 (&out)[9]) noexcept {
        load_given_clamped_by_rows(p, n, out);
    }
    static void store(float* p, Avx512 x) noexcept { _mm512_storeu_ps(p, x.v); }
    static Avx512 broadcast(float f) noexcept { return {_mm512_set1_ps(f)}; }
    friend Avx512 operator+(Avx512 x, Avx512 y) noexcept { return {_mm512_add_ps(x.v, y.v)}; }
    friend Avx512 operator-(Avx512 x, Avx512 y) noexcept { return {_mm512_sub_ps(x.v, y.v)}; }
    friend Avx512 operator*(Avx512 x, Avx512 y) noexcept { return {_mm512_mul_ps(x.v, y.v)}; }
    friend Avx512 operator/(Avx512 x, Avx512 y) noexcept { return {_mm512_div_ps(x.v, y.v)}; }
    static Mask le(Avx512 x, Avx512 y) noexcept {
        return {_mm512_cmp_ps_mask(x.v, y.v, _CMP_LE_OQ)};
    }
    static Mask ge(Avx512 x, Avx512 y) noexcept {
        return {_mm512_cmp_ps_mask(x.v, y.v, _CMP_GE_OQ)};
    }
    // where & (x <= y) in one masked comparison.
    static Mask le(Mask where, Avx512 x, Avx512 y) noexcept {
        return {_mm512_mask_cmp_ps_mask(where.m, x.v, y.v, _CMP_LE_OQ)};
    }
    static Mask is_number(Avx512 x) noexcept { return {_mm512_cmp_ps_mask(x.v, x.v, _CMP_ORD_Q)}; }
    static Avx512 select(Mask mask, Avx512 if_true, Avx512 if_false) noexcept {
        return {_mm512_mask_blend_ps(mask.m, if_false.v, if_true.v)};
    }
    // Halves, quarters, pairs, lanes: each step takes the smaller of a lane and its
    // partner (compiler shuffles again, for the same GCC 12 warning).
    static float min_across(Avx512 x) noexcept {
        const auto min = [](__m512 a, __m512 b) {
            return _mm512_mask_blend_ps(_mm512_cmp_ps_mask(b, a, _CMP_LT_OQ), a, b);
        };
        __m512 m = min(x.v, __builtin_shufflevector(x.v, x.v, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2,
                                                    3, 4, 5, 6, 7));
        m = min(
            m, __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11));
        m = min(
            m, __builtin_shufflevector(m, m, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
        m = min(
            m, __builtin_shufflevector(m, m, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
        return m[0];
    }
};

}  // namespace

namespace {
// One step, then AVX2's eight lanes for what is left: AVX-512's chain of dependent
// operations is no shorter, and eight lanes in sixteen waste half a step.
constexpr Kernels sixteen_lanes = Kernel<Avx512>::kernels_with(&avx2_eight_lanes);
}  // namespace

// Two steps side by side (32 lanes), then narrower ones for what is left.
const Kernels avx512_kernels = Kernel<Twice<Avx512>>::kernels_with(&sixteen_lanes);

}  // namespace brindlecot::math::detail
