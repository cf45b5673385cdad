// SPDX-License-Identifier: MIT
// The runner as a process of its own: checks that crash, exit or hang under --isolate,
// outcomes carried back from child processes, exit statuses, and a report nobody reads.

#include "document_readers.hpp"
#include "fixture_checks.hpp"
#include "harness.hpp"

#include <brindlecot_runner/assertions.hpp>
#ifdef _WIN32
#include "exception_names.hpp"
#endif
#include "test_tables.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brindlecot::runner::tests {
namespace {

using runner::message;

// The failure block the pretty report gives a check, from its name to the next blank line.
std::string failure_block(const std::string& report, std::string_view name) {
    const std::string head = "\nfailure of " + std::string(name);
    const std::size_t at = report.find(head);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t end = report.find("\n\n", at + 1);
    return report.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// Each crashing fixture check, and what the report must give as the reason, with
// --timeout 1. On Windows the C runtime's abort(), std::terminate and raise() exit
// with status 3; a fault ends the process with its exception code.
#ifdef _WIN32
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> crashes{{
    {"fixture::crash::aborts", "exited with status 3 (as abort() does)"},
    {"fixture::crash::dereferences_null", "ended by exception 0xC0000005 (access violation)"},
    {"fixture::crash::divides_by_zero", "ended by exception 0xC0000094 (integer divide by zero)"},
    {"fixture::crash::exits_with_status_zero", "exited with status 0 before the check finished"},
    {"fixture::crash::hangs", "timed out after 1s and was killed"},
    {"fixture::crash::raises_sigsegv", "exited with status 3 (as abort() does)"},
    {"fixture::crash::throws_exception_whose_what_throws",
     "exited with status 3 (as abort() does)"},
}};
#else
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> crashes{{
    {"fixture::crash::aborts", "killed by SIGABRT"},
    {"fixture::crash::dereferences_null", "killed by SIGSEGV"},
    {"fixture::crash::divides_by_zero", "killed by SIGFPE"},
    {"fixture::crash::exits_with_status_zero", "exited with status 0 before the check finished"},
    {"fixture::crash::hangs", "timed out after 1s and was killed"},
    {"fixture::crash::raises_sigsegv", "killed by SIGSEGV"},
    {"fixture::crash::throws_exception_whose_what_throws", "killed by SIGABRT"},
}};
#endif

BRINDLECOT_CHECK(isolate_fails_crashing_checks_and_the_others_go_on) {
    const Captured run = run_fixture_program(
        {"--isolate", "--timeout", "1", "--test-threads", "2", "--skip", "golden"});
    BC_ASSERT_EQ(run.status, exit_failed, run.err);

    // Every check once, in table order although two ran at a time; the in-process checks
    // fare as they do without isolation.
    std::vector<std::string> lines = fixture::safe_check_report_lines;
    for (const auto& [name, reason] : crashes) {
        lines.push_back("test " + std::string(name) + " ... FAILED");
    }
    BC_ASSERT_EQ(check_lines(run.out), lines);
    for (const auto& [name, reason] : crashes) {
        const std::string block = failure_block(run.out, name);
        BC_ASSERT(block.find(reason) != std::string::npos, name, " should say ", reason,
                  ", says: ", block);
    }
    BC_ASSERT(
        failure_block(run.out, "fixture::throws::throws_runtime_error").ends_with("disk on fire"));
    BC_ASSERT(masked_durations(run.out).ends_with(
                  "\nsummary: FAILED. 2 passed, 15 failed, 1 ignored, 7 filtered out; "
                  "finished in Ts\n"),
              run.out.substr(run.out.rfind("summary")));
}

// Outcome by check name, from a JSON report.
std::map<std::string, JsonObject> outcomes_of(const Captured& run) {
    std::map<std::string, JsonObject> outcomes;
    for (const std::string& line : lines_of(run.out)) {
        JsonObject event = read_json_object(line);
        if (event.string("event") == "check_finished") {
            const std::string name = event.string("name");
            event.others.erase("seconds");
            outcomes.emplace(name, std::move(event));
        }
    }
    return outcomes;
}

BRINDLECOT_CHECK(isolated_outcomes_match_in_process_outcomes) {
    // The long message does not fit a pipe at once; the awkward one has every kind of byte.
    const std::vector<std::string> safe_only{"--format", "json",   "--skip",
                                             "crash",    "--skip", "golden"};
    std::vector<std::string> isolated = safe_only;
    isolated.emplace_back("--isolate");
    const std::map<std::string, JsonObject> direct = outcomes_of(run_fixture_program(safe_only));
    const std::map<std::string, JsonObject> through_children =
        outcomes_of(run_fixture_program(isolated));
    BC_ASSERT_EQ(direct.size(), fixture::safe_checks.size());
    BC_ASSERT_EQ(through_children.size(), direct.size());
    for (const auto& [name, event] : direct) {
        const auto other = through_children.find(name);
        BC_ASSERT(other != through_children.end(), name);
        const JsonObject& isolated_event = other->second;
        BC_ASSERT_EQ(isolated_event.strings.size(), event.strings.size(), name);
        BC_ASSERT_EQ(isolated_event.others.size(), event.others.size(), name);
        for (const auto& [key, value] : event.strings) {
            BC_ASSERT_EQ(isolated_event.string(key), value, name, ": ", key);
        }
        for (const auto& [key, value] : event.others) {
            BC_ASSERT_EQ(isolated_event.other(key), value, name, ": ", key);
        }
    }
    BC_ASSERT_EQ(through_children.at("fixture::fails_with_long_message").string("message"),
                 fixture::long_message);
}

// Alone, each crash is still one failed check out of one, named with its reason in the
// machine-readable report, and the run exits 101: a crash or an exit in the child is
// never taken for a pass, nor does it take the report down with it.
BRINDLECOT_CHECK(each_crash_alone_fails_the_run_in_json) {
    for (const auto& [name, reason] : crashes) {
        const Captured run = run_fixture_program(
            {"--timeout", "1", "--format", "json", "--exact", std::string(name)});
        BC_ASSERT_EQ(run.status, exit_failed, name, "; stderr: ", run.err.substr(0, 300));
        const std::map<std::string, JsonObject> outcomes = outcomes_of(run);
        BC_ASSERT_EQ(outcomes.size(), std::size_t{1}, name);
        const auto finished = outcomes.find(std::string(name));
        BC_ASSERT(finished != outcomes.end(), name, ": ", run.out);
        BC_ASSERT_EQ(finished->second.string("outcome"), std::string("failed"), name);
        BC_ASSERT(finished->second.string("message").find(reason) != std::string::npos, name,
                  " should say ", reason, ", says: ", finished->second.string("message"));
        const JsonObject summary = read_json_object(lines_of(run.out).back());
        BC_ASSERT_EQ(summary.string("event"), std::string("run_finished"), name);
        BC_ASSERT_EQ(summary.other("passed"), std::string("0"), name);
        BC_ASSERT_EQ(summary.other("failed"), std::string("1"), name);
    }
}

BRINDLECOT_CHECK(program_exit_statuses_and_list) {
    const Captured passed = run_fixture_program({"--exact", "fixture::passes"});
    BC_ASSERT_EQ(passed.status, exit_passed, passed.out);
    const Captured failed = run_fixture_program({"--exact", "fixture::throws::throws_int"});
    BC_ASSERT_EQ(failed.status, exit_failed, failed.out);
    const Captured rejected = run_fixture_program({"--test-threads", "0"});
    BC_ASSERT_EQ(rejected.status, exit_failed);
    BC_ASSERT_EQ(rejected.out, std::string());
    BC_ASSERT_EQ(lines_of(rejected.err).size(), std::size_t{1}, rejected.err);
    BC_ASSERT(rejected.err.find("runner_fixture --help") != std::string::npos, rejected.err);

    const Captured listed = run_fixture_program({"--list"});
    BC_ASSERT_EQ(listed.status, exit_passed);
    std::string names;
    for (const CheckEntry& entry : fixture::safe_checks) {
        names += std::string(entry.name) + '\n';
    }
    for (const CheckEntry& entry : fixture::crashing_checks) {
        names += std::string(entry.name) + '\n';
    }
    for (const CheckEntry& entry : fixture::golden::checks) {
        names += std::string(entry.name) + '\n';
    }
    BC_ASSERT_EQ(listed.out, names);
}

BRINDLECOT_CHECK(closed_stdout_ends_the_report_not_the_run) {
    const std::array<std::pair<std::vector<std::string>, int>, 4> cases{{
        {{"--exact", "fixture::passes"}, exit_passed},
        {{"--skip", "golden", "--skip", "crash"}, exit_failed},
        {{"--skip", "golden", "--skip", "crash", "--format", "junit", "--test-threads", "4"},
         exit_failed},
        {{"--isolate", "--skip", "hangs"}, exit_failed},
    }};
    for (const auto& [arguments, status] : cases) {
        const Captured run = run_fixture_program(arguments, Stdout::closed_pipe);
        BC_ASSERT_EQ(run.status, status, "with ", arguments.back(),
                     "; stderr: ", run.err.substr(0, 300));
    }
}

#ifdef _WIN32
// What the fixture cannot crash with here as well: the code in full and in upper case,
// with its name when it has one; an exit status a program chose is no exception.
BRINDLECOT_CHECK(exception_codes_are_named) {
    const std::array<std::pair<std::uint32_t, std::optional<std::string>>, 6> cases{{
        {0xC00000FD, "exception 0xC00000FD (stack overflow)"},
        {0xC0000409, "exception 0xC0000409 (stack buffer overrun / fast fail)"},
        {0x80000003, "exception 0x80000003 (breakpoint)"},
        {0xC0000123, "exception 0xC0000123"},
        {3, std::nullopt},
        {0x7FFFFFFF, std::nullopt},
    }};
    for (const auto& [code, text] : cases) {
        BC_ASSERT_EQ(describe_exception(code).value_or("none"), text.value_or("none"), code);
    }
}
#else
struct NoColorCase {
    std::vector<std::string> variables;
    bool colored;
};

// NO_COLOR as the process's own entry reads it: only a value that is set and not empty
// turns the colour of a terminal off.
BRINDLECOT_CHECK(no_color_set_and_not_empty_turns_colour_off) {
    const std::array<NoColorCase, 4> cases{{
        {{}, true},
        {{"NO_COLOR="}, true},
        {{"NO_COLOR=1"}, false},
        {{"NO_COLOR=0"}, false},
    }};
    for (const NoColorCase& c : cases) {
        const std::string what = c.variables.empty() ? "NO_COLOR unset" : c.variables.front();
        const Captured run =
            run_fixture_program({"--exact", "fixture::passes"}, Stdout::terminal, c.variables);
        BC_ASSERT_EQ(run.status, exit_passed, what, ": ", run.err);
        const std::string ok = c.colored ? "\x1b[32mok\x1b[0m" : "ok";
        const std::string report = runner::message(
            "running 1 check\r\ntest fixture::passes ... ", ok, "\r\n\r\nsummary: ", ok,
            ". 1 passed, 0 failed, 0 ignored, 24 filtered out; finished in Ts\r\n");
        BC_ASSERT_EQ(masked_durations(run.out), report, what);
    }
}
#endif

// Byte `at` of what prints_a_lot prints in all, `total` bytes: a first line, 64-byte
// lines of filler, a last line.
char printed_byte(std::size_t at, std::size_t total) {
    namespace hostile = fixture::hostile;
    if (at < hostile::first_line.size()) {
        return hostile::first_line[at];
    }
    if (at >= total - hostile::last_line.size()) {
        return hostile::last_line[at - (total - hostile::last_line.size())];
    }
    const std::size_t in_line = (at - hostile::first_line.size()) % hostile::filler_line_length;
    return in_line == hostile::filler_line_length - 1 ? '\n' : 'x';
}

// A check that prints a gibibyte is captured in bounded memory, its first and last MiB
// whole and the count of the bytes between them exact. Under an emulator (qemu, wine),
// where moving a gibibyte takes minutes, 64 MiB stand for it: still 32 times the 2 MiB
// that are kept.
BRINDLECOT_CHECK(a_gibibyte_of_output_is_captured_in_bounded_memory) {
#if defined(BRINDLECOT_RUNNER_FIXTURE_LAUNCHER) || defined(_WIN32)
    constexpr std::size_t mebibytes = 64;
#else
    constexpr std::size_t mebibytes = 1024;
#endif
    constexpr std::size_t limit = fixture::hostile::mebibyte;
    const Captured run = run_fixture_program(
        {"--isolate", "--format", "json", "--exact", "fixture::hostile::prints_a_lot"},
        Stdout::captured,
        {"BRINDLECOT_FIXTURE_TABLE=hostile",
         "BRINDLECOT_FIXTURE_PRINT_MIB=" + std::to_string(mebibytes)});
    BC_ASSERT_EQ(run.status, exit_failed, run.err);
    BC_ASSERT_EQ(run.err, std::string());
    const std::map<std::string, JsonObject> outcomes = outcomes_of(run);
    BC_ASSERT_EQ(outcomes.size(), std::size_t{1}, run.out.substr(0, 300));
    const std::string& printed = outcomes.begin()->second.string("stdout");

    const std::size_t total = fixture::hostile::first_line.size() + mebibytes * limit +
                              fixture::hostile::last_line.size();
    std::string expected;
    for (std::size_t at = 0; at < limit; ++at) {
        expected += printed_byte(at, total);
    }
    expected += '\n';  // the first MiB ends within a line
    expected += "[... " + std::to_string(total - 2 * limit) + " bytes left out ...]\n";
    for (std::size_t at = total - limit; at < total; ++at) {
        expected += printed_byte(at, total);
    }
    BC_ASSERT_EQ(printed.size(), expected.size());
    BC_ASSERT(
        printed == expected, "the capture differs from byte ",
        std::mismatch(printed.begin(), printed.end(), expected.begin()).first - printed.begin());
#ifndef _WIN32
    // The runner's peak resident set, its children's included: far below what was printed.
    BC_ASSERT(run.peak_kib > 0 && run.peak_kib < std::size_t{256} * 1024, "peak ", run.peak_kib,
              " KiB for ", mebibytes, " MiB printed");
#endif
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::process::", isolate_fails_crashing_checks_and_the_others_go_on),
    BRINDLECOT_CHECK_ROW("runner::process::", isolated_outcomes_match_in_process_outcomes),
    BRINDLECOT_CHECK_ROW("runner::process::", each_crash_alone_fails_the_run_in_json),
    BRINDLECOT_CHECK_ROW("runner::process::", program_exit_statuses_and_list),
    BRINDLECOT_CHECK_ROW("runner::process::", closed_stdout_ends_the_report_not_the_run),
    BRINDLECOT_CHECK_ROW("runner::process::", a_gibibyte_of_output_is_captured_in_bounded_memory),
#ifdef _WIN32
    BRINDLECOT_CHECK_ROW("runner::process::", exception_codes_are_named),
#else  // Windows gives a child no pseudo-terminal
    BRINDLECOT_CHECK_ROW("runner::process::", no_color_set_and_not_empty_turns_colour_off),
#endif
};

}  // namespace

std::span<const CheckEntry> child_process_checks() {
    return checks;
}

}  // namespace brindlecot::runner::tests
