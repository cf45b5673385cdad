// SPDX-License-Identifier: MIT
// Whole reports of the golden fixture table, in every format, compared line for line
// with what they must be (durations masked): a missing, extra or repeated line fails.

#include "fixture_checks.hpp"
#include "harness.hpp"
#include "test_tables.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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
<testsuites name="runner_fixture" tests="7" failures="3" errors="0" time="T">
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

// The golden runs of the fixture program, each with the whole report it must give.
const std::vector<GoldenCase>& golden_cases() {
    static const std::vector<GoldenCase> cases{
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
    return cases;
}

BRINDLECOT_CHECK(each_format_gives_the_whole_golden_report) {
    for (const GoldenCase& c : golden_cases()) {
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

// The hostile table of the fixture program, with `variables` added.
std::vector<std::string> hostile(std::vector<std::string> variables = {}) {
    variables.emplace_back("BRINDLECOT_FIXTURE_TABLE=hostile");
    return variables;
}

// A check that prints a MiB and more, captured with a limit of 100 bytes: the first 100
// bytes, a line that counts the bytes left out, and the last 100.
const std::string capture_limit_golden = R"golden(running 1 check
test fixture::hostile::prints_a_lot ... FAILED

failure of fixture::hostile::prints_a_lot at fixture/hostile.cpp:1:
printed all of it
standard output:
head of the output
)golden" + std::string(63, 'x') + "\n" + std::string(17, 'x') +
                                         "\n[... 1048414 bytes left out ...]\n" +
                                         std::string(16, 'x') + "\n" + std::string(63, 'x') +
                                         R"golden(
tail of the output

summary: FAILED. 0 passed, 1 failed, 0 ignored, 5 filtered out; finished in Ts
)golden";

BRINDLECOT_CHECK(capture_keeps_the_head_and_the_tail_and_counts_the_rest) {
    const Captured run = run_fixture_program(
        {"--isolate", "--capture-limit", "100", "--exact", "fixture::hostile::prints_a_lot"},
        Stdout::captured, hostile({"BRINDLECOT_FIXTURE_PRINT_MIB=1"}));
    BC_ASSERT_EQ(run.status, exit_failed, run.err);
    BC_ASSERT_EQ(masked_durations(run.out), capture_limit_golden);
    BC_ASSERT_EQ(run.err, std::string());
}

// A check's output as it is kept with a limit of a few bytes at each end, whatever the
// pieces it comes in: the head, a line that counts the bytes left out, and the last bytes
// of the tail; with a limit of 0, the line alone.
BRINDLECOT_CHECK(capture_keeps_the_last_bytes_however_the_output_comes) {
    struct Case {
        std::string_view limit;
        std::string_view out;
        std::string_view err;
    };
    constexpr std::array cases{
        Case{"0", "[... 10 bytes left out ...]\n", "[... 3 bytes left out ...]\n"},
        Case{"1", "H\n[... 8 bytes left out ...]\nf\n", "a\n[... 1 byte left out ...]\nc\n"},
        Case{"4", "HEAD\n[... 2 bytes left out ...]\ncdef\n", "abc\n"},
        Case{"10", "HEADabcdef\n", "abc\n"},
    };
    for (const Case& c : cases) {
        const Captured run =
            run_fixture_program({"--isolate", "--capture-limit", std::string(c.limit), "--exact",
                                 "fixture::hostile::prints_in_pieces"},
                                Stdout::captured, hostile());
        BC_ASSERT_EQ(run.status, exit_failed, c.limit, ": ", run.err);
        BC_ASSERT_EQ(masked_durations(run.out),
                     R"golden(running 1 check
test fixture::hostile::prints_in_pieces ... FAILED

failure of fixture::hostile::prints_in_pieces at fixture/hostile.cpp:3:
printed in pieces
standard output:
)golden" + std::string(c.out) +
                         "standard error:\n" + std::string(c.err) + R"golden(
summary: FAILED. 0 passed, 1 failed, 0 ignored, 5 filtered out; finished in Ts
)golden",
                     "limit ", c.limit);
        BC_ASSERT_EQ(run.err, std::string(), c.limit);
    }
}

// Checks that leave a process behind holding their output open fail as leaking it, with
// what they and it printed by then, as soon as the grace period after their end is over:
// neither waits for the process, whose later words are lost. A process started through a
// shell holds the check's output but not the pipe its outcome takes; a fork holds all.
const std::string job_leak_failure =
    "leaked a process: 0.1s after the check's process ended, a process it started still "
    "held its output open\nstandard output:\ncheck started\n";
const std::string leak_failure = job_leak_failure + "grandchild started\n";
const std::string leak_golden = R"golden(running 3 checks
test fixture::hostile::leaves_a_grandchild ... FAILED
test fixture::hostile::fails_and_leaves_a_grandchild ... FAILED
test fixture::hostile::leaves_a_long_job ... FAILED

failure of fixture::hostile::leaves_a_grandchild:
)golden" + leak_failure + R"golden(
failure of fixture::hostile::fails_and_leaves_a_grandchild at fixture/hostile.cpp:2:
failed on its own
)golden" + leak_failure + R"golden(
failure of fixture::hostile::leaves_a_long_job:
)golden" + job_leak_failure + R"golden(
summary: FAILED. 0 passed, 3 failed, 0 ignored, 3 filtered out; finished in Ts
)golden";

BRINDLECOT_CHECK(a_process_left_holding_the_output_is_a_leak) {
    for (const std::string_view threads : {"1", "2"}) {
        const Captured run =
            run_fixture_program({"--isolate", "--test-threads", std::string(threads), "--skip",
                                 "prints", "--skip", "short"},
                                Stdout::captured, hostile());
        BC_ASSERT_EQ(run.status, exit_failed, threads, ": ", run.err);
        BC_ASSERT_EQ(masked_durations(run.out), leak_golden, threads);
        BC_ASSERT_EQ(run.err, std::string(), threads);
        // The grandchildren sleep 8 s.
        BC_ASSERT(run.elapsed < std::chrono::seconds(6), threads, " threads: waited ",
                  run.elapsed.count(), " ms");
    }
}

// A process that the check leaves behind and that ends within the grace period after
// the check's own end is no leak.
BRINDLECOT_CHECK(a_process_that_ends_within_the_grace_is_no_leak) {
    const Captured run =
        run_fixture_program({"--isolate", "--exact", "fixture::hostile::leaves_a_short_job"},
                            Stdout::captured, hostile());
    BC_ASSERT_EQ(run.status, exit_passed, run.err);
    BC_ASSERT_EQ(masked_durations(run.out), std::string(R"golden(running 1 check
test fixture::hostile::leaves_a_short_job ... ok

summary: ok. 1 passed, 0 failed, 0 ignored, 5 filtered out; finished in Ts
)golden"));
    BC_ASSERT_EQ(run.err, std::string());
}

// Text that the parent wrote through stdio and did not flush comes out once, before
// the first child starts, and never in a child's captured output.
BRINDLECOT_CHECK(children_inherit_nothing_unflushed) {
    const Captured run = run_fixture_program(
        {"--isolate", "--test-threads", "1", "fixture::golden::prints"}, Stdout::captured,
        {"BRINDLECOT_FIXTURE_UNFLUSHED=unflushed text of the parent\n"});
    BC_ASSERT_EQ(run.status, exit_failed, run.err);
    BC_ASSERT_EQ(masked_durations(run.out), on_this_platform(std::string(R"golden(running 3 checks
unflushed text of the parent
test fixture::golden::prints_and_passes ... ok
test fixture::golden::prints_and_fails ... FAILED
test fixture::golden::prints_then_aborts ... FAILED

failure of fixture::golden::prints_and_fails at fixture/golden.cpp:12:
expected 2, got 3
standard output:
printed before failing, no line break
standard error:
to <stderr> & beyond
)golden") + std::string(aborted_failure) + R"golden(
summary: FAILED. 1 passed, 2 failed, 0 ignored, 22 filtered out; finished in Ts
)golden"));
    BC_ASSERT_EQ(run.err, std::string());
}

#ifdef BRINDLECOT_XMLLINT
// Runs xmllint on `document` against tests/runner/junit.xsd; its verdict and what it said.
std::pair<bool, std::string> valid_junit(const std::string& document, std::string_view what) {
    static int serial = 0;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        message("brindlecot_junit_", std::random_device()(), "_", ++serial, ".xml");
    const std::filesystem::path said = file.string() + ".txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << document;
        BC_ASSERT(out.good(), "cannot write ", file.string(), " for ", what);
    }
    const std::string command =
        message("'", BRINDLECOT_XMLLINT, "' --noout --schema '", BRINDLECOT_JUNIT_SCHEMA, "' '",
                file.string(), "' > '", said.string(), "' 2>&1");
    const int status = std::system(command.c_str());
    std::ifstream in(said, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(file);
    std::filesystem::remove(said);
    return {status == 0, text};
}

// Every JUnit report of the golden runs, with its real times, keeps to the schema's
// rules (tests/runner/junit.xsd, written from those of Jenkins xUnit's junit-10.xsd);
// the two faults that schema found are refused by it.
BRINDLECOT_CHECK(junit_reports_keep_to_the_schema) {
    std::vector<std::pair<std::string, std::string>> reports;
    for (const GoldenCase& c : golden_cases()) {
        if (std::find(c.arguments.begin(), c.arguments.end(), "junit") != c.arguments.end()) {
            reports.emplace_back("the golden table", run_fixture_program(c.arguments).out);
        }
    }
    reports.emplace_back("the safe checks",
                         run_in_process(fixture::safe_checks, {"--format", "junit"}).out);
    reports.emplace_back("the hostile bytes",
                         run_in_process(fixture::hostile_bytes_checks, {"--format", "junit"}).out);
    reports.emplace_back(
        "a capture cut in the middle",
        run_fixture_program({"--isolate", "--capture-limit", "100", "--format", "junit", "--exact",
                             "fixture::hostile::prints_a_lot"},
                            Stdout::captured, hostile({"BRINDLECOT_FIXTURE_PRINT_MIB=1"}))
            .out);
    reports.emplace_back(
        "no check",
        run_in_process(fixture::safe_checks, {"--format", "junit", "nothing matches"}).out);
    BC_ASSERT_EQ(reports.size(), std::size_t{5});
    for (const auto& [what, report] : reports) {
        const auto [valid, said] = valid_junit(report, what);
        BC_ASSERT(valid, what, ": ", said, report.substr(0, 2000));
    }

    const std::string& report = reports.front().second;
    std::string six_decimals = report;
    const std::size_t time = six_decimals.find(" time=\"", six_decimals.find("<testcase"));
    six_decimals.replace(time, six_decimals.find('"', time + 7) + 1 - time, " time=\"0.000013\"");
    std::string skipped_on_testsuites = report;
    skipped_on_testsuites.insert(skipped_on_testsuites.find(" errors=\"0\""), " skipped=\"1\"");
    for (const auto& [what, broken] :
         {std::pair{"six decimals", &six_decimals},
          std::pair{"a skipped count on testsuites", &skipped_on_testsuites}}) {
        BC_ASSERT(!valid_junit(*broken, what).first, what, " should be refused");
    }
}
#endif

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::golden::", each_format_gives_the_whole_golden_report),
    BRINDLECOT_CHECK_ROW("runner::golden::", a_crash_loses_nothing_printed_before_it),
    BRINDLECOT_CHECK_ROW("runner::golden::",
                         capture_keeps_the_head_and_the_tail_and_counts_the_rest),
    BRINDLECOT_CHECK_ROW("runner::golden::", capture_keeps_the_last_bytes_however_the_output_comes),
    BRINDLECOT_CHECK_ROW("runner::golden::", a_process_left_holding_the_output_is_a_leak),
    BRINDLECOT_CHECK_ROW("runner::golden::", a_process_that_ends_within_the_grace_is_no_leak),
    BRINDLECOT_CHECK_ROW("runner::golden::", children_inherit_nothing_unflushed),
#ifdef BRINDLECOT_XMLLINT
    BRINDLECOT_CHECK_ROW("runner::golden::", junit_reports_keep_to_the_schema),
#endif
};

}  // namespace

std::span<const CheckEntry> golden_report_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
