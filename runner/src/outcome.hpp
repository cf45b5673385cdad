// SPDX-License-Identifier: MIT
#pragma once
// What became of one check, and how a check is run on the calling thread.

#include <brindlecot_runner/check.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace brindlecot::runner {

enum class Verdict : std::uint8_t { passed, failed, ignored };

struct Outcome {
    Verdict verdict = Verdict::passed;
    std::string message;  // why it failed, as the check or the runner put it
    std::string file;     // where the failing assertion stands, when known
    std::uint32_t line = 0;
    std::chrono::microseconds duration{0};
    // What the check wrote to standard output and standard error, when it ran in a
    // child process whose output was captured.
    std::string captured_out;
    std::string captured_err;

    [[nodiscard]] static Outcome failure(std::string why) {
        Outcome outcome;
        outcome.verdict = Verdict::failed;
        outcome.message = std::move(why);
        return outcome;
    }
};

// Runs the check's function, catching whatever it throws, and applies the row's
// expects_failure flag. Only a crash of the function itself can escape it.
[[nodiscard]] Outcome run_check(const CheckEntry& entry) noexcept;

}  // namespace brindlecot::runner
