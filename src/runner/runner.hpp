#pragma once
// A test runner for constant tables of checks.

#include "runner/check.hpp"

#include <span>

namespace brindlecot::runner {

// Exit status when every selected check passed, and when any failed or the command
// line was rejected.
inline constexpr int exit_passed = 0;
inline constexpr int exit_failed = 101;

// Parses the command line, runs the selected checks of `table` in table order and
// reports them on standard output (errors on standard error). Returns the exit status.
[[nodiscard]] int run(std::span<const CheckEntry> table, int argc, const char* const* argv);

}  // namespace brindlecot::runner
