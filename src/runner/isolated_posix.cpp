// SPDX-License-Identifier: MIT
// Each check in a child process of its own. The child runs the check as the in-process
// runner does and sends the outcome back through a pipe, its standard output and error
// through two more; the parent waits on all pipes at once from a single thread, so that
// it never forks while threads of its own run.

#include "runner/execution.hpp"
#include "runner/fd_sink.hpp"
#include "runner/outcome_wire.hpp"
#include "runner/report_text.hpp"
#include "runner/signal_names.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <list>
#include <optional>
#include <system_error>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brindlecot::runner {
namespace {

using Clock = std::chrono::steady_clock;

std::string system_error_text(std::string_view what, int error) {
    return std::string(what) + ": " + std::generic_category().message(error);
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

// What a child sends through one pipe, read as it comes.
struct Incoming {
    int fd = -1;  // -1 once the child closed its end (or there is no pipe)
    std::string text;

    // Reads all there is for now; closes the pipe at its end.
    void read_available() {
        std::array<char, std::size_t{64} * 1024> buffer{};
        while (fd >= 0) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size());
            if (got > 0) {
                text.append(buffer.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                ::close(fd);
                fd = -1;
            } else if (errno != EINTR) {
                return;
            }
        }
    }
};

struct Child {
    Task task;
    pid_t pid = -1;
    Clock::time_point started;
    Incoming outcome;  // the encoded outcome
    Incoming out;      // the captured standard output
    Incoming err;      // and standard error
    bool timed_out = false;

    [[nodiscard]] bool pipes_closed() const noexcept {
        return outcome.fd < 0 && out.fd < 0 && err.fd < 0;
    }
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

// Starts the check in a child; a failed outcome when no child could be started.
std::variant<Child, Outcome> spawn(const Task& task, bool capture) {
    std::array<Pipe, 3> pipes{};
    const std::size_t needed = capture ? 3 : 1;
    for (std::size_t i = 0; i < needed; ++i) {
        if (const int error = pipes[i].open(); error != 0) {
            for (Pipe& pipe : pipes) {
                pipe.close_both();
            }
            return Outcome::failure(
                system_error_text("could not create a pipe for the child", error));
        }
    }
    // Whatever the check writes through stdio must not repeat text the parent buffered.
    std::fflush(nullptr);
    Child child;
    child.task = task;
    child.started = Clock::now();
    child.pid = ::fork();
    if (child.pid == 0) {
        be_the_child(*task.entry, pipes[0], capture ? &pipes[1] : nullptr,
                     capture ? &pipes[2] : nullptr);
    }
    const int error = errno;
    if (child.pid < 0) {
        for (Pipe& pipe : pipes) {
            pipe.close_both();
        }
        return Outcome::failure(system_error_text("could not start a child process", error));
    }
    for (auto [pipe, incoming] :
         {std::pair{&pipes[0], &child.outcome}, std::pair{&pipes[1], &child.out},
          std::pair{&pipes[2], &child.err}}) {
        incoming->fd = pipe->read_end;
        if (pipe->write_end >= 0) {
            ::close(pipe->write_end);
        }
    }
    return child;
}

// What became of a child that has ended with `status`.
Outcome conclude(Child& child, int status, std::optional<std::chrono::microseconds> timeout) {
    Outcome outcome;
    if (std::optional<Outcome> reported = decode(child.outcome.text)) {
        outcome = std::move(*reported);
    } else {
        outcome = Outcome::failure("");
        if (child.timed_out) {
            outcome.message = "timed out after " + decimal_seconds(*timeout) + "s and was killed";
        } else if (WIFSIGNALED(status)) {
            outcome.message =
                "the check's process was killed by " + describe_signal(WTERMSIG(status));
        } else if (WIFEXITED(status)) {
            outcome.message = "the check's process exited with status " +
                              std::to_string(WEXITSTATUS(status)) + " before the check finished";
        } else {
            outcome.message = "the check's process ended before the check finished";
        }
        outcome.duration =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - child.started);
    }
    outcome.captured_out = std::move(child.out.text);
    outcome.captured_err = std::move(child.err.text);
    return outcome;
}

// How long poll may sleep: until the nearest deadline, briefly while a child has
// closed its pipes but is not yet gone, and otherwise until a pipe has news.
int poll_timeout(const std::list<Child>& children,
                 std::optional<std::chrono::microseconds> timeout) {
    if (std::any_of(children.begin(), children.end(),
                    [](const Child& c) { return c.pipes_closed(); })) {
        return 1;
    }
    if (!timeout) {
        return -1;
    }
    const auto now = Clock::now();
    auto nearest = Clock::duration::max();
    for (const Child& child : children) {
        if (!child.timed_out) {
            nearest = std::min(nearest, child.started + *timeout - now);
        }
    }
    if (nearest == Clock::duration::max()) {
        return 1;
    }
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(nearest).count();
    return static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 60'000));
}

}  // namespace

void run_isolated(Recorder& recorder, const Isolation& isolation) {
    std::list<Child> children;
    std::vector<pollfd> watched;
    bool all_started = false;
    for (;;) {
        while (!all_started && children.size() < isolation.parallel) {
            const std::optional<Task> task = recorder.start_next();
            if (!task) {
                all_started = true;
            } else if (auto started = spawn(*task, isolation.capture);
                       std::holds_alternative<Child>(started)) {
                children.push_back(std::move(std::get<Child>(started)));
            } else {
                recorder.finish(*task, std::move(std::get<Outcome>(started)));
            }
        }
        if (children.empty()) {
            return;
        }

        watched.clear();
        for (const Child& child : children) {
            for (const Incoming* incoming : {&child.outcome, &child.out, &child.err}) {
                if (incoming->fd >= 0) {
                    watched.push_back({incoming->fd, POLLIN, 0});
                }
            }
        }
        if (::poll(watched.data(), watched.size(), poll_timeout(children, isolation.timeout)) < 0 &&
            errno != EINTR) {
            // Nothing left to wait with; the children are ended so that none outlives the run.
            for (Child& child : children) {
                ::kill(child.pid, SIGKILL);
            }
        }

        const auto now = Clock::now();
        for (auto it = children.begin(); it != children.end();) {
            Child& child = *it;
            for (Incoming* incoming : {&child.outcome, &child.out, &child.err}) {
                incoming->read_available();
            }
            if (isolation.timeout && !child.timed_out &&
                now - child.started >= *isolation.timeout) {
                child.timed_out = ::kill(child.pid, SIGKILL) == 0;
            }
            int status = 0;
            if (child.pipes_closed() && ::waitpid(child.pid, &status, WNOHANG) == child.pid) {
                recorder.finish(child.task, conclude(child, status, isolation.timeout));
                it = children.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace brindlecot::runner
