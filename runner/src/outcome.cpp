// SPDX-License-Identifier: MIT
#include "outcome.hpp"

#include <algorithm>
#include <cstring>
#include <exception>

namespace brindlecot::runner {
namespace {

// what() texts longer than this are cut: a runaway text must not take the report down.
constexpr std::size_t what_limit = std::size_t{64} * 1024;

// what() is noexcept: one that throws all the same ends the process (--isolate keeps
// that to one check's child).
std::string exception_text(const std::exception& e) {
    const char* text = e.what();
    if (text == nullptr) {
        return "uncaught exception whose what() is null";
    }
    const std::size_t length = ::strnlen(text, what_limit + 1);
    std::string out = "uncaught exception: ";
    out.append(text, std::min(length, what_limit));
    if (length > what_limit) {
        out += "... (what() cut after 65536 bytes)";
    }
    return out;
}

Outcome outcome_of_function(const CheckEntry& entry) {
    if (entry.function == nullptr) {
        return Outcome::failure("the table row has no function to run");
    }
    try {
        entry.function();
        return {};
    } catch (const Failure& failure) {
        Outcome outcome = Outcome::failure(failure.message());
        outcome.file = failure.file();
        outcome.line = failure.line();
        return outcome;
    } catch (const std::exception& e) {
        return Outcome::failure(exception_text(e));
    } catch (...) {
        return Outcome::failure(
            "uncaught exception of unknown type (not derived from std::exception)");
    }
}

}  // namespace

Outcome run_check(const CheckEntry& entry) noexcept {
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome;
    try {
        outcome = outcome_of_function(entry);
    } catch (...) {
        // Copying the failure's text ran out of memory; the check failed all the same.
        try {
            outcome = Outcome::failure("failed, but the failure could not be recorded");
        } catch (...) {
            outcome = {};
            outcome.verdict = Verdict::failed;  // and no message
        }
    }
    if (entry.expects_failure) {
        if (outcome.verdict == Verdict::failed) {
            outcome = {};
        } else {
            outcome.verdict = Verdict::failed;
            outcome.message = "passed, but this check is expected to fail";
        }
    }
    outcome.duration = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    return outcome;
}

}  // namespace brindlecot::runner
