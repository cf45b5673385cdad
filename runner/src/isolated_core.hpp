// SPDX-License-Identifier: MIT
#pragma once
// The platform-neutral part of running each check in a child process: the child record,
// the scheduling loop, timeouts, the grace period after a child's exit, the bounded
// capture of its output, and what becomes of a child in the end. A platform supplies
// only the starting, the waiting and the killing (isolated_posix.cpp, isolated_windows.cpp).

#include "execution.hpp"
#include "outcome.hpp"
#include "recorder.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace brindlecot::runner {

using Clock = std::chrono::steady_clock;

// "<what>: <the system's text for the error>".
[[nodiscard]] std::string system_error_text(std::string_view what, std::error_code error);

// What a child printed to one stream, in bounded memory: the first `limit` bytes, the
// last `limit` bytes, and the count of those in between.
class CaptureBuffer {
public:
    explicit CaptureBuffer(std::size_t limit = default_capture_limit) : limit_(limit) {}

    void append(std::string_view bytes);

    // The whole text when it fitted, otherwise the head, a line that says how many bytes
    // were left out, and the tail.
    [[nodiscard]] std::string text() const;

private:
    std::size_t limit_;
    std::string head_;
    std::string tail_;  // holds up to twice the limit between trims; the last `limit` count
    std::size_t left_out_ = 0;
};

// The line between the head and the tail of a capture cut in the middle.
[[nodiscard]] std::string left_out_line(std::size_t bytes);

// One started child, as its platform keeps it.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    virtual ~ChildProcess() = default;

    // Takes in what the child has sent so far without blocking; true once every stream
    // from it has reached its end.
    virtual bool streams_ended() = 0;

    // None while the process runs; once it has ended, why, in the words of a check's
    // failure for a process that ended without reporting ("the check's process was
    // killed by SIGSEGV"). Called until it returns a reason, never after.
    virtual std::optional<std::string> ended() = 0;

    // Ends the process (a timeout); true when it was told to end.
    virtual bool kill() = 0;

    // Called when the streams are still open a grace period after the process ended.
    // Stops waiting for streams that a leaked process holds open, keeping what came so
    // far, and returns true; returns false where the platform can tell that no process
    // holds them any more and they are about to end by themselves.
    virtual bool abandon_streams() = 0;

    // What came through the streams: the encoded outcome and the captured output.
    [[nodiscard]] virtual std::string outcome_bytes() = 0;
    [[nodiscard]] virtual std::string captured_out() = 0;
    [[nodiscard]] virtual std::string captured_err() = 0;
};

// Starts and waits for the children of one platform.
class ChildPlatform {
public:
    ChildPlatform() = default;
    ChildPlatform(const ChildPlatform&) = delete;
    ChildPlatform& operator=(const ChildPlatform&) = delete;
    virtual ~ChildPlatform() = default;

    // At most this many children at a time.
    [[nodiscard]] virtual std::size_t most_children() const noexcept = 0;

    // A child running the check, or a failed outcome that says why none could be started.
    virtual std::variant<std::unique_ptr<ChildProcess>, Outcome> start(const Task& task) = 0;

    // Sleeps until one of `children` may have news (output, or an end) or `longest`
    // has passed (none: no limit).
    virtual void wait(std::span<ChildProcess* const> children,
                      std::optional<Clock::duration> longest) = 0;
};

// Runs every check the recorder hands out in a child of its own, `isolation.parallel`
// at a time, and records what became of each.
void run_children(Recorder& recorder, const Isolation& isolation, ChildPlatform& platform);

}  // namespace brindlecot::runner
