// SPDX-License-Identifier: MIT
#include "isolated_core.hpp"
#include "outcome_wire.hpp"
#include "report_text.hpp"

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

namespace brindlecot::runner {

// Runs checks in child processes behind a platform interface and turns what became of each child
// into an Outcome. One loop on the calling thread fills free slots from the recorder, waits until
// something happens or the nearest deadline comes, then looks at each child for its end, a timeout
// or streams left open. A child is recorded once it has ended and its streams are closed or given
// up. CaptureBuffer keeps the start and end of long output and counts the bytes dropped between
// them.
std::string system_error_text(std::string_view what, std::error_code error) {
    return std::string(what) + ": " + error.message();
}

void CaptureBuffer::append(std::string_view bytes) {
    if (head_.size() < limit_) {
        const std::size_t taken = std::min(limit_ - head_.size(), bytes.size());
        head_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
    }
    if (bytes.empty()) {
        return;
    }
    // The new bytes alone fill the tail, so the old tail is dropped and counted. With a limit of
    // 4, "abcdefghij" puts "abcd" in the head; of the six bytes left, "ghij" becomes the tail and
    // 2 are left out.
    if (bytes.size() >= limit_) {
        left_out_ += tail_.size() + (bytes.size() - limit_);
        tail_.assign(bytes.substr(bytes.size() - limit_));
        return;
    }
    tail_.append(bytes);
    // Trimmed only now and then, so that each byte is moved a few times at most.
    if (tail_.size() > 2 * limit_) {
        const std::size_t excess = tail_.size() - limit_;
        left_out_ += excess;
        tail_.erase(0, excess);
    }
}

std::string CaptureBuffer::text() const {
    // Between trims the tail may hold up to twice the limit, so the surplus at its front is
    // counted and skipped here, leaving the buffer unchanged.
    const std::size_t excess = tail_.size() > limit_ ? tail_.size() - limit_ : 0;
    const std::size_t left_out = left_out_ + excess;
    if (left_out == 0) {
        return head_ + tail_;
    }
    std::string text = head_;
    if (!text.empty() && !text.ends_with('\n')) {
        text += '\n';
    }
    text += left_out_line(left_out);
    text.append(tail_, excess);
    return text;
}

std::string left_out_line(std::size_t bytes) {
    return "[... " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " left out ...]\n";
}

namespace {

// A check's child, from its start until what became of it is recorded.
struct Child {
    Task task;
    std::unique_ptr<ChildProcess> process;
    Clock::time_point started;
    std::optional<Clock::time_point> ended;  // when its end was seen
    Clock::time_point grace_ends;            // from then on, open streams are a leak
    std::string end_reason;                  // why it ended, had it not reported
    bool timed_out = false;
    bool leaked = false;  // its streams were still open a grace period after its end
};

// "leaked a process: ..." for a check whose streams outlived it.
std::string leak_text(Clock::duration grace) {
    return "leaked a process: " +
           decimal_seconds(std::chrono::duration_cast<std::chrono::microseconds>(grace)) +
           "s after the check's process ended, a process it started still held its output open";
}

Outcome conclude(Child& child, const Isolation& isolation) {
    Outcome outcome;
    // A report that decodes wins even if the child was killed or died after sending it; only
    // without one does the way it ended become the failure.
    if (std::optional<Outcome> reported = decode(child.process->outcome_bytes())) {
        outcome = std::move(*reported);
    } else {
        outcome = Outcome::failure(child.timed_out
                                       ? "timed out after " + decimal_seconds(*isolation.timeout) +
                                             "s and was killed"
                                       : child.end_reason);
        outcome.duration = std::chrono::duration_cast<std::chrono::microseconds>(
            child.ended.value_or(Clock::now()) - child.started);
    }
    if (child.leaked) {
        // A failed check keeps its own message first; any other verdict turns into a failure.
        if (outcome.verdict == Verdict::failed) {
            outcome.message += '\n';
            outcome.message += leak_text(isolation.leak_grace);
        } else {
            outcome.verdict = Verdict::failed;
            outcome.message = leak_text(isolation.leak_grace);
        }
    }
    outcome.captured_out = child.process->captured_out();
    outcome.captured_err = child.process->captured_err();
    return outcome;
}

// How long the platform may wait: until the nearest timeout or end of a grace period.
std::optional<Clock::duration> longest_wait(const std::list<Child>& children,
                                            const Isolation& isolation, Clock::time_point now) {
    std::optional<Clock::time_point> nearest;
    const auto consider = [&nearest](Clock::time_point deadline) {
        nearest = nearest ? std::min(*nearest, deadline) : deadline;
    };
    for (const Child& child : children) {
        // An ended child still listed is waiting for its streams. One already killed sets no
        // deadline, as only its end is awaited.
        if (child.ended) {
            consider(child.grace_ends);
        } else if (isolation.timeout && !child.timed_out) {
            consider(child.started + *isolation.timeout);
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    // A deadline already past gives a wait of zero, not a negative one.
    return std::max(*nearest - now, Clock::duration::zero());
}

}  // namespace

void run_children(Recorder& recorder, const Isolation& isolation, ChildPlatform& platform) {
    // A parallel of 0 becomes 1. The platform must allow at least one child, since clamp needs an
    // upper bound no lower than 1.
    const std::size_t parallel =
        std::clamp<std::size_t>(isolation.parallel, 1, platform.most_children());
    std::list<Child> children;
    std::vector<ChildProcess*> watched;
    bool all_started = false;
    for (;;) {
        while (!all_started && children.size() < parallel) {
            const std::optional<Task> task = recorder.start_next();
            if (!task) {
                all_started = true;
                break;
            }
            // Taken before the start, so the time spent starting the process counts towards the
            // timeout.
            const auto started_at = Clock::now();
            auto started = platform.start(*task);
            if (auto* failed = std::get_if<Outcome>(&started)) {
                // A child that could not be started is recorded at once and takes up no slot.
                recorder.finish(*task, std::move(*failed));
                continue;
            }
            Child& child = children.emplace_back();
            child.task = *task;
            child.process = std::move(std::get<std::unique_ptr<ChildProcess>>(started));
            child.started = started_at;
        }
        // Slots are filled until the recorder has no more tasks, so an empty list here means the
        // run is over.
        if (children.empty()) {
            return;
        }

        watched.clear();
        for (const Child& child : children) {
            watched.push_back(child.process.get());
        }
        platform.wait(watched, longest_wait(children, isolation, Clock::now()));

        const auto now = Clock::now();
        for (auto it = children.begin(); it != children.end();) {
            Child& child = *it;
            const bool streams_ended = child.process->streams_ended();
            if (!child.ended) {
                if (std::optional<std::string> reason = child.process->ended()) {
                    child.ended = now;
                    child.grace_ends = now + isolation.leak_grace;
                    child.end_reason = std::move(*reason);
                } else if (isolation.timeout && !child.timed_out &&
                           now - child.started >= *isolation.timeout) {
                    // When kill returns false, timed_out stays false and the next pass tries
                    // again. Even after a kill, the child stays listed until its end is seen.
                    child.timed_out = child.process->kill();
                }
            }
            bool done = false;
            if (child.ended) {
                if (streams_ended) {
                    done = true;
                } else if (now >= child.grace_ends) {
                    // If the streams are not given up, the child stays listed for another grace
                    // period.
                    child.leaked = child.process->abandon_streams();
                    done = child.leaked;
                    child.grace_ends = now + isolation.leak_grace;
                }
            }
            if (done) {
                // Recorded before the erase, since conclude reads the output from the process
                // object the child owns.
                recorder.finish(child.task, conclude(child, isolation));
                it = children.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace brindlecot::runner
