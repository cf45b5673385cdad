// SPDX-License-Identifier: MIT
#pragma once
// Every float result of this library is fixed to the bit, which holds only where each
// float operation is rounded to float. A target that evaluates float expressions in a
// wider format (x87 arithmetic on 32-bit x86 reports FLT_EVAL_METHOD 2) rounds
// differently and would give other bits without a word, so such a build stops here.
// Every public header and every source of the library includes this one.

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "brindlecot_common needs float arithmetic without excess precision (FLT_EVAL_METHOD 0); on x86, compile with SSE2 arithmetic: -msse2 -mfpmath=sse (MSVC: /arch:SSE2)"
#endif
