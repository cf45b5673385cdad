// SPDX-License-Identifier: MIT
#pragma once
// Checks that pass, fail and throw in every way the runner must survive in-process,
// and checks that crash, exit or hang, which only a child process may run.

#include <brindlecot_runner/assertions.hpp>
#include <brindlecot_runner/check.hpp>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brindlecot::runner::fixture {

// A message with every kind of text a report must carry through unchanged or escaped.
inline const std::string awkward_message =
    "values differ\n  left: \"<a & b>\" 'x'\n right: caf\xC3\xA9 \x01 tab\t bad\xFF end\\";

inline constexpr std::uint32_t assertion_line = __LINE__ + 3;
BRINDLECOT_CHECK(fails_with_assertion) {
    const std::string got = "<a & b>";
    BC_ASSERT_EQ(got, std::string("caf\xC3\xA9"), "values differ");
}

BRINDLECOT_CHECK(fails_with_awkward_message) {
    throw Failure(awkward_message, "fixture/awkward.cpp", 7);
}

BRINDLECOT_CHECK(passes) {}

BRINDLECOT_CHECK(throws_bad_alloc) {
    throw std::bad_alloc();
}

BRINDLECOT_CHECK(throws_runtime_error) {
    throw std::runtime_error("disk on fire");
}

BRINDLECOT_CHECK(throws_int) {
    throw 7;
}

inline constexpr std::size_t huge_size = std::size_t{8} * 1024 * 1024;
struct HugeWhat : std::exception {
    const char* what() const noexcept override {
        static const std::string text(huge_size, 'w');
        return text.c_str();
    }
};
BRINDLECOT_CHECK(throws_huge_what) {
    throw HugeWhat();
}

// Larger than a pipe holds at once: a child must hand it over in pieces.
inline const std::string long_message(std::size_t{1024} * 1024, 'm');
BRINDLECOT_CHECK(fails_with_long_message) {
    throw Failure(long_message, "fixture/long.cpp", 1);
}

BRINDLECOT_CHECK(passes_but_should_fail) {}

BRINDLECOT_CHECK(fails_as_it_should) {
    throw Failure("expected", "fixture/expected.cpp", 3);
}

BRINDLECOT_CHECK(ignored_but_fails_when_run) {
    throw Failure("an ignored check ran", "fixture/ignored.cpp", 5);
}

// The table the runner can run in this process.
inline constexpr std::array safe_checks{
    BRINDLECOT_CHECK_ROW("fixture::", fails_with_assertion),
    BRINDLECOT_CHECK_ROW("fixture::", fails_with_awkward_message),
    CheckEntry{"fixture::expected::fails_as_it_should", fails_as_it_should_source, false, true,
               CheckKind::unit, &fails_as_it_should},
    CheckEntry{"fixture::expected::passes_but_should_fail", passes_but_should_fail_source, false,
               true, CheckKind::unit, &passes_but_should_fail},
    CheckEntry{"fixture::ignored_but_fails_when_run", ignored_but_fails_when_run_source, true,
               false, CheckKind::unit, &ignored_but_fails_when_run},
    BRINDLECOT_CHECK_ROW("fixture::", passes),
    BRINDLECOT_CHECK_ROW("fixture::throws::", throws_bad_alloc),
    BRINDLECOT_CHECK_ROW("fixture::throws::", throws_huge_what),
    BRINDLECOT_CHECK_ROW("fixture::throws::", throws_int),
    BRINDLECOT_CHECK_ROW("fixture::throws::", throws_runtime_error),
    BRINDLECOT_CHECK_ROW("fixture::", fails_with_long_message),
};

// A message with every kind of code point and byte that the machine-read formats must
// escape: a UTF-16 surrogate and a code point past U+10FFFF (no UTF-8 at all), a control
// character, U+FFFF (no character of XML), and a tab and a carriage return, which an
// XML attribute must carry as references.
BRINDLECOT_CHECK(fails_with_hostile_bytes) {
    throw Failure(
        "surrogate \xED\xA0\x80 beyond \xF4\x90\x80\x80 unit \x1F none \xEF\xBF\xBF tab\tcr\r end\n"
        "second\rline",
        "fixture/hostile\tbytes.cpp", 5);
}
inline constexpr std::array hostile_bytes_checks{
    BRINDLECOT_CHECK_ROW("fixture::", fails_with_hostile_bytes),
};

// The pretty report's line for each row of safe_checks, in table order.
inline const std::vector<std::string> safe_check_report_lines{
    "test fixture::fails_with_assertion ... FAILED",
    "test fixture::fails_with_awkward_message ... FAILED",
    "test fixture::expected::fails_as_it_should ... ok",
    "test fixture::expected::passes_but_should_fail ... FAILED",
    "test fixture::ignored_but_fails_when_run ... ignored",
    "test fixture::passes ... ok",
    "test fixture::throws::throws_bad_alloc ... FAILED",
    "test fixture::throws::throws_huge_what ... FAILED",
    "test fixture::throws::throws_int ... FAILED",
    "test fixture::throws::throws_runtime_error ... FAILED",
    "test fixture::fails_with_long_message ... FAILED",
};

// The sanitizers would report these faults themselves before the hardware does; what
// is tested here is the signal reaching the runner.
#define BRINDLECOT_FIXTURE_UNSANITIZED __attribute__((no_sanitize("address", "undefined")))

BRINDLECOT_CHECK(aborts) {
    std::abort();
}

BRINDLECOT_FIXTURE_UNSANITIZED inline void write_through_null() {
    // Both the pointer and the store are volatile, so no optimiser can drop the write.
    volatile int* volatile target = nullptr;
    *target = 1;
}
BRINDLECOT_CHECK(dereferences_null) {
    write_through_null();
}

BRINDLECOT_CHECK(raises_sigsegv) {
    std::raise(SIGSEGV);
}

BRINDLECOT_FIXTURE_UNSANITIZED inline void divide_by_zero() {
    volatile int numerator = 1;
    volatile int denominator = 0;
    // Stored to a volatile, so the optimiser cannot drop the division as unused.
    volatile int quotient = numerator / denominator;
    static_cast<void>(quotient);
}
BRINDLECOT_CHECK(divides_by_zero) {
#if defined(__x86_64__) || defined(__i386__)
    divide_by_zero();
#else
    std::raise(SIGFPE);  // other processors need not trap on integer division by zero
#endif
}

// what() is noexcept: one that throws ends the process, so only a child can survive it.
[[noreturn]] inline void break_what() {
    throw std::logic_error("what() broke");
}
struct ThrowingWhat : std::exception {
    const char* what() const noexcept override { break_what(); }
};
BRINDLECOT_CHECK(throws_exception_whose_what_throws) {
    throw ThrowingWhat();
}

BRINDLECOT_CHECK(exits_with_status_zero) {
    std::exit(0);
}

BRINDLECOT_CHECK(hangs) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

#undef BRINDLECOT_FIXTURE_UNSANITIZED

// A small table with one check of each kind a report shows, printing ones among them,
// for the whole-report comparisons; only for the child-process fixture program.
namespace golden {

BRINDLECOT_CHECK(passes) {}

BRINDLECOT_CHECK(prints_and_passes) {
    std::printf("printed by a passing check\n");
    std::cout << "also printed by a passing check\n";
}

BRINDLECOT_CHECK(prints_and_fails) {
    std::printf("printed before failing, ");
    std::cout << "no line break";
    std::cerr << "to <stderr> & beyond\n";
    throw Failure("expected 2, got 3", "fixture/golden.cpp", 12);
}

BRINDLECOT_CHECK(ignored) {
    throw Failure("an ignored check ran", "fixture/golden.cpp", 20);
}

BRINDLECOT_CHECK(fails_as_expected) {
    throw Failure("expected", "fixture/golden.cpp", 24);
}

BRINDLECOT_CHECK(throws) {
    throw std::runtime_error("disk on fire");
}

// Every stream the check prints through loses its buffer when the process aborts.
BRINDLECOT_CHECK(prints_then_aborts) {
    std::printf("line from printf\n");
    std::cout << "line from std::cout\n";
    std::cerr << "line from std::cerr\n";
    std::printf("last words, no line break");
    std::abort();
}

inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("fixture::golden::", passes),
    BRINDLECOT_CHECK_ROW("fixture::golden::", prints_and_passes),
    BRINDLECOT_CHECK_ROW("fixture::golden::", prints_and_fails),
    CheckEntry{"fixture::golden::ignored", ignored_source, true, false, CheckKind::unit, &ignored},
    CheckEntry{"fixture::golden::fails_as_expected", fails_as_expected_source, false, true,
               CheckKind::unit, &fails_as_expected},
    BRINDLECOT_CHECK_ROW("fixture::golden::", throws),
    BRINDLECOT_CHECK_ROW("fixture::golden::", prints_then_aborts),
};

}  // namespace golden

// Checks that attack the runner from a child process: output far past the capture
// limit or in small pieces, and processes left behind holding the check's output open.
// Only for the child-process fixture program, which runs them as its table when
// BRINDLECOT_FIXTURE_TABLE=hostile, and only under --isolate.
namespace hostile {

inline constexpr std::string_view first_line = "head of the output\n";
inline constexpr std::string_view last_line = "tail of the output\n";
inline constexpr std::size_t filler_line_length = 64;  // 63 x and a line break
inline constexpr std::size_t mebibyte = std::size_t{1} << 20;

// The MiB of filler prints_a_lot prints: BRINDLECOT_FIXTURE_PRINT_MIB, 1024 by default.
inline std::size_t mebibytes_to_print() {
    const char* text = std::getenv("BRINDLECOT_FIXTURE_PRINT_MIB");
    return text == nullptr ? 1024 : static_cast<std::size_t>(std::strtoull(text, nullptr, 10));
}

// The first line, the filler, the last line, and a failure so that the report shows
// what was captured.
BRINDLECOT_CHECK(prints_a_lot) {
    std::string chunk;
    while (chunk.size() < mebibyte) {
        chunk.append(filler_line_length - 1, 'x');
        chunk += '\n';
    }
    std::fwrite(first_line.data(), 1, first_line.size(), stdout);
    for (std::size_t i = mebibytes_to_print(); i > 0; --i) {
        std::fwrite(chunk.data(), 1, chunk.size(), stdout);
    }
    std::fwrite(last_line.data(), 1, last_line.size(), stdout);
    throw Failure("printed all of it", "fixture/hostile.cpp", 1);
}

// How long the process left behind holds the check's output open, and what it prints
// before (after the check has seen it start) and after.
inline constexpr std::chrono::seconds grandchild_sleep{8};
inline constexpr std::string_view grandchild_started = "grandchild started\n";
inline constexpr std::string_view grandchild_woke = "grandchild woke\n";

// Starts a process that shares the check's standard output and error, prints, and
// sleeps; returns once it has printed. Defined in fixture_grandchild.cpp.
void leave_a_grandchild();

// Where the program was started as the grandchild or as a job (Windows), is that
// process and never returns.
void be_the_grandchild_if_asked(int argc, char** argv);

BRINDLECOT_CHECK(leaves_a_grandchild) {
    std::printf("check started\n");
    leave_a_grandchild();
}

BRINDLECOT_CHECK(fails_and_leaves_a_grandchild) {
    std::printf("check started\n");
    leave_a_grandchild();
    throw Failure("failed on its own", "fixture/hostile.cpp", 2);
}

// How long a job that a check leaves through a shell sleeps before it prints "late" and
// ends: far past the grace period after the check's end, or well within it.
inline constexpr std::chrono::milliseconds long_job_sleep{1000};
inline constexpr std::chrono::milliseconds short_job_sleep{30};

// Starts a job in the background through a shell, as std::system("(sleep 1; echo late) &")
// does, and returns once the shell has: exec'd, the job holds the check's standard output
// and error but not the pipe its outcome goes through, which is closed on exec. On Windows
// a detached process that inherits those two handles alone. Defined in
// fixture_grandchild.cpp.
void leave_a_job(std::chrono::milliseconds sleep);

BRINDLECOT_CHECK(leaves_a_long_job) {
    std::printf("check started\n");
    leave_a_job(long_job_sleep);
}

BRINDLECOT_CHECK(leaves_a_short_job) {
    leave_a_job(short_job_sleep);
}

// Standard output in pieces that each come in a read of their own, and a few bytes of
// standard error, for captures with limits of a few bytes.
inline constexpr std::chrono::milliseconds piece_pause{50};
BRINDLECOT_CHECK(prints_in_pieces) {
    std::fputs("HEAD", stdout);
    for (const char* piece : {"ab", "cd", "ef"}) {
        std::this_thread::sleep_for(piece_pause);
        std::fputs(piece, stdout);
    }
    std::fputs("abc", stderr);
    throw Failure("printed in pieces", "fixture/hostile.cpp", 3);
}

inline constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("fixture::hostile::", prints_a_lot),
    BRINDLECOT_CHECK_ROW("fixture::hostile::", leaves_a_grandchild),
    BRINDLECOT_CHECK_ROW("fixture::hostile::", fails_and_leaves_a_grandchild),
    BRINDLECOT_CHECK_ROW("fixture::hostile::", leaves_a_long_job),
    BRINDLECOT_CHECK_ROW("fixture::hostile::", leaves_a_short_job),
    BRINDLECOT_CHECK_ROW("fixture::hostile::", prints_in_pieces),
};

}  // namespace hostile

// Only for the child-process fixture program, and only under --isolate.
inline constexpr std::array crashing_checks{
    BRINDLECOT_CHECK_ROW("fixture::crash::", aborts),
    BRINDLECOT_CHECK_ROW("fixture::crash::", dereferences_null),
    BRINDLECOT_CHECK_ROW("fixture::crash::", divides_by_zero),
    BRINDLECOT_CHECK_ROW("fixture::crash::", exits_with_status_zero),
    BRINDLECOT_CHECK_ROW("fixture::crash::", hangs),
    BRINDLECOT_CHECK_ROW("fixture::crash::", raises_sigsegv),
    BRINDLECOT_CHECK_ROW("fixture::crash::", throws_exception_whose_what_throws),
};

}  // namespace brindlecot::runner::fixture
