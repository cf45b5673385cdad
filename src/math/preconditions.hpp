// SPDX-License-Identifier: MIT
#pragma once
// Whether the library checks the preconditions of its interface: in builds without
// NDEBUG, and in builds that check the standard library's own (_GLIBCXX_ASSERTIONS, as the
// debug and sanitizer presets set, or libc++'s assertions). A failed check prints what was
// asked and aborts. Elsewhere nothing is checked and nothing is paid for it.

#include <brindlecot/detail/float_evaluation.hpp>

#if !defined(NDEBUG) || defined(_GLIBCXX_ASSERTIONS) || defined(_LIBCPP_ENABLE_ASSERTIONS)
#define BRINDLECOT_DETAIL_CHECKS_PRECONDITIONS 1
#else
#define BRINDLECOT_DETAIL_CHECKS_PRECONDITIONS 0
#endif
