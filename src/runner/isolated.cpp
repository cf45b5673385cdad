// Each check in a child process of its own. The child runs the check as the in-process
// runner does and sends the outcome back through a pipe; the parent waits on all pipes
// at once from a single thread, so that it never forks while threads of its own run.

#include "runner/execution.hpp"
#include "runner/fd_sink.hpp"
#include "runner/report_text.hpp"
#include "runner/signal_names.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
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

// The outcome on the wire: verdict, line, duration, then the file and the message,
// each after its length.
void put_number(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

std::string encode(const Outcome& outcome) {
    std::string out;
    out += static_cast<char>(outcome.verdict);
    put_number(out, outcome.line);
    put_number(out, static_cast<std::uint64_t>(outcome.duration.count()));
    put_number(out, outcome.file.size());
    out += outcome.file;
    put_number(out, outcome.message.size());
    out += outcome.message;
    return out;
}

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool number(std::uint64_t& value) {
        if (data_.size() < 8) {
            return false;
        }
        value = 0;
        for (int i = 7; i >= 0; --i) {
            value = (value << 8) | static_cast<unsigned char>(data_[static_cast<std::size_t>(i)]);
        }
        data_.remove_prefix(8);
        return true;
    }

    bool text(std::string& value) {
        std::uint64_t size = 0;
        if (!number(size) || data_.size() < size) {
            return false;
        }
        value.assign(data_.substr(0, size));
        data_.remove_prefix(size);
        return true;
    }

    bool byte(unsigned char& value) {
        if (data_.empty()) {
            return false;
        }
        value = static_cast<unsigned char>(data_.front());
        data_.remove_prefix(1);
        return true;
    }

    [[nodiscard]] bool at_end() const noexcept { return data_.empty(); }

private:
    std::string_view data_;
};

// The outcome a child sent, if it sent all of it.
std::optional<Outcome> decode(std::string_view data) {
    Reader reader(data);
    Outcome outcome;
    unsigned char verdict = 0;
    std::uint64_t line = 0;
    std::uint64_t duration = 0;
    if (!reader.byte(verdict) || verdict > static_cast<unsigned char>(Verdict::ignored) ||
        !reader.number(line) || !reader.number(duration) || !reader.text(outcome.file) ||
        !reader.text(outcome.message) || !reader.at_end()) {
        return std::nullopt;
    }
    outcome.verdict = static_cast<Verdict>(verdict);
    outcome.line = static_cast<std::uint32_t>(line);
    outcome.duration = std::chrono::microseconds{static_cast<std::int64_t>(duration)};
    return outcome;
}

std::string system_error_text(std::string_view what, int error) {
    return std::string(what) + ": " + std::generic_category().message(error);
}

bool set_flags(int fd) {
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 &&
           ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

struct Child {
    const CheckEntry* entry = nullptr;
    pid_t pid = -1;
    int fd = -1;  // the read end of the pipe the child reports through
    Clock::time_point started;
    std::string received;
    bool pipe_closed = false;
    bool timed_out = false;
};

[[noreturn]] void be_the_child(const CheckEntry& entry, int fd) {
    // Only the write end stays blocking: the child has nothing else to do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const Outcome outcome = run_check(entry);
    write_all(fd, encode(outcome));
    ::_exit(0);
}

// Starts the check in a child; a failed outcome when no child could be started.
std::variant<Child, Outcome> spawn(const CheckEntry& entry) {
    std::array<int, 2> ends{};
    if (::pipe(ends.data()) != 0) {
        return Outcome::failure(system_error_text("could not create a pipe for the child", errno));
    }
    if (!set_flags(ends[0]) || !set_flags(ends[1])) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return Outcome::failure(system_error_text("could not set up the child's pipe", error));
    }
    // Whatever the check writes through stdio must not repeat text the parent buffered.
    std::fflush(nullptr);
    Child child;
    child.entry = &entry;
    child.fd = ends[0];
    child.started = Clock::now();
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(ends[0]);
        be_the_child(entry, ends[1]);
    }
    const int error = errno;
    ::close(ends[1]);
    if (child.pid < 0) {
        ::close(ends[0]);
        return Outcome::failure(system_error_text("could not start a child process", error));
    }
    return child;
}

void read_available(Child& child) {
    std::array<char, std::size_t{64} * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(child.fd, buffer.data(), buffer.size());
        if (got > 0) {
            child.received.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            child.pipe_closed = true;
            return;
        } else if (errno != EINTR) {
            return;
        }
    }
}

// What became of a child that has ended with `status`.
Outcome conclude(const Child& child, int status, std::optional<std::chrono::microseconds> timeout) {
    if (std::optional<Outcome> reported = decode(child.received)) {
        return std::move(*reported);
    }
    Outcome outcome = Outcome::failure("");
    if (child.timed_out) {
        outcome.message = "timed out after " + decimal_seconds(*timeout) + "s" + " and was killed";
    } else if (WIFSIGNALED(status)) {
        outcome.message = "the check's process was killed by " + describe_signal(WTERMSIG(status));
    } else if (WIFEXITED(status)) {
        outcome.message = "the check's process exited with status " +
                          std::to_string(WEXITSTATUS(status)) + " before the check finished";
    } else {
        outcome.message = "the check's process ended before the check finished";
    }
    outcome.duration =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - child.started);
    return outcome;
}

// How long poll may sleep: until the nearest deadline, briefly while a child has
// closed its pipe but is not yet gone, and otherwise until a pipe has news.
int poll_timeout(const std::list<Child>& children,
                 std::optional<std::chrono::microseconds> timeout) {
    if (std::any_of(children.begin(), children.end(),
                    [](const Child& c) { return c.pipe_closed; })) {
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

void run_isolated(Recorder& recorder, std::size_t parallel,
                  std::optional<std::chrono::microseconds> timeout) {
    std::list<Child> children;
    std::vector<pollfd> watched;
    bool all_started = false;
    for (;;) {
        while (!all_started && children.size() < parallel) {
            const CheckEntry* entry = recorder.start_next();
            if (entry == nullptr) {
                all_started = true;
            } else if (auto started = spawn(*entry); std::holds_alternative<Child>(started)) {
                children.push_back(std::move(std::get<Child>(started)));
            } else {
                recorder.finish(*entry, std::get<Outcome>(started));
            }
        }
        if (children.empty()) {
            return;
        }

        watched.clear();
        for (const Child& child : children) {
            if (!child.pipe_closed) {
                watched.push_back({child.fd, POLLIN, 0});
            }
        }
        if (::poll(watched.data(), watched.size(), poll_timeout(children, timeout)) < 0 &&
            errno != EINTR) {
            // Nothing left to wait with; the children are ended so that none outlives the run.
            for (Child& child : children) {
                ::kill(child.pid, SIGKILL);
            }
        }

        const auto now = Clock::now();
        for (auto it = children.begin(); it != children.end();) {
            Child& child = *it;
            if (!child.pipe_closed) {
                read_available(child);
            }
            if (timeout && !child.timed_out && now - child.started >= *timeout) {
                child.timed_out = ::kill(child.pid, SIGKILL) == 0;
            }
            int status = 0;
            if (child.pipe_closed && ::waitpid(child.pid, &status, WNOHANG) == child.pid) {
                ::close(child.fd);
                recorder.finish(*child.entry, conclude(child, status, timeout));
                it = children.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace brindlecot::runner
