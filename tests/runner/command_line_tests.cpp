// SPDX-License-Identifier: MIT
// The command line: rejected arguments, help, and which checks a run selects.

#include "fixture_checks.hpp"
#include "harness.hpp"
#include "options.hpp"
#include "test_tables.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

using runner::message;

// A table whose checks all pass, with names that overlap in useful ways.
BRINDLECOT_CHECK(nothing_to_do) {}
// The names are picked so that substring, exact and skip matching give different answers.
// "alpha::one" is also the start of "alpha::one_more", and "gamma::--exact" holds text that looks
// like an option, so it can only be reached by a filter that the parser does not take for a flag.
// The reports below count these four rows, so adding or removing one changes the expected
// "filtered out" numbers.
constexpr std::array named_checks{
    CheckEntry{"alpha::one", nothing_to_do_source, false, false, CheckKind::unit, &nothing_to_do},
    CheckEntry{"alpha::one_more", nothing_to_do_source, false, false, CheckKind::unit,
               &nothing_to_do},
    CheckEntry{"beta::two", nothing_to_do_source, false, false, CheckKind::unit, &nothing_to_do},
    CheckEntry{"gamma::--exact", nothing_to_do_source, false, false, CheckKind::unit,
               &nothing_to_do},
};

// One command line that must be refused. The views point at string literals, so they stay valid
// for as long as the case is used.
struct RejectedCase {
    std::vector<std::string_view> arguments;
    std::string_view quoted_in_error;  // the bad argument as the error names it
};

// Covers refusal before anything runs: the failing status, an empty standard output and a single
// line of error that points to --help. The wording is left open here;
// rejections_name_the_argument_as_given compares whole lines.
BRINDLECOT_CHECK(bad_command_lines_are_rejected_in_one_line) {
    // The count must match the rows. With too few rows the array would still compile, but its last
    // elements would have no arguments, and front() on an empty vector is undefined. What gets
    // quoted depends on the kind of mistake: an unknown "--bogus=1" is quoted without its value, a
    // flag given a value, "--list=yes", is quoted whole, and a bad value is quoted alone, as ''
    // for "--test-threads=". The newline in "--bo\ngus" must come out as a backslash and an n, or
    // the error would spread over two lines.
    const std::array<RejectedCase, 27> cases{{
        {{"--bogus"}, "'--bogus'"},
        {{"-x"}, "'-x'"},
        {{"--bogus=1"}, "'--bogus'"},
        {{"--EXACT"}, "'--EXACT'"},
        {{"--format"}, "'--format'"},
        {{"--skip"}, "'--skip'"},
        {{"alpha", "--test-threads"}, "'--test-threads'"},
        {{"--test-threads", "0"}, "'0'"},
        {{"--test-threads=0"}, "'0'"},
        {{"--test-threads", "-1"}, "'-1'"},
        {{"--test-threads", "4x"}, "'4x'"},
        {{"--test-threads="}, "''"},
        {{"--test-threads", "99999999999999999999999"}, "'99999999999999999999999'"},
        {{"--format", "xml"}, "'xml'"},
        {{"--format=Pretty"}, "'Pretty'"},
        {{"--color", "sometimes"}, "'sometimes'"},
        {{"--timeout", "0"}, "'0'"},
        {{"--timeout", "1."}, "'1.'"},
        {{"--timeout=-2"}, "'-2'"},
        {{"--list=yes"}, "'--list=yes'"},
        {{"--bo\ngus"}, "'--bo\\ngus'"},
        {{"--capture-limit"}, "'--capture-limit'"},
        {{"--capture-limit", "1k"}, "'1k'"},
        {{"--capture-limit=-1"}, "'-1'"},
        {{"--capture-limit", "99999999999999999999999"}, "'99999999999999999999999'"},
        {{"--no-tests"}, "'--no-tests'"},
        {{"--no-tests=Fail"}, "'Fail'"},
    }};
    for (const RejectedCase& c : cases) {
        const std::string what = message("arguments starting ", c.arguments.front());
        const Captured run = run_in_process(fixture::safe_checks, c.arguments);
        BC_ASSERT_EQ(run.status, exit_failed, what);
        BC_ASSERT_EQ(run.out, std::string(), what, ": nothing runs, nothing is reported");
        // The error is split first so that an argument that leaks a raw newline shows up as a
        // second line.
        const std::vector<std::string> lines = lines_of(run.err);
        BC_ASSERT_EQ(lines.size(), std::size_t{1}, what, ": one line, got ", run.err);
        BC_ASSERT(run.err.ends_with("\n"), what);
        // Indexing lines[0] relies on the size assertion above having ended the check when there
        // was no line.
        BC_ASSERT(lines[0].find(c.quoted_in_error) != std::string::npos, what, ": ", lines[0]);
        BC_ASSERT(lines[0].find("--help") != std::string::npos, what, ": ", lines[0]);
    }
}

// One value for --timeout. The optional carries two expectations at once: whether the value is
// accepted, and the exact length it stands for.
struct TimeoutCase {
    std::string_view value;
    std::optional<std::int64_t> microseconds;  // none: rejected
};

// --timeout at the edges of what it reads: nine whole digits, six decimals.
BRINDLECOT_CHECK(timeout_takes_up_to_nine_whole_digits_and_six_decimals) {
    // Digits are counted, not just the size of the number: "0999999999" is below the largest
    // accepted value but has ten whole digits, so it is refused, while "000000001" has nine and
    // means one second. A seventh decimal is refused rather than rounded, so "0.0000001" does not
    // turn into a timeout of zero. "1.5" gives 1 * 1'000'000 + 500'000 = 1'500'000 microseconds.
    const std::array<TimeoutCase, 9> cases{{
        {"999999999", 999'999'999'000'000},
        {"999999999.999999", 999'999'999'999'999},
        {"000000001", 1'000'000},
        {"0.000001", 1},
        {"1.5", 1'500'000},
        {"1000000000", std::nullopt},
        {"0999999999", std::nullopt},
        {"0.0000001", std::nullopt},
        {"1.1234567", std::nullopt},
    }};
    for (const TimeoutCase& c : cases) {
        const std::array<std::string_view, 2> arguments{"--timeout", c.value};
        // Parsing is called directly, without a run, because the interest is in the stored value
        // and not in any output.
        const ParsedCommandLine parsed = parse_command_line(arguments);
        const auto* options = std::get_if<Options>(&parsed);
        // Compares acceptance in both directions, so a value wrongly accepted fails here just as
        // one wrongly refused does.
        BC_ASSERT_EQ(options != nullptr, c.microseconds.has_value(), c.value);
        if (options != nullptr) {
            // The arguments hold no --isolate, so this also pins down that giving a timeout turns
            // isolation on.
            BC_ASSERT(options->timeout.has_value() && options->isolate, c.value);
            // count() has no unit of its own; the expected numbers hold as long as the option is
            // stored in microseconds.
            BC_ASSERT_EQ(options->timeout->count(), *c.microseconds, c.value);
        }
    }
}

// Help takes precedence over the rest of the command line and counts as success, with its text on
// standard output.
BRINDLECOT_CHECK(help_prints_usage_and_exits_zero) {
    for (const std::string_view flag : {"-h", "--help"}) {
        // The flag stands between a filter and an unknown option. "--bogus" alone is rejected in
        // the check above, so a zero status and an empty error stream show that help wins even
        // over a mistake that follows it.
        const Captured run = run_in_process(fixture::safe_checks, {"alpha", flag, "--bogus"});
        BC_ASSERT_EQ(run.status, exit_passed, flag);
        BC_ASSERT_EQ(run.err, std::string(), flag);
        BC_ASSERT(run.out.starts_with("Usage: fixture "), flag, ": ", run.out);
        // The words are looked for anywhere in the text, and the last two are not options. The
        // layout and the full list of options are compared in
        // the_manual_shows_the_options_of_help.
        for (const std::string_view option :
             {"--exact", "--skip", "--list", "--include-ignored", "--test-threads", "--format",
              "--color", "--isolate", "--timeout", "--nocapture", "--capture-limit", "--no-tests",
              "NO_COLOR", "101"}) {
            BC_ASSERT(run.out.find(option) != std::string::npos, "usage lacks ", option);
        }
    }
}

// Arguments and the exact text that --list prints for them, one name to a line; an empty text
// means that nothing was selected.
struct SelectionCase {
    std::vector<std::string_view> arguments;
    std::string_view listed;
};

BRINDLECOT_CHECK(filters_exact_and_skip_select_names_in_table_order) {
    // Several filters widen the selection, and the output keeps the order of the table: "beta"
    // before "alpha" still lists the alpha rows first. --exact applies to filters on either side
    // of it. A skip is taken away from what the filters chose: "one" finds two names and "one_"
    // removes alpha::one_more. After "--" the text "--exact" is an ordinary filter and finds
    // gamma::--exact by substring.
    const std::array<SelectionCase, 14> cases{{
        {{}, "alpha::one\nalpha::one_more\nbeta::two\ngamma::--exact\n"},
        {{"one"}, "alpha::one\nalpha::one_more\n"},
        {{"two", "alpha::one"}, "alpha::one\nalpha::one_more\nbeta::two\n"},
        {{"beta", "alpha"}, "alpha::one\nalpha::one_more\nbeta::two\n"},
        {{"--exact", "alpha::one"}, "alpha::one\n"},
        {{"alpha::one", "--exact"}, "alpha::one\n"},
        {{"--exact", "alpha"}, ""},
        {{"--skip", "more"}, "alpha::one\nbeta::two\ngamma::--exact\n"},
        {{"--skip=alpha", "--skip", "beta"}, "gamma::--exact\n"},
        {{"one", "--skip", "one_"}, "alpha::one\n"},
        {{"--", "--exact"}, "gamma::--exact\n"},
        {{"nothing matches"}, ""},
        {{"-"}, "gamma::--exact\n"},  // a lone - is a filter, not an option
        {{"--exact", "-"}, ""},
    }};
    for (const SelectionCase& c : cases) {
        std::vector<std::string_view> arguments = c.arguments;
        // --list goes to the front because one case contains "--". Added at the end, it would be
        // read there as a filter, and the checks would run instead of being listed.
        arguments.insert(arguments.begin(), "--list");
        const Captured run = run_in_process(named_checks, arguments);
        const std::string what = message("case listing ", c.listed);
        BC_ASSERT_EQ(run.status, exit_passed, what, ": ", run.err);
        BC_ASSERT_EQ(run.out, std::string(c.listed), what);
        // Also holds for the cases that select nothing: a list gives no warning about that.
        BC_ASSERT_EQ(run.err, std::string(), what);
    }
}

// "--option value" and "--option=value" must lead to the same run. Both are compared with one
// expected report, so a spelling that is accepted but ignored shows up where the option affects
// the text, as --format and --skip do.
BRINDLECOT_CHECK(value_options_take_both_spellings) {
    const Captured spaced = run_in_process(
        named_checks,
        {"--format", "terse", "--color", "never", "--test-threads", "2", "--skip", "alpha"});
    const Captured joined = run_in_process(
        named_checks, {"--format=terse", "--color=never", "--test-threads=2", "--skip=alpha"});
    BC_ASSERT_EQ(spaced.status, exit_passed, spaced.err);
    BC_ASSERT_EQ(joined.status, exit_passed, joined.err);
    // Skipping "alpha" removes two of the four rows, which leaves two dots and "2 filtered out".
    // The time differs from run to run, so it is replaced by T before the comparison.
    const std::string report =
        "running 2 checks\n..\n\nsummary: ok. 2 passed, 0 failed, 0 ignored, 2 filtered out; "
        "finished in Ts\n";
    BC_ASSERT_EQ(masked_durations(spaced.out), report);
    BC_ASSERT_EQ(masked_durations(joined.out), report);
}

// Three ways to run nothing, all successful when --no-tests is not given: a filter without a
// match, a table without rows, and a selection that holds just an ignored check.
BRINDLECOT_CHECK(running_nothing_passes) {
    const Captured none = run_in_process(named_checks, {"no such check"});
    BC_ASSERT_EQ(none.status, exit_passed);
    BC_ASSERT_EQ(masked_durations(none.out),
                 std::string("running 0 checks\n\nsummary: ok. 0 passed, 0 failed, 0 ignored, 4 "
                             "filtered out; finished in Ts\n"));
    const Captured empty = run_in_process(std::span<const CheckEntry>{}, {});
    BC_ASSERT_EQ(empty.status, exit_passed);
    // An ignored check that matches the filter is reported on its own line and counted as ignored,
    // not as filtered out. The 1 and the 10 together cover the fixture's table, so a new row there
    // changes this text and the matching case of the --no-tests check.
    const Captured only_ignored = run_in_process(fixture::safe_checks, {"ignored"});
    BC_ASSERT_EQ(only_ignored.status, exit_passed, only_ignored.out);
    BC_ASSERT_EQ(masked_durations(only_ignored.out),
                 std::string("running 0 checks\ntest fixture::ignored_but_fails_when_run ... "
                             "ignored\n\nsummary: ok. 0 passed, 0 failed, 1 ignored, 10 filtered "
                             "out; finished in Ts\n"));
}

// The whole line that rejects a command line, for the spellings that sit at the
// border between an option and a filter or a value.
BRINDLECOT_CHECK(rejections_name_the_argument_as_given) {
    // "-h=1" is unknown as a whole, whereas "--help=1" is recognised and refused for carrying a
    // value. "---" is an unknown option, unlike "-", which is a filter, and "--", which ends the
    // options. Each row needs at least one argument, since front() labels the assertions.
    const std::array<std::pair<std::vector<std::string_view>, std::string_view>, 8> cases{{
        {{"-h=1"}, "error: unknown option '-h=1' (see 'fixture --help')\n"},
        {{"-h=VALUE"}, "error: unknown option '-h=VALUE' (see 'fixture --help')\n"},
        {{"--help=1"},
         "error: option '--help' takes no value, got '--help=1' (see 'fixture --help')\n"},
        {{"--exact=yes"},
         "error: option '--exact' takes no value, got '--exact=yes' (see 'fixture --help')\n"},
        {{"--capture-limit", "1k"},
         "error: invalid value '1k' for option '--capture-limit': expected a whole number of "
         "bytes (see 'fixture --help')\n"},
        {{"--no-tests=maybe"},
         "error: invalid value 'maybe' for option '--no-tests': expected pass, warn or fail "
         "(see 'fixture --help')\n"},
        {{"--no-tests"}, "error: option '--no-tests' needs a value (see 'fixture --help')\n"},
        {{"---"}, "error: unknown option '---' (see 'fixture --help')\n"},
    }};
    for (const auto& [arguments, line] : cases) {
        const Captured run = run_in_process(named_checks, arguments);
        BC_ASSERT_EQ(run.status, exit_failed, arguments.front());
        BC_ASSERT_EQ(run.out, std::string(), arguments.front());
        // The full text is compared, closing newline included, so any change of wording in these
        // errors has to be made here too.
        BC_ASSERT_EQ(run.err, std::string(line), arguments.front());
    }
}

// No limit means that the option was not given, which is different from a limit of 0.
struct CaptureLimitCase {
    std::vector<std::string_view> arguments;
    std::optional<std::size_t> limit;
};

BRINDLECOT_CHECK(capture_limit_takes_a_whole_number_of_bytes) {
    // Zero is a valid limit. 18446744073709551615 is 2^64 - 1, the largest value of a 64-bit
    // size_t; the braces would refuse to compile it for a narrower one. When the option is
    // repeated, the last value holds, so 1 followed by 2 gives 2.
    const std::array<CaptureLimitCase, 5> cases{{
        {{}, std::nullopt},
        {{"--capture-limit", "0"}, 0},
        {{"--capture-limit=65536"}, 65536},
        {{"--capture-limit", "18446744073709551615"}, std::size_t{18446744073709551615u}},
        {{"--capture-limit", "1", "--capture-limit", "2"}, 2},
    }};
    for (const CaptureLimitCase& c : cases) {
        const ParsedCommandLine parsed = parse_command_line(c.arguments);
        const auto* options = std::get_if<Options>(&parsed);
        // The label is the number of arguments because the first case has none, so front() could
        // not be used. The next line dereferences the pointer and depends on this assertion.
        BC_ASSERT(options != nullptr, c.arguments.size());
        BC_ASSERT_EQ(options->capture_limit, c.limit, c.arguments.size());
    }
}

// One run with its complete outcome. The span borrows its table, so the table has to outlive the
// case; an empty one stands for a program without checks.
struct NoTestsCase {
    std::span<const CheckEntry> table;
    std::vector<std::string_view> arguments;
    int status;
    std::string_view err;
    std::string_view out;  // the report, durations masked
};

// Shared by the cases where named_checks runs nothing. The 4 is the number of rows in that table.
constexpr std::string_view nothing_ran_of_four =
    "running 0 checks\n\nsummary: ok. 0 passed, 0 failed, 0 ignored, 4 filtered out; "
    "finished in Ts\n";

// A run with no check to run warns by default, naming what selected nothing; --no-tests
// makes it silent, or a failure. A list is never judged.
BRINDLECOT_CHECK(no_tests_warns_passes_or_fails_a_run_that_runs_nothing) {
    // The verdict goes to the error stream and the status, while the report stays as it is: with
    // --no-tests=fail the summary still says "ok", and the JSON outcome "passed", although the
    // status is exit_failed. The message lists filters first, then --exact, then each skip,
    // whatever their order on the command line, and escapes the tab in "x\ty". Selecting just an
    // ignored check counts as running nothing, and an empty table gives "filters: none".
    const std::vector<NoTestsCase> cases{
        {named_checks,
         {"nothing matches"},
         exit_passed,
         "warning: no check to run; filters: 'nothing matches'\n",
         nothing_ran_of_four},
        {named_checks,
         {"--no-tests", "warn", "--exact", "alpha", "beta", "--skip", "two", "--skip=x\ty"},
         exit_passed,
         "warning: no check to run; filters: 'alpha', 'beta'; --exact; --skip 'two'; --skip "
         "'x\\ty'\n",
         nothing_ran_of_four},
        {named_checks,
         {"--no-tests=pass", "nothing matches"},
         exit_passed,
         "",
         nothing_ran_of_four},
        {named_checks,
         {"--no-tests=fail", "nothing matches"},
         exit_failed,
         "error: no check to run; filters: 'nothing matches' (--no-tests=fail)\n",
         nothing_ran_of_four},
        {{},
         {"--no-tests=fail"},
         exit_failed,
         "error: no check to run; filters: none (--no-tests=fail)\n",
         "running 0 checks\n\nsummary: ok. 0 passed, 0 failed, 0 ignored, 0 filtered out; "
         "finished in Ts\n"},
        {fixture::safe_checks,
         {"--no-tests=fail", "ignored"},
         exit_failed,
         "error: no check to run; filters: 'ignored' (--no-tests=fail)\n",
         "running 0 checks\ntest fixture::ignored_but_fails_when_run ... ignored\n\nsummary: "
         "ok. 0 passed, 0 failed, 1 ignored, 10 filtered out; finished in Ts\n"},
        {named_checks,
         {"--no-tests=fail", "beta"},
         exit_passed,
         "",
         "running 1 check\ntest beta::two ... ok\n\nsummary: ok. 1 passed, 0 failed, 0 ignored, "
         "3 filtered out; finished in Ts\n"},
        {named_checks, {"--no-tests=fail", "--list", "nothing matches"}, exit_passed, "", ""},
        {named_checks,
         {"--no-tests=fail", "--format=json", "nothing matches"},
         exit_failed,
         "error: no check to run; filters: 'nothing matches' (--no-tests=fail)\n",
         "{\"event\":\"run_started\",\"to_run\":0,\"filtered_out\":4}\n{\"event\":\"run_"
         "finished\",\"outcome\":\"passed\",\"passed\":0,\"failed\":0,\"ignored\":0,\"filtered_"
         "out\":4,\"seconds\":T}\n"},
    };
    for (const NoTestsCase& c : cases) {
        const std::string what = message("case erring ", c.err);
        const Captured run = run_in_process(c.table, c.arguments);
        BC_ASSERT_EQ(run.status, c.status, what);
        BC_ASSERT_EQ(run.err, std::string(c.err), what);
        // The report is checked even for failing runs, to show that --no-tests does not change
        // what is printed there.
        BC_ASSERT_EQ(masked_durations(run.out), std::string(c.out), what);
    }
}

// The options section of a usage text, an entry per option: its synopsis ("-h,
// --help", "--skip PATTERN") and its help with the lines joined by spaces.
std::vector<std::pair<std::string, std::string>> options_of_usage(std::string_view usage) {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::vector<std::string> lines = lines_of(usage);
    auto line = std::find_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.starts_with("Options"); });
    BC_ASSERT(line != lines.end(), "no options in the usage");
    // Starts below the heading and ends at the first empty line, so later sections of the usage
    // are not read as options.
    for (++line; line != lines.end() && !line->empty(); ++line) {
        const std::size_t text = line->find_first_not_of(' ');
        // Indentation tells the lines apart: two spaces begin an option, more than two continue
        // the help of the one before.
        if (text == 2) {
            // The synopsis may contain single spaces, so the first double space marks its end. For
            // "  --skip PATTERN  Leave out", the gap is at 16 and substr(2, 14) gives "--skip
            // PATTERN".
            const std::size_t gap = line->find("  ", text);
            BC_ASSERT(gap != std::string::npos, "no help beside ", *line);
            entries.emplace_back(line->substr(2, gap - 2),
                                 line->substr(line->find_first_not_of(' ', gap)));
        } else {
            BC_ASSERT(!entries.empty() && text > 2, "a line of no option: ", *line);
            // One space replaces the line break and the indentation, which makes wrapped help
            // comparable with a manual cell that stands on a single line.
            entries.back().second += ' ' + line->substr(text);
        }
    }
    return entries;
}

// The rows of the first table under "## Options" in the manual, backticks removed.
std::vector<std::pair<std::string, std::string>> options_of_manual(std::string_view manual) {
    std::vector<std::pair<std::string, std::string>> rows;
    const std::vector<std::string> lines = lines_of(manual);
    auto line = std::find(lines.begin(), lines.end(), std::string("## Options"));
    BC_ASSERT(line != lines.end(), "no section ## Options in docs/runner.md");
    // Searches onward from the heading, so tables earlier in the manual are passed over.
    line = std::find_if(line, lines.end(), [](const std::string& l) { return l.starts_with("|"); });
    // A second line must exist because the loop below moves on by two; stepping past end() would
    // be undefined.
    BC_ASSERT(line != lines.end() && line + 1 != lines.end(), "no option table");
    // Removes the markup and padding that the usage text does not have. A cell of nothing but
    // spaces becomes an empty string.
    const auto plain = [](std::string cell) {
        std::erase(cell, '`');
        const std::size_t first = cell.find_first_not_of(' ');
        const std::size_t last = cell.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : cell.substr(first, last - first + 1);
    };
    // Skips the header row and the rule beneath it, then reads up to the first line that is not
    // part of the table.
    for (line += 2; line != lines.end() && line->starts_with("|"); ++line) {
        const std::size_t middle = line->find(" | ");
        BC_ASSERT(middle != std::string::npos && line->ends_with(" |"),
                  "a row of two cells: ", *line);
        // For "| `-h` | Help |", middle is 6 and the size 15: the first cell is the 5 characters
        // from 1, the second the 15 - 6 - 5 = 4 characters from 9. The 5 covers the three
        // characters of the separator and the two that close the row.
        rows.emplace_back(plain(line->substr(1, middle - 1)),
                          plain(line->substr(middle + 3, line->size() - middle - 5)));
    }
    return rows;
}

// --help and the manual's option table say the same, option for option and word for word.
BRINDLECOT_CHECK(the_manual_shows_the_options_of_help) {
    // The manual is read from the source tree when the check runs, so that tree must still be
    // there.
    std::ifstream in(std::string(BRINDLECOT_SOURCE_DIR) + "/docs/runner.md", std::ios::binary);
    BC_ASSERT(in.good(), "cannot read docs/runner.md");
    const std::string manual{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto in_help = options_of_usage(usage_text("fixture"));
    const auto in_manual = options_of_manual(manual);
    // Fixed on purpose to a number: comparing the two lists alone would also pass if both had lost
    // the same option. Adding an option means raising it.
    BC_ASSERT_EQ(in_help.size(), std::size_t{13});
    // Must come before the loop, which indexes both lists with the same i.
    BC_ASSERT_EQ(in_manual.size(), in_help.size());
    // Rows are compared by position, so the manual must also keep the order of --help.
    for (std::size_t i = 0; i < in_help.size(); ++i) {
        BC_ASSERT_EQ(in_manual[i].first, in_help[i].first, "row ", i);
        BC_ASSERT_EQ(in_manual[i].second, in_help[i].second, in_help[i].first);
    }
    // And no line of the usage is wider than a terminal.
    for (const std::string& line : lines_of(usage_text("fixture"))) {
        // size() counts bytes, which equals columns as long as the usage is plain ASCII. Exactly
        // 80 is still allowed.
        BC_ASSERT(line.size() <= 80, "too wide: ", line);
    }
}

// Defining a check is not enough for it to be handed out: it needs a row here. nothing_to_do has
// none, as it serves as the body of the rows in named_checks.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::command_line::", bad_command_lines_are_rejected_in_one_line),
    BRINDLECOT_CHECK_ROW("runner::command_line::",
                         timeout_takes_up_to_nine_whole_digits_and_six_decimals),
    BRINDLECOT_CHECK_ROW("runner::command_line::", help_prints_usage_and_exits_zero),
    BRINDLECOT_CHECK_ROW("runner::command_line::",
                         filters_exact_and_skip_select_names_in_table_order),
    BRINDLECOT_CHECK_ROW("runner::command_line::", value_options_take_both_spellings),
    BRINDLECOT_CHECK_ROW("runner::command_line::", running_nothing_passes),
    BRINDLECOT_CHECK_ROW("runner::command_line::", rejections_name_the_argument_as_given),
    BRINDLECOT_CHECK_ROW("runner::command_line::", capture_limit_takes_a_whole_number_of_bytes),
    BRINDLECOT_CHECK_ROW("runner::command_line::",
                         no_tests_warns_passes_or_fails_a_run_that_runs_nothing),
    BRINDLECOT_CHECK_ROW("runner::command_line::", the_manual_shows_the_options_of_help),
};

}  // namespace

// The span refers to an array with static storage, so it stays valid after the return.
std::span<const CheckEntry> command_line_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
