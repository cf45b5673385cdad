// SPDX-License-Identifier: MIT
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
};

}  // namespace

// Two steps side by side (32 lanes, then sixteen for what is left).
const Kernels avx512_kernels = Kernel<Twice<Avx512>>::kernels_with(&Kernel<Avx512>::kernels);

}  // namespace brindlecot::math::mesh_detail
