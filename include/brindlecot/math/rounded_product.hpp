#pragma once
// A product rounded to single precision before anything is added to it.
//
// Inline float code runs under the flags of whoever includes it. With
// -ffp-contract=fast (GCC's default outside ISO mode) and a target with fused
// multiply-add (-march=native), `a * b + c` may become one fma, rounded once instead of
// twice, and the result changes in its last bits. Passing the product through an empty
// asm statement that claims to modify it hides its origin from the optimizer: it is a
// rounded float in a register and can only be added as such. The statement emits no
// instruction. Other targets and compilers store the product through a volatile, which
// rounds it just the same at the price of a memory round trip.

#include <brindlecot/float_evaluation.hpp>

namespace brindlecot::math {

[[nodiscard]] inline float rounded_product(float a, float b) noexcept {
    float product = a * b;
#if defined(__GNUC__) && defined(__x86_64__)
    asm("" : "+x"(product));
#elif defined(__GNUC__) && defined(__aarch64__)
    asm("" : "+w"(product));
#else
    volatile float stored = product;
    product = stored;
#endif
    return product;
}

}  // namespace brindlecot::math
