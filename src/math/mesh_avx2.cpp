// The mesh kernels on eight lanes of AVX2. This file alone is compiled with -mavx2 (and
// without FMA, so no product can be fused); they run only where the CPU reports AVX2.

#include "math/mesh_kernel.hpp"

#include <immintrin.h>

#include <cstddef>

namespace brindlecot::math::mesh_detail {
namespace {

struct Avx2 {
    static constexpr std::size_t lanes = 8;
    __m256 v;

    // All ones where the condition holds.
    struct Mask {
        __m256 m;
        friend Mask operator&(Mask x, Mask y) noexcept { return {_mm256_and_ps(x.m, y.m)}; }
        friend Mask operator|(Mask x, Mask y) noexcept { return {_mm256_or_ps(x.m, y.m)}; }
    };

    static Avx2 load(const float* p) noexcept { return {_mm256_loadu_ps(p)}; }
    // Eight triangles as given (72 floats) into nine packs: coordinate k of triangle j
    // is p[9 * j + k]. Coordinates 0-7 of each triangle are one unaligned load; an 8x8
    // transpose turns those rows into columns. Coordinate 8 is gathered.
    static void load_given(const float* p, Avx2 (&out)[9]) noexcept {
        // Row j in the low half and row j + 4 in the high half, so that the transpose
        // needs no lane crossing: halves k..k+3 of each row.
        const auto rows = [p](std::ptrdiff_t j, std::ptrdiff_t k) {
            return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + 9 * j + k)),
                                        _mm_loadu_ps(p + 9 * (j + 4) + k), 1);
        };
        for (std::ptrdiff_t k = 0; k < 8; k += 4) {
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
        out[8] = {_mm256_i32gather_ps(p + 8, _mm256_setr_epi32(0, 9, 18, 27, 36, 45, 54, 63), 4)};
    }
    static void store(float* p, Avx2 x) noexcept { _mm256_storeu_ps(p, x.v); }
    static Avx2 broadcast(float f) noexcept { return {_mm256_set1_ps(f)}; }
    friend Avx2 operator+(Avx2 x, Avx2 y) noexcept { return {_mm256_add_ps(x.v, y.v)}; }
    friend Avx2 operator-(Avx2 x, Avx2 y) noexcept { return {_mm256_sub_ps(x.v, y.v)}; }
    friend Avx2 operator*(Avx2 x, Avx2 y) noexcept { return {_mm256_mul_ps(x.v, y.v)}; }
    friend Avx2 operator/(Avx2 x, Avx2 y) noexcept { return {_mm256_div_ps(x.v, y.v)}; }
    static Mask le(Avx2 x, Avx2 y) noexcept { return {_mm256_cmp_ps(x.v, y.v, _CMP_LE_OQ)}; }
    static Mask ge(Avx2 x, Avx2 y) noexcept { return {_mm256_cmp_ps(x.v, y.v, _CMP_GE_OQ)}; }
    static Mask lt(Avx2 x, Avx2 y) noexcept { return {_mm256_cmp_ps(x.v, y.v, _CMP_LT_OQ)}; }
    static Mask is_nan(Avx2 x) noexcept { return {_mm256_cmp_ps(x.v, x.v, _CMP_UNORD_Q)}; }
    static Mask is_number(Avx2 x) noexcept { return {_mm256_cmp_ps(x.v, x.v, _CMP_ORD_Q)}; }
    static Avx2 select(Mask mask, Avx2 if_true, Avx2 if_false) noexcept {
        return {_mm256_blendv_ps(if_false.v, if_true.v, mask.m)};
    }
};

}  // namespace

const Kernels avx2_kernels = Kernel<Avx2>::kernels;

}  // namespace brindlecot::math::mesh_detail
