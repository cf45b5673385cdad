// SPDX-License-Identifier: MIT
#pragma once
// A locale that writes numbers unlike the classic one: a comma as decimal point and a
// thousands separator after every digit. Text that must not depend on the caller's
// locale is written into a stream imbued with it.

#include <locale>
#include <sstream>

namespace brindlecot::test_support {

// The classic locale with a ',' decimal point and '.' between every digit.
[[nodiscard]] std::locale hostile_locale();

// An empty string stream imbued with hostile_locale().
[[nodiscard]] std::ostringstream hostile_stream();

}  // namespace brindlecot::test_support
