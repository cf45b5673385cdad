// SPDX-License-Identifier: MIT
#pragma once
// What the library's exact bits need of the code that includes it. Every public header
// and every source of the library includes this one.
//
// Excess precision. Every float result of this library is fixed to the bit, which holds
// only where each float operation is rounded to float. A target that evaluates float
// expressions in a wider format (x87 arithmetic on 32-bit x86 reports FLT_EVAL_METHOD 2)
// rounds differently and would give other bits without a word, so such a build stops
// here.
//
// The caller's float semantics. The inline and constexpr functions of the headers are
// compiled with the flags of the code that includes them. Contraction into fused
// multiply-adds is kept out by rounding each product on its own (rounded_product.hpp),
// but -ffast-math and its parts (finite math only, reassociation, reciprocals, no signed
// zeros) change what comparisons, sums and divisions mean. Where the preprocessor shows
// such flags, BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS is 1 and every public float operation
// calls the library's own compiled copy at run time instead (a constant expression still
// evaluates inline). Those inline functions then carry the ABI tag below, so that the
// linker never takes the caller's copy of one for the library's or the other way round.
// Clang's -fassociative-math, -freciprocal-math and -fno-signed-zeros, given alone, leave
// no mark in the preprocessor, so they cannot be routed (docs/floating-point.md).

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "brindlecot_common needs float arithmetic without excess precision (FLT_EVAL_METHOD 0); on x86, compile with SSE2 arithmetic: -msse2 -mfpmath=sse (MSVC: /arch:SSE2)"
#endif

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) || \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) ||                     \
    defined(__NO_SIGNED_ZEROS__) || defined(_M_FP_FAST)
#define BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS 1
#else
#define BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS 0
#endif

#if BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS && (defined(__GNUC__) || defined(__clang__))
#define BRINDLECOT_DETAIL_FLOAT_ABI [[gnu::abi_tag("caller_float_flags")]]
#else
#define BRINDLECOT_DETAIL_FLOAT_ABI
#endif
