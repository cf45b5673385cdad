// SPDX-License-Identifier: MIT
// What the runner makes of each way a check can end, in this process: the pretty report
// of failures, counts and exit status, table order, and many threads at once.

#include "fixture_checks.hpp"
#include "harness.hpp"
#include "outcome.hpp"
#include "test_tables.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

using runner::message;

// The table has 11 rows: 2 + 8 = 10 that run, as in "running 10 checks", and 1 ignored row that is
// counted apart.
constexpr std::string_view safe_check_counts =
    "summary: FAILED. 2 passed, 8 failed, 1 ignored, 0 filtered out";

BRINDLECOT_CHECK(every_failure_is_reported_unchanged_and_the_others_run) {
    // One thread makes the result lines come out in table order, so they can be compared below
    // without sorting.
    const Captured run = run_in_process(fixture::safe_checks, {"--test-threads", "1"});
    BC_ASSERT_EQ(run.status, exit_failed);
    BC_ASSERT_EQ(run.err, std::string());
    BC_ASSERT(run.out.starts_with("running 10 checks\n"), run.out.substr(0, 100));
    BC_ASSERT_EQ(check_lines(run.out), fixture::safe_check_report_lines);
    BC_ASSERT(run.out.find(safe_check_counts) != std::string::npos,
              run.out.substr(run.out.size() - 200));

    // Each text is what must directly follow the check's name. A failure with a known place
    // continues with " at FILE:LINE:", one without a place (an exception, or a pass that should
    // have failed) with a bare ":".
    const std::array<std::pair<std::string_view, std::string>, 7> failures{{
        {"fixture::fails_with_assertion",
         message(" at tests/runner/fixture_checks.hpp:", fixture::assertion_line,
                 ":\nvalues differ\n  left: \"<a & b>\"\n right: \"caf\xC3\xA9\"\n")},
        {"fixture::fails_with_awkward_message",
         " at fixture/awkward.cpp:7:\n" + fixture::awkward_message + "\n"},
        {"fixture::expected::passes_but_should_fail",
         ":\npassed, but this check is expected to fail\n"},
        {"fixture::throws::throws_bad_alloc", ":\nuncaught exception: std::bad_alloc\n"},
        {"fixture::throws::throws_int",
         ":\nuncaught exception of unknown type (not derived from std::exception)\n"},
        {"fixture::throws::throws_runtime_error", ":\nuncaught exception: disk on fire\n"},
        {"fixture::fails_with_long_message",
         " at fixture/long.cpp:1:\n" + fixture::long_message + "\n"},
    }};
    for (const auto& [name, details] : failures) {
        const std::string block = "\nfailure of " + std::string(name) + details;
        BC_ASSERT(run.out.find(block) != std::string::npos, "no failure block for ", name);
    }
    // A huge what() is cut, not copied whole, and says so.
    const std::string huge_head =
        "\nfailure of fixture::throws::throws_huge_what:\nuncaught exception: www";
    // If no line break follows, huge_end is npos and the difference below is far over the bound,
    // so that case fails too. The bound of 70'000 leaves room for the 65536 bytes kept, the
    // heading and the note about the cut.
    const std::size_t huge_at = run.out.find(huge_head);
    BC_ASSERT(huge_at != std::string::npos);
    const std::size_t huge_end = run.out.find('\n', huge_at + huge_head.size());
    BC_ASSERT(huge_end - huge_at < 70'000, "the huge what() was not cut");
    BC_ASSERT(
        run.out.substr(huge_at, huge_end - huge_at).ends_with("(what() cut after 65536 bytes)"));
    // Expected failures pass silently; ignored rows are not run.
    BC_ASSERT(run.out.find("failure of fixture::expected::fails_as_it_should") ==
              std::string::npos);
    BC_ASSERT(run.out.find("an ignored check ran") == std::string::npos);
    // And no failure is told twice.
    std::size_t blocks = 0;
    // Searching again from at + 1 steps past the line break that began the last match. The total
    // of 8 is the seven blocks listed above plus the huge what().
    for (std::size_t at = run.out.find("\nfailure of "); at != std::string::npos;
         at = run.out.find("\nfailure of ", at + 1)) {
        ++blocks;
    }
    BC_ASSERT_EQ(blocks, std::size_t{8});
}

// The word "ignored" is a name filter that picks the ignored fixture row. Once the flag lets it
// run, it fails, and that failure has to reach the exit status as well as the report.
BRINDLECOT_CHECK(include_ignored_runs_ignored_rows) {
    const Captured run = run_in_process(fixture::safe_checks, {"ignored", "--include-ignored"});
    BC_ASSERT_EQ(run.status, exit_failed);
    BC_ASSERT(
        run.out.find("test fixture::ignored_but_fails_when_run ... FAILED\n") != std::string::npos,
        run.out);
    BC_ASSERT(run.out.find("an ignored check ran") != std::string::npos, run.out);
}

// Checks that note the order in which they start; their names are deliberately out of
// byte order, so that a runner that sorted them would show.
std::mutex start_mutex;
// Shared by all note_start functions and guarded by start_mutex. It grows with each run of
// order_checks, so it has to be cleared before a run whose order is to be read.
std::vector<std::size_t> start_order;

// The index is a template argument, so each row gets a plain function of its own that knows its
// place in the table without any captured state.
template <std::size_t N>
void note_start() {
    const std::lock_guard lock(start_mutex);
    start_order.push_back(N);
}

constexpr std::array<std::string_view, 8> order_names{
    "order::zulu",   "order::alpha",   "order::mike", "order::bravo",
    "order::yankee", "order::charlie", "order::x",    "order::delta"};

template <std::size_t... I>
constexpr auto make_order_checks(std::index_sequence<I...>) {
    return std::array{
        CheckEntry{order_names[I], {}, false, false, CheckKind::unit, &note_start<I>}...};
}
constexpr auto order_checks = make_order_checks(std::make_index_sequence<order_names.size()>{});

BRINDLECOT_CHECK(checks_start_in_table_order) {
    {
        // The inner scope releases the lock before the run starts; note_start takes the same
        // mutex, so holding it across the run would block the checks.
        const std::lock_guard lock(start_mutex);
        start_order.clear();
    }
    const Captured run = run_in_process(order_checks, {"--test-threads", "1"});
    BC_ASSERT_EQ(run.status, exit_passed);
    std::vector<std::size_t> expected(order_names.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        expected[i] = i;
    }
    BC_ASSERT_EQ(start_order, expected, "one thread runs the table as it stands");

    // On several threads, checks are still handed out in table order.
    const Captured threaded =
        run_in_process(order_checks, {"--test-threads", "3", "--format", "json"});
    std::vector<std::string> started;
    for (const std::string& line : lines_of(threaded.out)) {
        const std::string prefix = "{\"event\":\"check_started\",\"name\":\"";
        if (line.starts_with(prefix)) {
            // Drops the prefix and the closing quote and brace, two characters:
            // {"event":"check_started","name":"order::zulu"} leaves order::zulu. The names hold
            // nothing that JSON escapes, so no reader is needed.
            started.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 2));
        }
    }
    BC_ASSERT_EQ(started, std::vector<std::string>(order_names.begin(), order_names.end()));
}

// Run under ThreadSanitizer, this shows a race in handing out checks or in reporting.
BRINDLECOT_CHECK(reports_stay_whole_on_four_threads) {
    // Four threads may finish in another order each round, so both sides are sorted. A lost,
    // doubled or torn line still makes them differ.
    std::vector<std::string> expected = fixture::safe_check_report_lines;
    std::sort(expected.begin(), expected.end());
    for (int round = 0; round < 50; ++round) {
        const Captured run = run_in_process(fixture::safe_checks, {"--test-threads", "4"});
        BC_ASSERT_EQ(run.status, exit_failed, "round ", round);
        std::vector<std::string> lines = check_lines(run.out);
        std::sort(lines.begin(), lines.end());
        BC_ASSERT_EQ(lines, expected, "round ", round);
        BC_ASSERT(run.out.find(safe_check_counts) != std::string::npos, "round ", round);
    }
}

// An exception whose what() is `length` bytes long.
template <std::size_t length>
struct WhatOfLength : std::exception {
    const char* what() const noexcept override {
        // The pointer what() returns has to outlive the call, so the text is static. Each length
        // is a type of its own and so has its own text.
        static const std::string text(length, 'w');
        return text.c_str();
    }
};

template <std::size_t length>
void throw_what_of_length() {
    throw WhatOfLength<length>();
}

// what() is cut after 65536 bytes: a text of exactly that length is kept whole.
BRINDLECOT_CHECK(what_is_cut_only_past_its_limit) {
    constexpr std::size_t limit = 65536;
    const std::string cut_note = "... (what() cut after 65536 bytes)";
    // Lengths 65535, 65536 and 65537 sit on either side of the limit. At 65537 the last byte is
    // dropped and the note is put after the 65536 that remain.
    const std::array<std::pair<CheckEntry, std::string>, 3> cases{{
        {CheckEntry{
             "what::below", {}, false, false, CheckKind::unit, &throw_what_of_length<limit - 1>},
         std::string(limit - 1, 'w')},
        {CheckEntry{"what::at", {}, false, false, CheckKind::unit, &throw_what_of_length<limit>},
         std::string(limit, 'w')},
        {CheckEntry{
             "what::past", {}, false, false, CheckKind::unit, &throw_what_of_length<limit + 1>},
         std::string(limit, 'w') + cut_note},
    }};
    for (const auto& [entry, text] : cases) {
        const Outcome outcome = run_check(entry);
        BC_ASSERT(outcome.verdict == Verdict::failed, entry.name);
        // The limit covers the what() text alone, not the words before it: for what::at the whole
        // message is 20 + 65536 = 65556 bytes.
        BC_ASSERT_EQ(outcome.message, "uncaught exception: " + text, entry.name);
    }
}

// main.cpp joins the tables of the test files, so a check defined above needs a row here to become
// part of the test program. The array takes its size from the rows.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::outcome::",
                         every_failure_is_reported_unchanged_and_the_others_run),
    BRINDLECOT_CHECK_ROW("runner::outcome::", include_ignored_runs_ignored_rows),
    BRINDLECOT_CHECK_ROW("runner::outcome::", what_is_cut_only_past_its_limit),
    BRINDLECOT_CHECK_ROW("runner::outcome::", checks_start_in_table_order),
    BRINDLECOT_CHECK_ROW("runner::outcome::", reports_stay_whole_on_four_threads),
};

}  // namespace

// The span points into a constexpr array of static storage, so it stays valid for the whole
// program.
std::span<const CheckEntry> outcome_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
