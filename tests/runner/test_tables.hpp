// SPDX-License-Identifier: MIT
#pragma once
// The runner's own tests, a table per file; main joins them.

#include <brindlecot_runner/check.hpp>

#include <span>

namespace brindlecot::runner::tests {

[[nodiscard]] std::span<const CheckEntry> command_line_checks();
[[nodiscard]] std::span<const CheckEntry> outcome_checks();
[[nodiscard]] std::span<const CheckEntry> report_format_checks();
[[nodiscard]] std::span<const CheckEntry> child_process_checks();
[[nodiscard]] std::span<const CheckEntry> golden_report_checks();

}  // namespace brindlecot::runner::tests
