// SPDX-License-Identifier: MIT
#pragma once
// A test runner for constant tables of checks.

#include <brindlecot_runner/check.hpp>
#include <brindlecot_runner/sink.hpp>

#include <span>
#include <string_view>

namespace brindlecot::runner {

// Exit status when every selected check passed (or none was to run, unless
// --no-tests=fail), and when any failed, the command line was rejected, or none was to
// run under --no-tests=fail.
inline constexpr int exit_passed = 0;
inline constexpr int exit_failed = 101;

// What a run takes from its process besides the arguments.
struct Console {
    Sink& out;                 // the report, the list and the usage
    Sink& err;                 // the line that rejects a command line, or that says
                               // no check was to run
    std::string_view program;  // the program's name, as the usage and errors show it
    bool out_is_terminal = false;
    bool no_color = false;  // NO_COLOR is set to a non-empty value
};

// Parses the command line, runs the selected checks of `table` in table order and
// reports them on standard output (errors on standard error). Returns the exit status.
[[nodiscard]] int run(std::span<const CheckEntry> table, int argc, const char* const* argv);

// The same on a given console, with `arguments` excluding the program's name.
[[nodiscard]] int run(std::span<const CheckEntry> table,
                      std::span<const std::string_view> arguments, const Console& console);

}  // namespace brindlecot::runner
