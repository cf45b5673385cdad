// SPDX-License-Identifier: MIT
#pragma once
// Where a platform starts an isolated check as the program anew (Windows has no fork),
// the child learns from a hidden option which row of the table to run and which
// inherited handle takes its outcome.

#include <brindlecot_runner/check.hpp>

#include <span>
#include <string_view>

namespace brindlecot::runner {

// "--isolated-child ROW HANDLE", never shown in the usage.
inline constexpr std::string_view isolated_child_option = "--isolated-child";

// When `arguments` start a child, runs its check with unbuffered standard streams,
// sends the outcome and ends the process; otherwise returns.
void run_if_isolated_child(std::span<const CheckEntry> table,
                           std::span<const std::string_view> arguments);

}  // namespace brindlecot::runner
