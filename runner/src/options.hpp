// SPDX-License-Identifier: MIT
#pragma once
// The runner's command line: what it asks for, and how it is read.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brindlecot::runner {

enum class Format { pretty, terse, json, junit };
enum class ColorChoice { automatic, always, never };
// What a run with no check to run does (--no-tests).
enum class NoTests { pass, warn, fail };

struct Options {
    std::vector<std::string_view> filters;  // a name is selected if it contains any
    std::vector<std::string_view> skips;    // and contains none of these
    bool exact = false;                     // filters match whole names instead
    bool list = false;
    bool include_ignored = false;
    std::optional<std::size_t> threads;  // none: the hardware's concurrency
    Format format = Format::pretty;
    ColorChoice color = ColorChoice::automatic;
    bool isolate = false;
    std::optional<std::chrono::microseconds> timeout;  // implies isolate
    bool nocapture = false;                    // an isolated check's output streams through instead
    std::optional<std::size_t> capture_limit;  // none: the default
    NoTests no_tests = NoTests::warn;
};

struct HelpRequest {};

// A rejected command line: the one line that says why, without the pointer to --help.
struct Rejection {
    std::string reason;
};

using ParsedCommandLine = std::variant<Options, HelpRequest, Rejection>;

// Reads the arguments (the program's name excluded) from left to right; the first
// bad argument or -h/--help ends the reading. The result refers into `arguments`.
[[nodiscard]] ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments);

// An argument as messages quote it: in single quotes, control bytes spelled out ("\n",
// "\t", "\x01") so that the message stays one line.
[[nodiscard]] std::string quoted_argument(std::string_view argument);

// The usage text that --help prints; its table of options comes from the same table of
// options that the parser reads, help texts included.
[[nodiscard]] std::string usage_text(std::string_view program);

}  // namespace brindlecot::runner
