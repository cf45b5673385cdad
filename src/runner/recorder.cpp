/*
 * Hands out the rows to run one at a time, counts their outcomes and tells the reporter of both.
 * Once built, one mutex covers the cursor, the tally and the reporter calls, so threads take turns
 * at all three. A row from start_next is counted only through a later finish, so close has to come
 * after the last of them.
 */
#include "runner/recorder.hpp"

#include <algorithm>

namespace brindlecot::runner {

Recorder::Recorder(std::span<const CheckEntry* const> selected, std::size_t filtered_out,
                   bool include_ignored, Reporter& reporter)
    : selected_(selected), include_ignored_(include_ignored), reporter_(reporter) {
    runnable_ = static_cast<std::size_t>(
        std::count_if(selected.begin(), selected.end(),
                      [this](const CheckEntry* entry) { return should_run(*entry); }));
    tally_.filtered_out = filtered_out;
    start_ = std::chrono::steady_clock::now();
    reporter_.run_started(runnable_, filtered_out);
}

bool Recorder::should_run(const CheckEntry& entry) const noexcept {
    return !entry.ignored || include_ignored_;
}

const CheckEntry* Recorder::start_next() {
    const std::lock_guard lock(mutex_);
    for (; next_ < selected_.size(); ++next_) {
        const CheckEntry& entry = *selected_[next_];
        if (should_run(entry)) {
            // The return skips the loop's own increment; without this step the next call would
            // hand out the same row.
            ++next_;
            reporter_.check_started(entry);
            return &entry;
        }
        // Ignored rows are counted and reported here, without a start. Those after the last
        // runnable row are reached only by a call that returns nullptr.
        Outcome ignored;
        ignored.verdict = Verdict::ignored;
        count(ignored);
        reporter_.check_finished(entry, ignored);
    }
    return nullptr;
}

void Recorder::finish(const CheckEntry& entry, const Outcome& outcome) {
    const std::lock_guard lock(mutex_);
    count(outcome);
    reporter_.check_finished(entry, outcome);
}

// Callers already hold mutex_, which is not recursive, so this must not lock it.
void Recorder::count(const Outcome& outcome) {
    switch (outcome.verdict) {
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
}

Tally Recorder::close() {
    const std::lock_guard lock(mutex_);
    tally_.duration = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start_);
    reporter_.run_finished(tally_);
    return tally_;
}

}  // namespace brindlecot::runner
