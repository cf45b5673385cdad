// SPDX-License-Identifier: MIT
#pragma once
// Running the runner for a test: in this process on a fixture table with its output
// captured, or as the fixture program in a child process.

#include <brindlecot_runner/runner.hpp>

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::runner::tests {

struct Captured {
    int status = -1;  // the exit status; for a child, -1 when a signal ended it
    std::string out;
    std::string err;
    // For the fixture program: how long it ran, and the most memory it and the children
    // it waited for held at once (its peak resident set; 0 where unknown, on Windows).
    std::chrono::milliseconds elapsed{0};
    std::size_t peak_kib = 0;
};

struct Terminal {
    bool out_is_terminal = false;
    bool no_color = false;
};

[[nodiscard]] Captured run_in_process(std::span<const CheckEntry> table,
                                      std::vector<std::string_view> arguments,
                                      Terminal terminal = {});

// Where the fixture program's standard output goes: a pipe read to its end, a pipe
// nobody reads, a file read once the program has ended, or a terminal (a
// pseudo-terminal whose line breaks come back as "\r\n").
enum class Stdout { captured, closed_pipe, file, terminal };

// Runs the fixture program with `arguments`, the sanitizers told to leave the signals
// of deliberate crashes alone, NO_COLOR unset and `variables` ("NAME=VALUE") added to
// its environment. Fails the calling check if it does not end within a minute (a hang
// guard, not a measure of speed).
[[nodiscard]] Captured run_fixture_program(const std::vector<std::string>& arguments,
                                           Stdout out = Stdout::captured,
                                           const std::vector<std::string>& variables = {});

// The lines of `text`, without their line breaks.
[[nodiscard]] std::vector<std::string> lines_of(std::string_view text);

// The "test NAME ... RESULT" lines of a pretty report.
[[nodiscard]] std::vector<std::string> check_lines(std::string_view report);

// The report with every duration replaced by T: "finished in Ts", "seconds":T, time="T".
[[nodiscard]] std::string masked_durations(const std::string& report);

}  // namespace brindlecot::runner::tests
