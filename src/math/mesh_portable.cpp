// The mesh kernels in plain C++, one triangle per step, without a branch per region:
// the same bits as the vector paths, on any target.

#include "math/mesh_kernel.hpp"

#include <cstddef>

namespace brindlecot::math::mesh_detail {
namespace {

struct Portable {
    static constexpr std::size_t lanes = 1;
    float v;

    struct Mask {
        bool m;
        friend Mask operator&(Mask x, Mask y) noexcept { return {x.m && y.m}; }
        friend Mask operator|(Mask x, Mask y) noexcept { return {x.m || y.m}; }
    };

    static Portable load(const float* p) noexcept { return {*p}; }
    static void store(float* p, Portable x) noexcept { *p = x.v; }
    static Portable broadcast(float f) noexcept { return {f}; }
    friend Portable operator+(Portable x, Portable y) noexcept { return {x.v + y.v}; }
    friend Portable operator-(Portable x, Portable y) noexcept { return {x.v - y.v}; }
    friend Portable operator*(Portable x, Portable y) noexcept { return {x.v * y.v}; }
    friend Portable operator/(Portable x, Portable y) noexcept { return {x.v / y.v}; }
    static Mask le(Portable x, Portable y) noexcept { return {x.v <= y.v}; }
    static Mask ge(Portable x, Portable y) noexcept { return {x.v >= y.v}; }
    static Mask lt(Portable x, Portable y) noexcept { return {x.v < y.v}; }
    static Mask is_nan(Portable x) noexcept { return {x.v != x.v}; }
    static Mask is_number(Portable x) noexcept { return {x.v == x.v}; }
    static Portable select(Mask mask, Portable if_true, Portable if_false) noexcept {
        return mask.m ? if_true : if_false;
    }
};

}  // namespace

const Kernels portable_kernels = Kernel<Portable>::kernels;

}  // namespace brindlecot::math::mesh_detail
