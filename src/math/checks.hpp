#pragma once
// The self-check program's checks of the math module.

#include "runner/check.hpp"

#include <array>

namespace brindlecot::math::tests {

inline constexpr std::array<runner::CheckEntry, 0> checks{};

}  // namespace brindlecot::math::tests
