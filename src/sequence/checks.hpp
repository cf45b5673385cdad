#pragma once
// The self-check program's checks of the sequence module.

#include "runner/check.hpp"

#include <array>

namespace brindlecot::sequence::tests {

inline constexpr std::array<runner::CheckEntry, 0> checks{};

}  // namespace brindlecot::sequence::tests
