// SPDX-License-Identifier: MIT
#include "recorder.hpp"

#include <utility>

namespace brindlecot::runner {

// Hands out the selected rows that are to run and passes their outcomes to the reporter in row
// order, whatever order they finish in. Two cursors walk the same rows, one for starting and one
// for reporting: finish parks an outcome in its slot, and report_ready moves the reporting cursor
// on as far as it can. start_next, finish and close hold the mutex, so their calls to the reporter
// do not overlap. close comes after the last finish.
Recorder::Recorder(const Selection& selection, Reporter& reporter)
    : selection_(selection),
      reporter_(reporter),
      finished_(selection.rows.size()),
      start_(std::chrono::steady_clock::now()) {
    tally_.filtered_out = selection.filtered_out;
    reporter_.run_started(selection.to_run, selection.filtered_out);
    // Rows that are not to run get no finish call, so with nothing to run this is the call that
    // reports them all.
    report_ready();
}

std::optional<Task> Recorder::start_next() {
    const std::lock_guard lock(mutex_);
    for (; next_to_start_ < selection_.rows.size(); ++next_to_start_) {
        const SelectedRow& row = selection_.rows[next_to_start_];
        if (row.run) {
            reporter_.check_started(*row.entry);
            // The cursor moves past the row while the lock is held, so no two callers get the same
            // slot.
            return Task{next_to_start_++, row.entry};
        }
    }
    return std::nullopt;
}

void Recorder::finish(const Task& task, Outcome outcome) {
    const std::lock_guard lock(mutex_);
    finished_[task.slot] = std::move(outcome);
    report_ready();
}

// Passes on every outcome that no unfinished check comes before.
void Recorder::report_ready() {
    for (; next_to_report_ < selection_.rows.size(); ++next_to_report_) {
        const SelectedRow& row = selection_.rows[next_to_report_];
        std::optional<Outcome>& outcome = finished_[next_to_report_];
        // Stops at the first gap: with slots 0 and 2 finished and 1 still running, 2 stays parked,
        // and the finish of 1 then reports both.
        if (row.run && !outcome) {
            return;
        }
        if (!row.run) {
            outcome.emplace().verdict = Verdict::ignored;
        }
        switch (outcome->verdict) {
            case Verdict::passed:
                ++tally_.passed;
                break;
            case Verdict::failed:
                ++tally_.failed;
                break;
            case Verdict::ignored:
                ++tally_.ignored;
                break;
        }
        reporter_.check_finished(*row.entry, *outcome);
        outcome.reset();  // a long message or capture is not kept for the rest of the run
    }
}

Tally Recorder::close() {
    const std::lock_guard lock(mutex_);
    tally_.duration = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start_);
    reporter_.run_finished(tally_);
    return tally_;
}

}  // namespace brindlecot::runner
