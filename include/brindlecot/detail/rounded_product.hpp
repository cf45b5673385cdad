// SPDX-License-Identifier: MIT
#pragma once
// A product rounded to single precision before anything is added to it.
//
// Inline float code runs under the flags of whoever includes it. With
// -ffp-contract=fast (GCC's default outside ISO mode) and a target with fused
// multiply-add (-march=native), `a * b + c` may become one fma, rounded once instead of
// twice, and the result changes in its last bits. Passing the product through an empty
// asm statement that claims to modify it hides its origin from the optimizer: it is a
// rounded float in a register and can only be added as such. The statement emits no
// instruction, but it does pin the product to a register and keeps the optimizer from
// combining the products around it, so it is used only where fusion is possible:
// - GCC on x86-64 fuses only into an instruction the target has, so a build without
//   FMA (or FMA4) needs no barrier and gets the plain arithmetic;
// - Clang may fold a contracted multiply-add of constants as one fused operation on any
//   target, so it keeps the barrier everywhere.
// The barrier's constraint "v" allows any vector register the target has (all 32 with
// AVX-512), so the product need not be moved to one of the first 16. Other targets and
// compilers store the product through a volatile, which rounds it just the same at the
// price of a memory round trip. A constant expression rounds every operation on its own
// already, so it takes the plain product.

#include <brindlecot/detail/float_evaluation.hpp>

#include <type_traits>

namespace brindlecot::math::detail {

[[nodiscard]] constexpr float rounded_product(float a, float b) noexcept {
    float product = a * b;
    if (std::is_constant_evaluated()) {
        return product;
    }
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__FMA__) && \
    !defined(__FMA4__)
    // Nothing to fuse with.
#elif defined(__GNUC__) && defined(__x86_64__)
    asm("" : "+v"(product));
#elif defined(__GNUC__) && defined(__aarch64__)
    asm("" : "+w"(product));
#else
    volatile float stored = product;
    product = stored;
#endif
    return product;
}

}  // namespace brindlecot::math::detail
