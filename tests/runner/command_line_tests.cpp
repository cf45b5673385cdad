// SPDX-License-Identifier: MIT
// The command line: rejected arguments, help, and which checks a run selects.

#include "fixture_checks.hpp"
#include "harness.hpp"
#include "runner/assertions.hpp"
#include "runner/options.hpp"
#include "test_tables.hpp"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

using runner::message;

// A table whose checks all pass, with names that overlap in useful ways.
BRINDLECOT_CHECK(nothing_to_do) {}
constexpr std::array named_checks{
    CheckEntry{"alpha::one", nothing_to_do_source, false, false, CheckKind::unit, &nothing_to_do},
    CheckEntry{"alpha::one_more", nothing_to_do_source, false, false, CheckKind::unit,
               &nothing_to_do},
    CheckEntry{"beta::two", nothing_to_do_source, false, false, CheckKind::unit, &nothing_to_do},
    CheckEntry{"gamma::--exact", nothing_to_do_source, false, false, CheckKind::unit,
               &nothing_to_do},
};

struct RejectedCase {
    std::vector<std::string_view> arguments;
    std::string_view quoted_in_error;  // the bad argument as the error names it
};

BRINDLECOT_CHECK(bad_command_lines_are_rejected_in_one_line) {
    const std::array<RejectedCase, 21> cases{{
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
    }};
    for (const RejectedCase& c : cases) {
        const std::string what = message("arguments starting ", c.arguments.front());
        const Captured run = run_in_process(fixture::safe_checks, c.arguments);
        BC_ASSERT_EQ(run.status, exit_failed, what);
        BC_ASSERT_EQ(run.out, std::string(), what, ": nothing runs, nothing is reported");
        const std::vector<std::string> lines = lines_of(run.err);
        BC_ASSERT_EQ(lines.size(), std::size_t{1}, what, ": one line, got ", run.err);
        BC_ASSERT(run.err.ends_with("\n"), what);
        BC_ASSERT(lines[0].find(c.quoted_in_error) != std::string::npos, what, ": ", lines[0]);
        BC_ASSERT(lines[0].find("--help") != std::string::npos, what, ": ", lines[0]);
    }
}

struct TimeoutCase {
    std::string_view value;
    std::optional<std::int64_t> microseconds;  // none: rejected
};

// --timeout at the edges of what it reads: nine whole digits, six decimals.
BRINDLECOT_CHECK(timeout_takes_up_to_nine_whole_digits_and_six_decimals) {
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
        const ParsedCommandLine parsed = parse_command_line(arguments);
        const auto* options = std::get_if<Options>(&parsed);
        BC_ASSERT_EQ(options != nullptr, c.microseconds.has_value(), c.value);
        if (options != nullptr) {
            BC_ASSERT(options->timeout.has_value() && options->isolate, c.value);
            BC_ASSERT_EQ(options->timeout->count(), *c.microseconds, c.value);
        }
    }
}

BRINDLECOT_CHECK(help_prints_usage_and_exits_zero) {
    for (const std::string_view flag : {"-h", "--help"}) {
        const Captured run = run_in_process(fixture::safe_checks, {"alpha", flag, "--bogus"});
        BC_ASSERT_EQ(run.status, exit_passed, flag);
        BC_ASSERT_EQ(run.err, std::string(), flag);
        BC_ASSERT(run.out.starts_with("Usage: fixture "), flag, ": ", run.out);
        for (const std::string_view option :
             {"--exact", "--skip", "--list", "--include-ignored", "--test-threads", "--format",
              "--color", "--isolate", "--timeout", "--nocapture", "NO_COLOR", "101"}) {
            BC_ASSERT(run.out.find(option) != std::string::npos, "usage lacks ", option);
        }
    }
}

struct SelectionCase {
    std::vector<std::string_view> arguments;
    std::string_view listed;
};

BRINDLECOT_CHECK(filters_exact_and_skip_select_names_in_table_order) {
    const std::array<SelectionCase, 12> cases{{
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
    }};
    for (const SelectionCase& c : cases) {
        std::vector<std::string_view> arguments = c.arguments;
        arguments.insert(arguments.begin(), "--list");
        const Captured run = run_in_process(named_checks, arguments);
        const std::string what = message("case listing ", c.listed);
        BC_ASSERT_EQ(run.status, exit_passed, what, ": ", run.err);
        BC_ASSERT_EQ(run.out, std::string(c.listed), what);
        BC_ASSERT_EQ(run.err, std::string(), what);
    }
}

BRINDLECOT_CHECK(value_options_take_both_spellings) {
    const Captured spaced = run_in_process(
        named_checks,
        {"--format", "terse", "--color", "never", "--test-threads", "2", "--skip", "alpha"});
    const Captured joined = run_in_process(
        named_checks, {"--format=terse", "--color=never", "--test-threads=2", "--skip=alpha"});
    BC_ASSERT_EQ(spaced.status, exit_passed, spaced.err);
    BC_ASSERT_EQ(joined.status, exit_passed, joined.err);
    const std::string report =
        "running 2 checks\n..\n\nsummary: ok. 2 passed, 0 failed, 0 ignored, 2 filtered out; "
        "finished in Ts\n";
    BC_ASSERT_EQ(masked_durations(spaced.out), report);
    BC_ASSERT_EQ(masked_durations(joined.out), report);
}

BRINDLECOT_CHECK(running_nothing_passes) {
    const Captured none = run_in_process(named_checks, {"no such check"});
    BC_ASSERT_EQ(none.status, exit_passed);
    BC_ASSERT_EQ(masked_durations(none.out),
                 std::string("running 0 checks\n\nsummary: ok. 0 passed, 0 failed, 0 ignored, 4 "
                             "filtered out; finished in Ts\n"));
    const Captured empty = run_in_process(std::span<const CheckEntry>{}, {});
    BC_ASSERT_EQ(empty.status, exit_passed);
    const Captured only_ignored = run_in_process(fixture::safe_checks, {"ignored"});
    BC_ASSERT_EQ(only_ignored.status, exit_passed, only_ignored.out);
    BC_ASSERT_EQ(masked_durations(only_ignored.out),
                 std::string("running 0 checks\ntest fixture::ignored_but_fails_when_run ... "
                             "ignored\n\nsummary: ok. 0 passed, 0 failed, 1 ignored, 10 filtered "
                             "out; finished in Ts\n"));
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::command_line::", bad_command_lines_are_rejected_in_one_line),
    BRINDLECOT_CHECK_ROW("runner::command_line::",
                         timeout_takes_up_to_nine_whole_digits_and_six_decimals),
    BRINDLECOT_CHECK_ROW("runner::command_line::", help_prints_usage_and_exits_zero),
    BRINDLECOT_CHECK_ROW("runner::command_line::",
                         filters_exact_and_skip_select_names_in_table_order),
    BRINDLECOT_CHECK_ROW("runner::command_line::", value_options_take_both_spellings),
    BRINDLECOT_CHECK_ROW("runner::command_line::", running_nothing_passes),
};

}  // namespace

std::span<const CheckEntry> command_line_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
