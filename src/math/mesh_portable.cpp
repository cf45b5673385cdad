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

namespace brindlecot::math::mesh_detail {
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
    // Lane i of out[phase] is element 3 * i + phase of the three packs in a row.
    static void split3(const Portable (&in)[3], Portable (&out)[3]) noexcept {
        const auto element = [&in](std::size_t e) { return in[e / lanes].v[e % lanes]; };
        for (std::size_t phase = 0; phase < 3; ++phase) {
            out[phase] = {
                Floats{element(phase), element(3 + phase), element(6 + phase), element(9 + phase)}};
        }
    }
    static void load_given(const float* p, Portable (&out)[9]) noexcept { split_given(p, out); }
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
};

}  // namespace

// Two steps side by side (eight lanes, then four for what is left).
const Kernels portable_kernels = Kernel<Twice<Portable>>::kernels_with(&Kernel<Portable>::kernels);

}  // namespace brindlecot::math::mesh_detail

#endif
