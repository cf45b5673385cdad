// SPDX-License-Identifier: MIT
// The mesh kernels on four lanes of the compiler's generic vectors: SSE2 on any x86-64,
// NEON on aarch64, whatever the target offers elsewhere. No instruction-set flag and no
// intrinsic: the file builds with the library's own flags, so it runs on every CPU the
// library does. The one kernel that beats the plain loop there: the branches of the
// scalar query, which a moving point keeps mispredicting, become four-lane selects.

#include "math/mesh_kernel.hpp"

#include <cstddef>
#include <cstdint>

#if BRINDLECOT_MESH_PORTABLE_KERNELS

namespace brindlecot::math::detail {
namespace {

struct Portable {
    static constexpr std::size_t lanes = 4;
    using Floats = float __attribute__((vector_size(16)));
    using Bits = std::int32_t __attribute__((vector_size(16)));
    Floats v;

    // All ones where the condition holds (what a vector comparison gives).
    struct Mask {
        Bits m;
        friend Mask operator&(Mask x, Mask y) noexcept { return {x.m & y.m}; }
        friend Mask operator|(Mask x, Mask y) noexcept { return {x.m | y.m}; }
        friend Mask and_not(Mask x, Mask y) noexcept { return {x.m & ~y.m}; }
    };

    static Portable load(const float* p) noexcept {
        Floats v;
        __builtin_memcpy(&v, p, sizeof v);
        return {v};
    }
    // See transpose_rows: the row of lane j.
    template <class TriangleOfLane>
    static Floats row(const float* p, TriangleOfLane triangle, std::ptrdiff_t j,
                      std::ptrdiff_t k) noexcept {
        return load(p + 9 * triangle(j) + k).v;
    }
    static Floats interleave_low(Floats x, Floats y) noexcept {
        return __builtin_shufflevector(x, y, 0, 4, 1, 5);
    }
    static Floats interleave_high(Floats x, Floats y) noexcept {
        return __builtin_shufflevector(x, y, 2, 6, 3, 7);
    }
    static Floats low_halves(Floats x, Floats y) noexcept {
        return __builtin_shufflevector(x, y, 0, 1, 4, 5);
    }
    static Floats high_halves(Floats x, Floats y) noexcept {
        return __builtin_shufflevector(x, y, 2, 3, 6, 7);
    }
    // Four triangles as given (36 floats) into nine packs by a 4x4 transpose: fewer
    // shuffles than splitting by thirds.
    static void load_given(const float* p, Portable (&out)[9]) noexcept {
        load_given_by_rows(p, out);
    }
    static void load_given_clamped(const float* p, std::size_t n, Portable (&out)[9]) noexcept {
        load_given_clamped_by_rows(p, n, out);
    }
    static void store(float* p, Portable x) noexcept { __builtin_memcpy(p, &x.v, sizeof x.v); }
    static Portable broadcast(float f) noexcept { return {Floats{f, f, f, f}}; }
    friend Portable operator+(Portable x, Portable y) noexcept { return {x.v + y.v}; }
    friend Portable operator-(Portable x, Portable y) noexcept { return {x.v - y.v}; }
    friend Portable operator*(Portable x, Portable y) noexcept { return {x.v * y.v}; }
    friend Portable operator/(Portable x, Portable y) noexcept { return {x.v / y.v}; }
    // The comparisons are ordered, false for NaN, as the scalar ones.
    static Mask le(Portable x, Portable y) noexcept { return {x.v <= y.v}; }
    static Mask ge(Portable x, Portable y) noexcept { return {x.v >= y.v}; }
    static Mask is_number(Portable x) noexcept { return {x.v == x.v}; }
    static Portable select(Mask mask, Portable if_true, Portable if_false) noexcept {
        return {mask.m ? if_true.v : if_false.v};
    }
    static float min_across(Portable x) noexcept {
        const auto min = [](Floats a, Floats b) { return a <= b ? a : b; };
        const Floats halves = min(x.v, __builtin_shufflevector(x.v, x.v, 2, 3, 0, 1));
        return min(halves, __builtin_shufflevector(halves, halves, 1, 0, 3, 2))[0];
    }
};

}  // namespace

// Two steps side by side (eight lanes, then four for what is left).
const Kernels portable_kernels = Kernel<Twice<Portable>>::kernels_with(&Kernel<Portable>::kernels);

}  // namespace brindlecot::math::detail

#endif
