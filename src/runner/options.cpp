// SPDX-License-Identifier: MIT
#include "runner/options.hpp"

#include "runner/hex_digits.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace brindlecot::runner {
namespace {

// An argument as an error line quotes it: control bytes spelled out so that the
// line stays one line.
std::string quoted(std::string_view argument) {
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable. A tab inside `a b`
    // comes out as the two characters \t between the quotes.
    std::string out = "'";
    for (const char c : argument) {
        // Where plain char is signed, a byte such as 0xC3 is negative and would pass the `< 0x20`
        // test below, so the comparison needs the unsigned value.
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

// The value and the option both go through quoted(), since both come from the command line;
// `expected` is fixed text from the option table and is added as it is.
std::string bad_value(std::string_view value, std::string_view option, std::string_view expected) {
    return "invalid value " + quoted(value) + " for option " + quoted(option) + ": expected " +
           std::string(expected);
}

// One row of a word-to-enumerator table, searched by choose().
template <class T>
struct Choice {
    std::string_view word;
    T value;
};

// The error text for --format in option_specs and the help in usage_text() spell these words out
// again, so a new format has to be added in all three places.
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

// Matches the whole word, case included: "json" is found, "JSON" and "js" give nullopt. The caller
// turns nullopt into the error line.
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
    // from_chars skips no white space and takes no plus sign, and for an unsigned type no minus
    // sign either, so " 4", "+4" and "-4" all fail here.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // `stop != end` rejects trailing text such as "4x", where the number itself parsed; `error`
    // covers a number too large for size_t. Leading zeros are accepted: "08" is 8.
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
    // A point needs digits on both sides, so ".5" and "5." are both rejected. A second point, as
    // in "1.2.3", lands in the fraction and fails the digit test. Nine whole digits and six of
    // fraction bound the result at 999999999999999 microseconds, so the arithmetic below cannot
    // overflow int64.
    if (whole.empty() || whole.size() > 9 || !all_digits(whole) || fraction.size() > 6 ||
        !all_digits(fraction) || (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    std::int64_t micros = 0;
    for (const char c : whole) {
        micros = micros * 10 + (c - '0');
    }
    // Always six rounds, padding a short fraction with zeros, which scales the seconds to
    // microseconds without floating point. For "0.25" the whole part leaves 0, then 2, 5, 0, 0, 0,
    // 0 make 250000; "10" becomes 10000000.
    for (std::size_t i = 0; i < 6; ++i) {
        micros = micros * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    // Zero can be written in several ways ("0", "000", "0.000000"), so it is tested on the result.
    if (micros == 0) {
        return std::nullopt;
    }
    return std::chrono::microseconds{micros};
}

// Decides whether parse_command_line() refuses an `=VALUE` part or demands a value, possibly
// consuming the next argument.
enum class Takes { nothing, value };

// One row per option. parse_command_line() finds the row, settles the value according to `takes`,
// then calls `apply`; a null `apply` marks the request for help.
struct OptionSpec {
    // Includes the leading dashes and is compared whole, so abbreviations are unknown options.
    std::string_view name;
    // Empty when the option has no second spelling.
    std::string_view alias;
    Takes takes;
    // Applies the option; returns the reason when its value is bad.
    std::optional<std::string> (*apply)(Options& options, std::string_view value,
                                        std::string_view option);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// OptionSpec. A new row needs the array size raised and a line in usage_text(), which is not
// generated from this table.
constexpr std::array<OptionSpec, 11> option_specs{{
    {"--exact", "", Takes::nothing,
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.exact = true;
         return std::nullopt;
     }},
    {"--skip", "", Takes::value,
     [](Options& o, std::string_view value, std::string_view) -> std::optional<std::string> {
         // Repeats add up here, whereas for --format, --color, --test-threads and --timeout the
         // last one given wins.
         o.skips.push_back(value);
         return std::nullopt;
     }},
    {"--list", "", Takes::nothing,
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.list = true;
         return std::nullopt;
     }},
    {"--include-ignored", "", Takes::nothing,
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.include_ignored = true;
         return std::nullopt;
     }},
    {"--test-threads", "", Takes::value,
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         // A bad value leaves `threads` empty, but the returned reason makes the parser drop these
         // options altogether.
         o.threads = positive_count(value);
         if (!o.threads) {
             return bad_value(value, option, "a whole number of threads from 1 up");
         }
         return std::nullopt;
     }},
    {"--format", "", Takes::value,
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         const auto format = choose(format_choices, value);
         if (!format) {
             return bad_value(value, option, "pretty, terse, json or junit");
         }
         o.format = *format;
         return std::nullopt;
     }},
    {"--color", "", Takes::value,
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         const auto color = choose(color_choices, value);
         if (!color) {
             return bad_value(value, option, "auto, always or never");
         }
         o.color = *color;
         return std::nullopt;
     }},
    {"--isolate", "", Takes::nothing,
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.isolate = true;
         return std::nullopt;
     }},
    {"--timeout", "", Takes::value,
     [](Options& o, std::string_view value, std::string_view option) -> std::optional<std::string> {
         o.timeout = positive_seconds(value);
         if (!o.timeout) {
             return bad_value(value, option, "seconds above 0, such as 30 or 0.5");
         }
         // A check that overruns is stopped by ending its process, so a time limit needs each
         // check in a child of its own.
         o.isolate = true;
         return std::nullopt;
     }},
    {"--nocapture", "", Takes::nothing,
     [](Options& o, std::string_view, std::string_view) -> std::optional<std::string> {
         o.nocapture = true;
         return std::nullopt;
     }},
    {"--help", "-h", Takes::nothing, nullptr},
}};

}  // namespace

// Walks the arguments once, left to right, and stops at the first error or request for help; the
// result is then a Rejection or HelpRequest and the options gathered so far are discarded. Filters
// and options may be mixed in any order until "--".
ParsedCommandLine parse_command_line(std::span<const std::string_view> arguments) {
    Options options;
    bool only_filters = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // An empty argument and a lone "-" are too short to be options and count as filters. After
        // "--" everything does, even "--list" or a second "--".
        if (only_filters || argument.size() < 2 || argument.front() != '-') {
            options.filters.push_back(argument);
            continue;
        }
        if (argument == "--") {
            only_filters = true;
            continue;
        }
        // Only the long form splits at "=", and at the first one: "--skip=a=b" gives the value
        // "a=b". "-h=1" stays whole and is reported as unknown.
        const std::size_t equals =
            argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
        const std::string_view name = argument.substr(0, equals);
        const auto* const known =
            std::find_if(option_specs.begin(), option_specs.end(), [name](const OptionSpec& s) {
                return s.name == name || (!s.alias.empty() && s.alias == name);
            });
        if (known == option_specs.end()) {
            return Rejection{"unknown option " + quoted(name)};
        }
        std::string_view value;
        if (known->takes == Takes::nothing) {
            if (equals != std::string_view::npos) {
                return Rejection{"option " + quoted(name) + " takes no value, got " +
                                 quoted(argument)};
            }
        } else if (equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "--skip --list" skips names
            // containing "--list" and lists nothing. The increment keeps the loop from reading it
            // again.
            value = arguments[++i];
        } else {
            return Rejection{"option " + quoted(name) + " needs a value"};
        }
        // Must come before the call below, as the help row has no function to call. Arguments
        // after --help are not examined, while an error before it has already been returned.
        if (known->apply == nullptr) {
            return HelpRequest{};
        }
        // `name` is the spelling without any "=VALUE", so the error line shows the option and its
        // value separately.
        if (auto reason = known->apply(options, value, name)) {
            return Rejection{std::move(*reason)};
        }
    }
    return options;
}

// `program` is inserted as given, without quoting. The defaults, accepted words and limits below
// are written by hand and have to follow the tables and parsers above.
std::string usage_text(std::string_view program) {
    std::string text = "Usage: ";
    text += program;
    text += " [OPTION]... [FILTER]...\n";
    text +=
        "\n"
        "Runs the checks of this program's table in table order and reports each one.\n"
        "A check is selected when its name contains any FILTER (every check when none is\n"
        "given) and none of the --skip patterns. Arguments after -- are all filters.\n"
        "\n"
        "Options (--name VALUE and --name=VALUE are the same):\n"
        "  --exact              filters match whole names instead of parts of names\n"
        "  --skip PATTERN       leave out names containing PATTERN; may be repeated\n"
        "  --list               print the selected names, one a line, and run nothing\n"
        "  --include-ignored    run the checks marked ignored too\n"
        "  --test-threads N     run checks on N threads (default: one per hardware thread);\n"
        "                       1 runs them one after another on the calling thread\n"
        "  --format FORMAT      pretty (default): a line per check, the failures, a summary\n"
        "                       terse: a character per check, the failures, a summary\n"
        "                       json: one JSON object per event, one a line\n"
        "                       junit: a JUnit XML document at the end\n"
        "  --color WHEN         auto (default): colour only a terminal, and not when\n"
        "                       NO_COLOR is set and not empty; always; never\n"
        "  --isolate            run each check in a child process of its own: a check that\n"
        "                       crashes, aborts or exits fails alone, naming the cause\n"
        "  --timeout SECONDS    fail a check still running after SECONDS (such as 30 or\n"
        "                       0.5) and kill it; implies --isolate\n"
        "  --nocapture          under --isolate, let each check's output through as it is\n"
        "                       written instead of capturing it\n"
        "  -h, --help           print this help and exit\n"
        "\n"
        "Output of the checks: run in this process, what a check prints goes straight\n"
        "through and is flushed before its result line. Under --isolate it is captured\n"
        "through pipes, unbuffered, so a crash loses none of it, and shown with the\n"
        "check's failure (JSON: fields stdout and stderr; JUnit: system-out and\n"
        "system-err); a passing check's output is shown only with --nocapture.\n"
        "\n"
        "Exit status: 0 when every selected check passed (or none was selected), 101 when\n"
        "any failed or the command line was rejected.\n";
    return text;
}

}  // namespace brindlecot::runner
