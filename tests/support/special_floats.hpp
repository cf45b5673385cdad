// SPDX-License-Identifier: MIT
#pragma once
// The float values every edge-case table needs.

#include <limits>

namespace brindlecot::test_support {

inline constexpr float inf = std::numeric_limits<float>::infinity();
inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();

}  // namespace brindlecot::test_support
