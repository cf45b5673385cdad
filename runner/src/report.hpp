// SPDX-License-Identifier: MIT
#pragma once
// The report of a run: the events every format hears of, and the formats.

#include "outcome.hpp"

#include <brindlecot_runner/check.hpp>
#include <brindlecot_runner/sink.hpp>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string_view>

namespace brindlecot::runner {

struct Tally {
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t ignored = 0;
    std::size_t filtered_out = 0;
    std::chrono::microseconds duration{0};
};

// Hears of a run's events one at a time: the run's start (with the number of checks to
// run, ignored ones not counted), each check's start as it is handed out and its end,
// both in table order (ignored checks only end), and the run's end. A check's end is
// told once every earlier check has ended, whichever finished first.
class Reporter {
public:
    Reporter() = default;
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;
    virtual ~Reporter() = default;

    virtual void run_started(std::size_t to_run, std::size_t filtered_out) = 0;
    virtual void check_started(const CheckEntry& entry) = 0;
    virtual void check_finished(const CheckEntry& entry, const Outcome& outcome) = 0;
    virtual void run_finished(const Tally& tally) = 0;
};

// `suite` names the run where a format has room for it (JUnit).
[[nodiscard]] std::unique_ptr<Reporter> make_human_reporter(Sink& out, bool terse, bool color);
[[nodiscard]] std::unique_ptr<Reporter> make_json_reporter(Sink& out);
[[nodiscard]] std::unique_ptr<Reporter> make_junit_reporter(Sink& out, std::string_view suite);

}  // namespace brindlecot::runner
