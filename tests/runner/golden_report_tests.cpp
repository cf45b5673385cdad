// SPDX-License-Identifier: MIT
// Whole reports of the golden fixture table, in every format, compared line for line
// with what they must be (durations masked): a missing, extra or repeated line fails.

#include "harness.hpp"
#include "runner/assertions.hpp"
#include "test_tables.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

// The failure of the check that prints through every stream and aborts: every line
// it printed is there.
constexpr std::string_view aborted_failure = R"golden(
failure of fixture::golden::prints_then_aborts:
the check's process was killed by SIGABRT (abort)
standard output:
line from printf
line from std::cout
last words, no line break
standard error:
line from std::cerr
)golden";

// Reports of the whole golden table run with --isolate, so that its crashing check
// can run: the printed output appears only with the failures, and nothing reaches the
// runner's standard error. Three checks at a time still report in table order.
const std::string failures_with_output = std::string(R"golden(
failure of fixture::golden::prints_and_fails at fixture/golden.cpp:12:
expected 2, got 3
standard output:
printed before failing, no line break
standard error:
to <stderr> & beyond

failure of fixture::golden::throws:
uncaught exception: disk on fire
)golden") + std::string(aborted_failure) +
                                         R"golden(
summary: FAILED. 3 passed, 3 failed, 1 ignored, 18 filtered out; finished in Ts
)golden";

const std::string pretty_golden = std::string(R"golden(running 6 checks
test fixture::golden::passes ... ok
test fixture::golden::prints_and_passes ... ok
test fixture::golden::prints_and_fails ... FAILED
test fixture::golden::ignored ... ignored
test fixture::golden::fails_as_expected ... ok
test fixture::golden::throws ... FAILED
test fixture::golden::prints_then_aborts ... FAILED
)golden") + failures_with_output;

const std::string terse_golden = "running 6 checks\n..Fi.FF\n" + failures_with_output;

constexpr std::string_view json_golden =
    R"golden({"event":"run_started","to_run":6,"filtered_out":18}
{"event":"check_started","name":"fixture::golden::passes"}
{"event":"check_finished","name":"fixture::golden::passes","outcome":"passed","seconds":T}
{"event":"check_started","name":"fixture::golden::prints_and_passes"}
{"event":"check_finished","name":"fixture::golden::prints_and_passes","outcome":"passed","seconds":T}
{"event":"check_started","name":"fixture::golden::prints_and_fails"}
{"event":"check_finished","name":"fixture::golden::prints_and_fails","outcome":"failed","seconds":T,"message":"expected 2, got 3","file":"fixture/golden.cpp","line":12,"stdout":"printed before failing, no line break","stderr":"to <stderr> & beyond\n"}
{"event":"check_finished","name":"fixture::golden::ignored","outcome":"ignored","seconds":T}
{"event":"check_started","name":"fixture::golden::fails_as_expected"}
{"event":"check_finished","name":"fixture::golden::fails_as_expected","outcome":"passed","seconds":T}
{"event":"check_started","name":"fixture::golden::throws"}
{"event":"check_finished","name":"fixture::golden::throws","outcome":"failed","seconds":T,"message":"uncaught exception: disk on fire"}
{"event":"check_started","name":"fixture::golden::prints_then_aborts"}
{"event":"check_finished","name":"fixture::golden::prints_then_aborts","outcome":"failed","seconds":T,"message":"the check's process was killed by SIGABRT (abort)","stdout":"line from printf\nline from std::cout\nlast words, no line break","stderr":"line from std::cerr\n"}
{"event":"run_finished","outcome":"failed","passed":3,"failed":3,"ignored":1,"filtered_out":18,"seconds":T}
)golden";

constexpr std::string_view junit_golden = R"golden(<?xml version="1.0" encoding="UTF-8"?>
<testsuites name="runner_fixture" tests="7" failures="3" errors="0" skipped="1" time="T">
  <testsuite name="runner_fixture" tests="7" failures="3" errors="0" skipped="1" time="T">
    <testcase name="passes" classname="fixture::golden" time="T"/>
    <testcase name="prints_and_passes" classname="fixture::golden" time="T"/>
    <testcase name="prints_and_fails" classname="fixture::golden" time="T">
      <failure message="expected 2, got 3">expected 2, got 3
at fixture/golden.cpp:12</failure>
      <system-out>printed before failing, no line break</system-out>
      <system-err>to &lt;stderr&gt; &amp; beyond
</system-err>
    </testcase>
    <testcase name="ignored" classname="fixture::golden" time="T"><skipped/></testcase>
    <testcase name="fails_as_expected" classname="fixture::golden" time="T"/>
    <testcase name="throws" classname="fixture::golden" time="T">
      <failure message="uncaught exception: disk on fire">uncaught exception: disk on fire</failure>
    </testcase>
    <testcase name="prints_then_aborts" classname="fixture::golden" time="T">
      <failure message="the check&apos;s process was killed by SIGABRT (abort)">the check&apos;s process was killed by SIGABRT (abort)</failure>
      <system-out>line from printf
line from std::cout
last words, no line break</system-out>
      <system-err>line from std::cerr
</system-err>
    </testcase>
  </testsuite>
</testsuites>
)golden";

// In this process each check's output goes straight through, flushed before its result
// line, although the report is written past the stdio buffer: with standard output a
// pipe, an unflushed line would come out at exit, after the summary.
constexpr std::string_view in_process_golden = R"golden(running 5 checks
test fixture::golden::passes ... ok
printed by a passing check
also printed by a passing check
test fixture::golden::prints_and_passes ... ok
printed before failing, no line breaktest fixture::golden::prints_and_fails ... FAILED
test fixture::golden::ignored ... ignored
test fixture::golden::fails_as_expected ... ok
test fixture::golden::throws ... FAILED

failure of fixture::golden::prints_and_fails at fixture/golden.cpp:12:
expected 2, got 3

failure of fixture::golden::throws:
uncaught exception: disk on fire

summary: FAILED. 3 passed, 2 failed, 1 ignored, 19 filtered out; finished in Ts
)golden";

// --nocapture lets the children's output through as it is written, a passing check's
// too, and the failures then do not repeat it.
constexpr std::string_view nocapture_golden = R"golden(running 3 checks
printed by a passing check
also printed by a passing check
test fixture::golden::prints_and_passes ... ok
printed before failing, no line breaktest fixture::golden::prints_and_fails ... FAILED
line from printf
line from std::cout
last words, no line breaktest fixture::golden::prints_then_aborts ... FAILED

failure of fixture::golden::prints_and_fails at fixture/golden.cpp:12:
expected 2, got 3

failure of fixture::golden::prints_then_aborts:
the check's process was killed by SIGABRT (abort)

summary: FAILED. 1 passed, 2 failed, 0 ignored, 22 filtered out; finished in Ts
)golden";

// The reports above give the aborted check's reason as POSIX does; the C runtime of
// Windows ends an aborting process with status 3 instead.
std::string on_this_platform(std::string_view golden) {
    std::string text(golden);
#ifdef _WIN32
    constexpr std::string_view posix = "was killed by SIGABRT (abort)";
    constexpr std::string_view windows =
        "exited with status 3 (as abort() does) before the check finished";
    for (std::size_t at = text.find(posix); at != std::string::npos;
         at = text.find(posix, at + windows.size())) {
        text.replace(at, posix.size(), windows);
    }
#endif
    return text;
}

struct GoldenCase {
    std::vector<std::string> arguments;
    std::string_view out;
    std::string_view err;
};

BRINDLECOT_CHECK(each_format_gives_the_whole_golden_report) {
    const std::vector<GoldenCase> cases{
        {{"--isolate", "--test-threads", "3", "fixture::golden::"}, pretty_golden, ""},
        {{"--isolate", "--test-threads", "3", "--format", "terse", "fixture::golden::"},
         terse_golden,
         ""},
        {{"--isolate", "--test-threads", "1", "--format", "json", "fixture::golden::"},
         json_golden,
         ""},
        {{"--isolate", "--test-threads", "3", "--format", "junit", "fixture::golden::"},
         junit_golden,
         ""},
        {{"--test-threads", "1", "--skip", "aborts", "fixture::golden::"},
         in_process_golden,
         "to <stderr> & beyond\n"},
        {{"--isolate", "--nocapture", "--test-threads", "1", "fixture::golden::prints"},
         nocapture_golden,
         "to <stderr> & beyond\nline from std::cerr\n"},
    };
    for (const GoldenCase& c : cases) {
        const std::string what = runner::message("arguments ", c.arguments.at(1), " ",
                                                 c.arguments.at(2), " ", c.arguments.at(3));
        const Captured run = run_fixture_program(c.arguments);
        BC_ASSERT_EQ(run.status, exit_failed, what);
        BC_ASSERT_EQ(masked_durations(run.out), on_this_platform(c.out), what);
        BC_ASSERT_EQ(run.err, std::string(c.err), what);
    }
}

// A check that prints through printf, std::cout and std::cerr and then aborts, with the
// report going to a file: stdio buffers a file fully, and an abort throws the buffer
// away, so only a child whose streams are unbuffered keeps every line.
BRINDLECOT_CHECK(a_crash_loses_nothing_printed_before_it) {
    const Captured run = run_fixture_program(
        {"--isolate", "--exact", "fixture::golden::prints_then_aborts"}, Stdout::file);
    BC_ASSERT_EQ(run.status, exit_failed, run.err);
    BC_ASSERT_EQ(
        masked_durations(run.out),
        on_this_platform("running 1 check\ntest fixture::golden::prints_then_aborts ... FAILED\n" +
                         std::string(aborted_failure) +
                         "\nsummary: FAILED. 0 passed, 1 failed, 0 ignored, 24 filtered out; "
                         "finished in Ts\n"));
    BC_ASSERT_EQ(run.err, std::string());
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::golden::", each_format_gives_the_whole_golden_report),
    BRINDLECOT_CHECK_ROW("runner::golden::", a_crash_loses_nothing_printed_before_it),
};

}  // namespace

std::span<const CheckEntry> golden_report_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
