// SPDX-License-Identifier: MIT
#pragma once
// The one place where the threads or child processes that run checks meet: it hands
// out the selected checks in table order, and passes what became of them on to the
// reporter in table order too, holding back an outcome until every earlier check has
// ended.

#include "outcome.hpp"
#include "report.hpp"
#include "selection.hpp"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace brindlecot::runner {

// A check handed out to be run; `slot` tells the recorder which check finished.
struct Task {
    std::size_t slot = 0;
    const CheckEntry* entry = nullptr;
};

class Recorder {
public:
    // Reports the start of the run, and the ignored rows that come before any check.
    Recorder(const Selection& selection, Reporter& reporter);

    // How many checks will be handed out.
    [[nodiscard]] std::size_t runnable() const noexcept { return selection_.to_run; }

    // The next check to run, reported as started; none once every check has started.
    [[nodiscard]] std::optional<Task> start_next();

    void finish(const Task& task, Outcome outcome);

    // Reports the end of the run once every check has finished, and returns the counts.
    Tally close();

private:
    void report_ready();

    std::mutex mutex_;
    const Selection& selection_;
    Reporter& reporter_;
    std::size_t next_to_start_ = 0;                 // a slot of selection_.rows
    std::size_t next_to_report_ = 0;                // likewise
    std::vector<std::optional<Outcome>> finished_;  // by slot, until reported
    Tally tally_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace brindlecot::runner
