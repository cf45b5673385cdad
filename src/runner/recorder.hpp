#pragma once
// The one place where the threads or child processes that run checks meet: it hands
// out the checks in table order and passes what became of them to the reporter.

#include "runner/check.hpp"
#include "runner/outcome.hpp"
#include "runner/report.hpp"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <span>

namespace brindlecot::runner {

class Recorder {
public:
    // `selected` are the chosen rows in table order; ignored rows among them are
    // reported as ignored instead of run unless `include_ignored`.
    Recorder(std::span<const CheckEntry* const> selected, std::size_t filtered_out,
             bool include_ignored, Reporter& reporter);

    // How many checks will be handed out.
    [[nodiscard]] std::size_t runnable() const noexcept { return runnable_; }

    // The next check to run, reported as started; nullptr once every check has started.
    [[nodiscard]] const CheckEntry* start_next();

    void finish(const CheckEntry& entry, const Outcome& outcome);

    // Reports the end of the run once every check has finished, and returns the counts.
    Tally close();

private:
    bool should_run(const CheckEntry& entry) const noexcept;
    void count(const Outcome& outcome);

    std::mutex mutex_;
    std::span<const CheckEntry* const> selected_;
    bool include_ignored_;
    Reporter& reporter_;
    std::size_t runnable_ = 0;
    std::size_t next_ = 0;
    Tally tally_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace brindlecot::runner
