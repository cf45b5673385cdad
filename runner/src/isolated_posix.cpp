// SPDX-License-Identifier: MIT
// Starting, waiting for and killing the children of --isolate on POSIX. Each child is a
// fork of this process that runs its check as the in-process runner does and sends the
// outcome back through a pipe, its standard output and error through two more; the
// parent waits on all pipes at once from a single thread, so that it never forks while
// threads of its own run. The rest is isolated_core.cpp.

#include "execution.hpp"
#include "fd_sink.hpp"
#include "isolated_core.hpp"
#include "outcome_wire.hpp"
#include "signal_names.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brindlecot::runner {
namespace {

std::error_code last_error(int error) {
    return {error, std::generic_category()};
}

// A pipe from a child, read without blocking; both ends are closed in any child started
// later.
struct Pipe {
    int read_end = -1;
    int write_end = -1;

    // An error number when the pipe could not be made.
    [[nodiscard]] int open() {
        std::array<int, 2> ends{};
        if (::pipe(ends.data()) != 0) {
            return errno;
        }
        read_end = ends[0];
        write_end = ends[1];
        if (::fcntl(read_end, F_SETFD, FD_CLOEXEC) != 0 ||
            ::fcntl(write_end, F_SETFD, FD_CLOEXEC) != 0 ||
            ::fcntl(read_end, F_SETFL, ::fcntl(read_end, F_GETFL) | O_NONBLOCK) != 0) {
            const int error = errno;
            close_both();
            return error;
        }
        return 0;
    }

    void close_both() noexcept {
        for (int* end : {&read_end, &write_end}) {
            if (*end >= 0) {
                ::close(*end);
                *end = -1;
            }
        }
    }
};

// What a child sends through one pipe, read as it comes: the outcome whole, the output
// into a bounded capture.
struct Stream {
    int fd = -1;  // -1 once the child's end has closed (or there is no pipe)
    std::string whole;
    CaptureBuffer capture;
    bool bounded = false;

    // Reads all there is for now; closes the pipe at its end.
    void read_available() {
        std::array<char, std::size_t{64} * 1024> buffer{};
        while (fd >= 0) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got > 0) {
                const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
                if (bounded) {
                    capture.append(bytes);
                } else {
                    whole.append(bytes);
                }
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                close();
            } else if (errno != EINTR) {
                return;
            }
        }
    }

    void close() noexcept {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

// The words of a failure for a process that ended with `status` before reporting.
std::string end_reason(int status) {
    if (WIFSIGNALED(status)) {
        return "the check's process was killed by " + describe_signal(WTERMSIG(status));
    }
    if (WIFEXITED(status)) {
        return "the check's process exited with status " + std::to_string(WEXITSTATUS(status)) +
               " before the check finished";
    }
    return "the check's process ended before the check finished";
}

class PosixChild final : public ChildProcess {
public:
    PosixChild(pid_t pid, std::size_t capture_limit) : pid_(pid) {
        for (Stream* stream : {&out_, &err_}) {
            stream->capture = CaptureBuffer(capture_limit);
            stream->bounded = true;
        }
    }

    ~PosixChild() override {
        if (!reaped_) {  // only when the run itself fails
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        for (Stream* stream : streams()) {
            stream->close();
        }
    }

    bool streams_ended() override {
        bool ended = true;
        for (Stream* stream : streams()) {
            stream->read_available();
            ended = ended && stream->fd < 0;
        }
        return ended;
    }

    std::optional<std::string> ended() override {
        int status = 0;
        if (reaped_ || ::waitpid(pid_, &status, WNOHANG) != pid_) {
            return std::nullopt;
        }
        reaped_ = true;
        return end_reason(status);
    }

    bool kill() override { return !reaped_ && ::kill(pid_, SIGKILL) == 0; }

    // The process that holds the pipes cannot be told from others: it is left to run,
    // and its next write to a closed pipe fails.
    bool abandon_streams() override {
        for (Stream* stream : streams()) {
            stream->read_available();
            stream->close();
        }
        return true;
    }

    std::string outcome_bytes() override { return std::move(outcome_.whole); }
    std::string captured_out() override { return out_.capture.text(); }
    std::string captured_err() override { return err_.capture.text(); }

    [[nodiscard]] bool reaped() const noexcept { return reaped_; }
    [[nodiscard]] std::array<Stream*, 3> streams() noexcept { return {&outcome_, &out_, &err_}; }
    [[nodiscard]] bool pipes_closed() noexcept {
        const auto all = streams();
        return std::all_of(all.begin(), all.end(), [](const Stream* s) { return s->fd < 0; });
    }

    void take_pipes(std::array<Pipe, 3>& pipes) {
        const std::array<Stream*, 3> all = streams();
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            all[i]->fd = pipes[i].read_end;
            pipes[i].read_end = -1;
            pipes[i].close_both();  // the child holds the write ends now
        }
    }

private:
    pid_t pid_;
    bool reaped_ = false;
    Stream outcome_;
    Stream out_;
    Stream err_;
};

[[noreturn]] void be_the_child(const CheckEntry& entry, Pipe& outcome, Pipe* out, Pipe* err) {
    if (out != nullptr) {
        ::dup2(out->write_end, STDOUT_FILENO);
        ::dup2(err->write_end, STDERR_FILENO);
    }
    // Unbuffered, so that whatever the check printed before a crash has been written.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::cout << std::unitbuf;
    std::clog << std::unitbuf;
    write_all(outcome.write_end, encode(run_check(entry)));
    ::_exit(0);
}

class PosixPlatform final : public ChildPlatform {
public:
    explicit PosixPlatform(const Isolation& isolation) : isolation_(isolation) {}

    [[nodiscard]] std::size_t most_children() const noexcept override {
        return static_cast<std::size_t>(-1);
    }

    std::variant<std::unique_ptr<ChildProcess>, Outcome> start(const Task& task) override {
        std::array<Pipe, 3> pipes{};
        const std::size_t needed = isolation_.capture ? 3 : 1;
        for (std::size_t i = 0; i < needed; ++i) {
            if (const int error = pipes[i].open(); error != 0) {
                for (Pipe& pipe : pipes) {
                    pipe.close_both();
                }
                return Outcome::failure(
                    system_error_text("could not create a pipe for the child", last_error(error)));
            }
        }
        // Whatever the check writes through stdio must not repeat text the parent buffered.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            be_the_child(*task.entry, pipes[0], isolation_.capture ? &pipes[1] : nullptr,
                         isolation_.capture ? &pipes[2] : nullptr);
        }
        const int error = errno;
        if (pid < 0) {
            for (Pipe& pipe : pipes) {
                pipe.close_both();
            }
            return Outcome::failure(
                system_error_text("could not start a child process", last_error(error)));
        }
        auto child = std::make_unique<PosixChild>(pid, isolation_.capture_limit);
        child->take_pipes(pipes);
        return child;
    }

    // Polls the children's pipes. A child's end wakes nobody while a process it left
    // behind holds its pipes, so the wait is cut into short steps while any runs.
    void wait(std::span<ChildProcess* const> children,
              std::optional<Clock::duration> longest) override {
        watched_.clear();
        auto step =
            std::max<Clock::duration>(isolation_.leak_grace / 4, std::chrono::milliseconds(1));
        bool any_running = false;
        for (ChildProcess* const process : children) {
            auto& child = static_cast<PosixChild&>(*process);
            for (const Stream* stream : child.streams()) {
                if (stream->fd >= 0) {
                    watched_.push_back({stream->fd, POLLIN, 0});
                }
            }
            if (!child.reaped()) {
                any_running = true;
                if (child.pipes_closed()) {  // about to end
                    step = std::chrono::milliseconds(1);
                }
            }
        }
        if (any_running) {
            longest = longest ? std::min(*longest, step) : step;
        }
        const int milliseconds =
            longest
                ? static_cast<int>(std::clamp<std::int64_t>(
                      std::chrono::ceil<std::chrono::milliseconds>(*longest).count(), 0, 60'000))
                : -1;
        if (::poll(watched_.data(), watched_.size(), milliseconds) < 0 && errno != EINTR) {
            // Nothing left to wait with; the children are ended so that none outlives the run.
            for (ChildProcess* const process : children) {
                process->kill();
            }
        }
    }

private:
    const Isolation& isolation_;
    std::vector<pollfd> watched_;
};

}  // namespace

void run_isolated(Recorder& recorder, const Isolation& isolation) {
    PosixPlatform platform(isolation);
    run_children(recorder, isolation, platform);
}

}  // namespace brindlecot::runner
