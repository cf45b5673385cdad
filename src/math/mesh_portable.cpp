// The mesh query in plain C++: packs of a few floats that the compiler may keep in
// whatever vector registers the build's target has, with the same bits as one at a time.

#include "math/mesh_kernel.hpp"

#include <array>
#include <cstddef>
#include <type_traits>

namespace brindlecot::math::mesh_detail {
namespace {

struct Portable {
    static constexpr std::size_t lanes = 4;
    std::array<float, lanes> v;

    struct Mask {
        std::array<bool, lanes> m;
        friend Mask operator&(Mask x, const Mask& y) noexcept {
            for (std::size_t i = 0; i < lanes; ++i) {
                x.m[i] = x.m[i] && y.m[i];
            }
            return x;
        }
        friend Mask operator|(Mask x, const Mask& y) noexcept {
            for (std::size_t i = 0; i < lanes; ++i) {
                x.m[i] = x.m[i] || y.m[i];
            }
            return x;
        }
    };

    template <class F>
    static auto lanewise(F f) noexcept {
        using Lane = decltype(f(std::size_t{}));
        std::array<Lane, lanes> out{};
        for (std::size_t i = 0; i < lanes; ++i) {
            out[i] = f(i);
        }
        if constexpr (std::is_same_v<Lane, bool>) {
            return Mask{out};
        } else {
            return Portable{out};
        }
    }

    static Portable load(const float* p) noexcept {
        return lanewise([&](std::size_t i) { return p[i]; });
    }
    static void store(float* p, const Portable& x) noexcept {
        for (std::size_t i = 0; i < lanes; ++i) {
            p[i] = x.v[i];
        }
    }
    static Portable broadcast(float f) noexcept {
        return lanewise([&](std::size_t) { return f; });
    }
    friend Portable operator+(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] + y.v[i]; });
    }
    friend Portable operator-(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] - y.v[i]; });
    }
    friend Portable operator*(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] * y.v[i]; });
    }
    friend Portable operator/(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] / y.v[i]; });
    }
    static Mask le(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] <= y.v[i]; });
    }
    static Mask ge(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] >= y.v[i]; });
    }
    static Mask lt(const Portable& x, const Portable& y) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] < y.v[i]; });
    }
    static Mask is_nan(const Portable& x) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] != x.v[i]; });
    }
    static Mask is_number(const Portable& x) noexcept {
        return lanewise([&](std::size_t i) { return x.v[i] == x.v[i]; });
    }
    static Portable select(const Mask& mask, const Portable& if_true,
                           const Portable& if_false) noexcept {
        return lanewise([&](std::size_t i) { return mask.m[i] ? if_true.v[i] : if_false.v[i]; });
    }
};

bool always() noexcept {
    return true;
}

}  // namespace

const Path portable_path{"portable", always, Kernel<Portable>::nearest, Kernel<Portable>::points};

}  // namespace brindlecot::math::mesh_detail
