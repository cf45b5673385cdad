// The mesh kernels on sixteen lanes of AVX-512. This file alone is compiled with
// -mavx512f, which brings FMA along; the library's -ffp-contract=off keeps every product
// rounded on its own. They run only where the CPU reports AVX-512F.

#include "math/mesh_kernel.hpp"

#include <immintrin.h>

#include <cstddef>

namespace brindlecot::math::mesh_detail {
namespace {

struct Avx512 {
    static constexpr std::size_t lanes = 16;
    __m512 v;

    // One bit per lane, set where the condition holds.
    struct Mask {
        __mmask16 m;
        friend Mask operator&(Mask x, Mask y) noexcept { return {_mm512_kand(x.m, y.m)}; }
        friend Mask operator|(Mask x, Mask y) noexcept { return {_mm512_kor(x.m, y.m)}; }
    };

    static Avx512 load(const float* p) noexcept { return {_mm512_loadu_ps(p)}; }
    // Sixteen triangles as given (144 floats) into nine packs: coordinate k of triangle
    // j is p[9 * j + k]. (The masked gather: GCC 12 warns about the unmasked one's
    // undefined start value.)
    static void load_given(const float* p, Avx512 (&out)[9]) noexcept {
        const __m512i offsets =
            _mm512_setr_epi32(0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 135);
        for (int k = 0; k < 9; ++k) {
            out[k] = {_mm512_mask_i32gather_ps(_mm512_setzero_ps(), 0xFFFF, offsets, p + k, 4)};
        }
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
    static Mask lt(Avx512 x, Avx512 y) noexcept {
        return {_mm512_cmp_ps_mask(x.v, y.v, _CMP_LT_OQ)};
    }
    static Mask is_nan(Avx512 x) noexcept { return {_mm512_cmp_ps_mask(x.v, x.v, _CMP_UNORD_Q)}; }
    static Mask is_number(Avx512 x) noexcept { return {_mm512_cmp_ps_mask(x.v, x.v, _CMP_ORD_Q)}; }
    static Avx512 select(Mask mask, Avx512 if_true, Avx512 if_false) noexcept {
        return {_mm512_mask_blend_ps(mask.m, if_false.v, if_true.v)};
    }
};

}  // namespace

const Kernels avx512_kernels = Kernel<Avx512>::kernels;

}  // namespace brindlecot::math::mesh_detail
