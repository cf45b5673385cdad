#pragma once
// The self-check program's checks of the traits module.

#include "runner/check.hpp"

#include <array>

namespace brindlecot::traits::tests {

inline constexpr std::array<runner::CheckEntry, 0> checks{};

}  // namespace brindlecot::traits::tests
