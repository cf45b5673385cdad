// SPDX-License-Identifier: MIT
#include "options.hpp"

#include <brindlecot_runner/hex_digits.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace brindlecot::runner {
namespace {

// Makes any argument fit on one message line: newline and tab get their short escapes, and the
// other bytes below 0x20 and 0x7F go through append_byte_escape. Bytes from 0x80 up pass
// unchanged, so UTF-8 text stays readable. Quotes and backslashes inside the argument are copied
// as they are, so the result is for people to read, not for parsing back.
std::string quoted(std::string_view argument) {
    std::string out = "'";
    for (const char c : argument) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the `< 0x20` test;
        // as unsigned char it compares as 195 and is copied.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            append_byte_escape(out, byte);
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

// Gives every option that checks its value the same wording. For "0" given to --test-threads the
// result is: invalid value '0' for option '--test-threads': expected a whole number of threads
// from 1 up.
std::string bad_value(std::string_view value, std::string_view option, std::string_view expected) {
    return "invalid value " + quoted(value) + " for option " + quoted(option) + ": expected " +
           std::string(expected);
}

// Pairs a word of the command line with the enumerator it stands for; choose() searches arrays of
// these.
template <class T>
struct Choice {
    std::string_view word;
    T value;
};

// The words also appear in the help and in the "expected" text of the matching row of option_rows,
// so a new one has to be added in all three places. The array size must equal the number of rows:
// a larger one adds a row with an empty word, which choose() would match to an empty value.
constexpr std::array<Choice<Format>, 4> format_choices{{
    {"pretty", Format::pretty},
    {"terse", Format::terse},
    {"json", Format::json},
    {"junit", Format::junit},
}};

constexpr std::array<Choice<ColorChoice>, 3> color_choices{{
    {"auto", ColorChoice::automatic},
    {"always", ColorChoice::always},
    {"never", ColorChoice::never},
}};

// Matches the whole word, case included, so "JSON" or "js" finds nothing and the caller turns the
// nullopt into a bad_value message.
template <class T, std::size_t N>
std::optional<T> choose(const std::array<Choice<T>, N>& choices, std::string_view word) {
    const auto found = std::find_if(choices.begin(), choices.end(),
                                    [word](const Choice<T>& c) { return c.word == word; });
    if (found == choices.end()) {
        return std::nullopt;
    }
    return found->value;
}

// A whole number from 1 up, digits only.
std::optional<std::size_t> positive_count(std::string_view text) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads no leading space or plus sign, and no minus sign into an unsigned type, so
    // " 4", "+4" and "-1" all fail. "4x" stops before the x and fails `stop != end`, and a number
    // too large for size_t sets `error`. Leading zeros are accepted: "08" is 8.
    if (text.empty() || error != std::errc{} || stop != end || value == 0) {
        return std::nullopt;
    }
    return value;
}

// Seconds as digits with an optional fraction of up to six digits ("10", "0.25"),
// above zero and below a billion.
std::optional<std::chrono::microseconds> positive_seconds(std::string_view text) {
    const std::size_t point = text.find('.');
    // Without a point, `point` is npos and substr takes the whole text.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto all_digits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    // At most nine whole and six fraction digits keep the result below 10^15 microseconds, so the
    // arithmetic below cannot overflow an int64_t. Both ".5" and "5." are rejected, and a second
    // point lands in `fraction`, where all_digits refuses it.
    if (whole.empty() || whole.size() > 9 || !all_digits(whole) || fraction.size() > 6 ||
        !all_digits(fraction) || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    std::int64_t micros = 0;
    for (const char c : whole) {
        micros = micros * 10 + (c - '0');
    }
    // Always takes six steps, filling up missing places with zeros, which scales seconds to
    // microseconds without floating point. "0.25" goes 0, 2, 25, 250 and on to 250000; "10"
    // becomes 10000000.
    for (std::size_t i = 0; i < 6; ++i) {
        micros = micros * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    // Only here is zero caught, since "0" and "0.000" are well-formed digits.
    if (micros == 0) {
        return std::nullopt;
    }
    return std::chrono::microseconds{micros};
}

// A whole number of bytes, digits only.
std::optional<std::size_t> byte_count(std::string_view text) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Unlike positive_count, this accepts 0.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

constexpr std::array<Choice<NoTests>, 3> no_tests_choices{{
    {"pass", NoTests::pass},
    {"warn", NoTests::warn},
    {"fail", NoTests::fail},
}};

// Applies an option; returns the reason when its value is bad.
using Apply = std::optional<std::string> (*)(Options& options, std::string_view value,
                                             std::string_view option);

// One option: how it is spelled, what it takes, what it does and how --help and the
// manual (docs/runner.md) describe it. In `help`, a line break starts a new line of
// the usage; the manual joins the lines with spaces.
struct OptionRow {
    // Includes the dashes and is compared whole, so abbreviations such as "--iso" are unknown
    // options.
    std::string_view name;
    std::string_view alias;
    // Also steers the parser: a row with a name here consumes "=VALUE" or the next argument, and a
    // row without one rejects "=VALUE".
    std::string_view value;  // the value's name in the usage; empty: the option takes none
    std::string_view help;
    // A null pointer makes parse_command_line return HelpRequest instead of calling it.
    Apply apply;  // none: --help
};

// The rows appear in the usage in this order. Each lambda captures nothing, so it converts to the
// plain function pointer Apply and the table can be constexpr; whatever a row needs must come in
// through its parameters.
constexpr std::array<OptionRow, 13> option_rows{{
    {"--exact", "", "", "filters match whole names instead of parts of names",
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.exact = true;
         return std::nullopt;
     }},
    {"--skip", "", "PATTERN", "leave out names containing PATTERN; may be repeated",
     [](Options& o, std::string_view value, std::string_view) -> std::optional<std::string> {
         // Repeats add up here, whereas an option that sets a single value keeps the last one
         // given. The view is stored without copying the characters.
         o.skips.push_back(value);
         return std::nullopt;
     }},
    {"--list", "", "", "print the selected names, one a line, in table order, and run nothing",
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.list = true;
         return std::nullopt;
     }},
    {"--include-ignored", "", "", "run the checks marked ignored too",
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.include_ignored = true;
         return std::nullopt;
     }},
    {"--test-threads", "", "N",
     "run checks on N threads (default: one per hardware thread); 1 runs them one after "
     "another on the calling thread; under --isolate, N child processes at a time",
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         o.threads = positive_count(value);
         if (!o.threads) {
             return bad_value(value, option, "a whole number of threads from 1 up");
         }
         return std::nullopt;
     }},
    {"--format", "", "FORMAT",
     "pretty (default): a line per check, the failures, a summary;\n"
     "terse: a character per check (. ok, F failed, i ignored), 80 a line, the failures, a "
     "summary;\n"
     "json: one JSON object per event, one a line;\n"
     "junit: a JUnit XML document at the end",
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         const auto format = choose(format_choices, value);
         if (!format) {
             return bad_value(value, option, "pretty, terse, json or junit");
         }
         o.format = *format;
         return std::nullopt;
     }},
    {"--color", "", "WHEN",
     "auto (default): colour only a terminal, and not when NO_COLOR is set and not empty; "
     "always; never; JSON and JUnit are never coloured",
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         const auto color = choose(color_choices, value);
         if (!color) {
             return bad_value(value, option, "auto, always or never");
         }
         o.color = *color;
         return std::nullopt;
     }},
    {"--isolate", "", "",
     "run each check in a child process of its own: a check that crashes, aborts or exits "
     "fails alone, naming the cause, and so does one that leaves a process behind that "
     "still holds its output open 0.1s after it ended (a leaked process)",
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.isolate = true;
         return std::nullopt;
     }},
    {"--timeout", "", "SECONDS",
     "fail a check still running after SECONDS (such as 30 or 0.5) and kill it; implies "
     "--isolate",
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         o.timeout = positive_seconds(value);
         if (!o.timeout) {
             return bad_value(value, option, "seconds above 0, such as 30 or 0.5");
         }
         // No row sets isolate back to false, so --timeout and --isolate may come in either order.
         o.isolate = true;
         return std::nullopt;
     }},
    {"--nocapture", "", "",
     "under --isolate, let each check's output through as it is written instead of "
     "capturing it",
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.nocapture = true;
         return std::nullopt;
     }},
    {"--capture-limit", "", "BYTES",
     "under --isolate, keep the first BYTES and the last BYTES of each stream a check "
     "prints (default: 1048576, 1 MiB) and mark how many bytes between them were left out",
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         o.capture_limit = byte_count(value);
         // Tests whether a number was read, not whether it is zero: a limit of 0 is kept and stays
         // distinct from the empty optional that means the default.
         if (!o.capture_limit) {
             return bad_value(value, option, "a whole number of bytes");
         }
         return std::nullopt;
     }},
    {"--no-tests", "", "WHAT",
     "what a run with no check to run does: warn (default) names the filters in a warning "
     "on standard error and passes; pass passes without a word; fail names them in an "
     "error and exits 101",
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         const auto choice = choose(no_tests_choices, value);
         if (!choice) {
             return bad_value(value, option, "pass, warn or fail");
         }
         o.no_tests = *choice;
         return std::nullopt;
     }},
    {"--help", "-h", "", "print this help and exit", nullptr},
}};

// "-h, --help" or "--skip PATTERN": how the usage names an option.
std::string synopsis(const OptionRow& option) {
    // usage_text calls this once to measure the column and again to print it, so both passes see
    // the same width.
    std::string text;
    if (!option.alias.empty()) {
        text += option.alias;
        text += ", ";
    }
    text += option.name;
    if (!option.value.empty()) {
        text += ' ';
        text += option.value;
    }
    return text;
}

// Appends `paragraph` in lines of at most `width` columns from `indent` on, breaking
// between words and where it holds a line break; the first line continues the text.
void append_wrapped(std::string& text, std::string_view paragraph, std::size_t indent,
                    std::size_t width) {
    // Assumes the caller has already brought the current line to column `indent`; nothing is
    // written to get there. Columns are counted in bytes, which is exact for ASCII help texts.
    std::size_t column = indent;
    bool line_empty = true;
    while (!paragraph.empty()) {
        // Spaces are dropped here and one is written back only between two words on the same line,
        // so runs of spaces collapse and a wrapped line never ends in one. A line break takes
        // effect at once and indents the new line.
        if (paragraph.front() == '\n' || paragraph.front() == ' ') {
            if (paragraph.front() == '\n') {
                text += '\n';
                text.append(indent, ' ');
                column = indent;
                line_empty = true;
            }
            paragraph.remove_prefix(1);
            continue;
        }
        // The last word has no separator after it; min turns npos into the remaining length.
        const std::size_t end = std::min(paragraph.find_first_of(" \n"), paragraph.size());
        const std::string_view word = paragraph.substr(0, end);
        // The 1 is the space before the word. At width 80 and column 75, a word of four bytes ends
        // exactly at 80 and stays, and one of five moves down. A word too long for an empty line
        // is written whole and overruns the width, since breaking again would gain nothing.
        if (!line_empty && column + 1 + word.size() > width) {
            text += '\n';
            text.append(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        line_empty = false;
        paragraph.remove_prefix(end);
    }
}

}  // namespace

// Opens the file-local quoting to the other sources of the runner, so their messages spell
// arguments the same way.
std::string quoted_argument(std::string_view argument) {
    return quoted(argument);
}

// Looks each option up in option_rows, settles where its value comes from, then lets the row's
// apply function change `options` in place. A rejection drops the half-filled Options, so appliers
// need not undo anything.
ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments) {
    Options options;
    bool only_filters = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Testing only_filters first makes a second "--" a filter too. The size test lets "" and
        // "-" through as filters and keeps front() away from an empty view.
        if (only_filters || argument.size() < 2 || argument.front() != '-') {
            options.filters.push_back(argument);
            continue;
        }
        if (argument == "--") {
            only_filters = true;
            continue;
        }
        // Only long options are split, at the first '=': "--skip=a=b" gives the value "a=b", while
        // "-h=x" is looked up whole and is unknown.
        const std::size_t equals =
            argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        const std::string_view name = argument.substr(0, equals);
        const auto* const known =
            std::find_if(option_rows.begin(), option_rows.end(), [name](const OptionRow& s) {
                return s.name == name || (!s.alias.empty() && s.alias == name);
            });
        if (known == option_rows.end()) {
            return Rejection{"unknown option " + quoted(name)};
        }
        std::string_view value;
        if (known->value.empty()) {
            // Tests for the '=' itself, so "--list=" is rejected although nothing follows it.
            if (equals != std::string_view::npos) {
                return Rejection{"option " + quoted(name) + " takes no value, got " +
                                 quoted(argument)};
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it looks like: "--skip --list" skips names
            // containing "--list". Advancing i keeps the loop from reading that argument again.
            value = arguments[++i];
        } else {
            return Rejection{"option " + quoted(name) + " needs a value"};
        }
        // Has to come before the call below, which would otherwise go through a null pointer.
        if (known->apply == nullptr) {
            return HelpRequest{};
        }
        // `name` is the spelling the user typed, without any "=VALUE", and ends up in the message.
        if (auto reason = known->apply(options, value, name)) {
            return Rejection{std::move(*reason)};
        }
    }
    return options;
}

// Goes over the table twice: first to find the longest synopsis, then to print each row with its
// help starting in one common column.
std::string usage_text(std::string_view program) {
    constexpr std::size_t width = 80;
    std::size_t longest = 0;
    for (const OptionRow& option : option_rows) {
        longest = std::max(longest, synopsis(option).size());
    }
    // Two spaces before the name and at least two after it. The longest synopsis, "--capture-limit
    // BYTES", has 21 characters, so help starts after 25 columns.
    const std::size_t help_column = 2 + longest + 2;

    std::string text = "Usage: ";
    text += program;
    text += " [OPTION]... [FILTER]...\n";
    text +=
        "\n"
        "Runs the checks of this program's table in table order and reports each one.\n"
        "A check is selected when its name contains any FILTER (every check when none is\n"
        "given) and none of the --skip patterns. Arguments after -- are all filters, and\n"
        "so is a lone -.\n"
        "\n"
        "Options (--name VALUE and --name=VALUE are the same):\n";
    for (const OptionRow& option : option_rows) {
        const std::string name = synopsis(option);
        text += "  ";
        text += name;
        // Cannot wrap below zero, because no name is longer than `longest`. "-h, --help" has 10
        // characters and gets 25 - 2 - 10 = 13 spaces.
        text.append(help_column - 2 - name.size(), ' ');
        append_wrapped(text, option.help, help_column, width);
        text += '\n';
    }
    text +=
        "\n"
        "Output of the checks: run in this process, what a check prints goes straight\n"
        "through and is flushed before its result line. Under --isolate it is captured\n"
        "through pipes, unbuffered, so a crash loses none of it, and shown with the\n"
        "check's failure (JSON: fields stdout and stderr; JUnit: system-out and\n"
        "system-err); a passing check's output is shown only with --nocapture. Past the\n"
        "capture limit, the middle of a stream is left out and a line says how many\n"
        "bytes.\n"
        "\n"
        "Exit status: 0 when every selected check passed, or when there was no check to\n"
        "run (with --no-tests=fail: 101); 101 when any failed, or the command line was\n"
        "rejected.\n";
    return text;
}

}  // namespace brindlecot::runner
