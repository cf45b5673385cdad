// SPDX-License-Identifier: MIT
// The fixture program as a child process on POSIX: fork and execve, its standard output
// through a pipe, a file or a pseudo-terminal.

#include "harness.hpp"

#include <brindlecot_runner/check.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>  // posix_openpt, grantpt, unlockpt, ptsname
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

namespace brindlecot::runner::tests {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw Failure(what, __FILE__, __LINE__);
}

// The environment of this process with the sanitizer options the fixture needs, without
// NO_COLOR, and with `variables`.
std::vector<std::string> fixture_environment(const std::vector<std::string>& variables) {
    constexpr std::string_view keep_signals =
        "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:allow_user_segv_handler=1";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable = *entry;
        if (!variable.starts_with("ASAN_OPTIONS=") && !variable.starts_with("TSAN_OPTIONS=") &&
            !variable.starts_with("UBSAN_OPTIONS=") && !variable.starts_with("NO_COLOR=")) {
            environment.emplace_back(variable);
        }
    }
    for (const std::string_view name : {"ASAN_OPTIONS=", "TSAN_OPTIONS=", "UBSAN_OPTIONS="}) {
        environment.push_back(std::string(name) + std::string(keep_signals));
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return environment;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// A pseudo-terminal: the parent's end to read, the child's end to write as its stdout.
std::array<int, 2> open_terminal() {
    const int parent = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (parent < 0 || ::grantpt(parent) != 0 || ::unlockpt(parent) != 0) {
        fail(std::string("pseudo-terminal: ") + std::strerror(errno));
    }
    const int child = ::open(::ptsname(parent), O_WRONLY | O_NOCTTY);
    if (child < 0) {
        fail(std::string("pseudo-terminal: ") + std::strerror(errno));
    }
    return {parent, child};
}

Captured run_fixture_program(const std::vector<std::string>& arguments, Stdout out,
                             const std::vector<std::string>& variables) {
    std::vector<std::string> argv_texts{
#ifdef BRINDLECOT_RUNNER_FIXTURE_LAUNCHER
        BRINDLECOT_RUNNER_FIXTURE_LAUNCHER,  // the emulator of a cross build
#endif
        BRINDLECOT_RUNNER_FIXTURE};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = fixture_environment(variables);
    const std::vector<char*> argv = pointers_to(argv_texts);
    const std::vector<char*> envp = pointers_to(environment);

    std::array<int, 2> out_pipe{};
    std::array<int, 2> err_pipe{};
    if (out == Stdout::terminal) {
        out_pipe = open_terminal();
    } else if (::pipe(out_pipe.data()) != 0) {
        fail(std::string("pipe: ") + std::strerror(errno));
    }
    if (::pipe(err_pipe.data()) != 0) {
        fail(std::string("pipe: ") + std::strerror(errno));
    }
    if (out == Stdout::closed_pipe) {
        ::close(out_pipe[0]);  // nobody will ever read what the child writes
        out_pipe[0] = -1;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        out == Stdout::file ? std::tmpfile() : nullptr, &std::fclose);
    if (out == Stdout::file) {
        if (!file) {
            fail(std::string("tmpfile: ") + std::strerror(errno));
        }
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        out_pipe = {-1, ::dup(::fileno(file.get()))};
    }
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        // The program holds these pipes as its standard streams only: a process it leaves
        // behind must not keep this side waiting.
        for (const int end : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            if (end > STDERR_FILENO) {
                ::close(end);
            }
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (pid < 0) {
        fail(std::string("fork: ") + std::strerror(errno));
    }

    Captured captured;
    std::array<pollfd, 2> watched{{{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}}};
    std::array<std::string*, 2> into{&captured.out, &captured.err};
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (watched[0].fd >= 0 || watched[1].fd >= 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            fail("the fixture program did not finish within a minute");
        }
        if (::poll(watched.data(), watched.size(), 1000) < 0 && errno != EINTR) {
            fail(std::string("poll: ") + std::strerror(errno));
        }
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].fd < 0 || watched[i].revents == 0) {
                continue;
            }
            std::array<char, 65536> buffer{};
            const ssize_t got = ::read(watched[i].fd, buffer.data(), buffer.size());
            if (got > 0) {
                into[i]->append(buffer.data(), static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {  // a terminal nobody writes to: EIO
                ::close(watched[i].fd);
                watched[i].fd = -1;
            }
        }
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    captured.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    captured.peak_kib = static_cast<std::size_t>(usage.ru_maxrss);  // in KiB on Linux
    captured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (file) {
        std::rewind(file.get());
        std::array<char, 65536> buffer{};
        while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get())) {
            captured.out.append(buffer.data(), got);
        }
    }
#ifdef BRINDLECOT_RUNNER_FIXTURE_LAUNCHER
    // The emulator announces a crash of the program it runs on that program's standard
    // error, which an isolated check's capture then holds: its words, not the fixture's.
    // The line goes up to its break, or to the break's escape in a JSON string.
    constexpr std::string_view announcement = "qemu: uncaught target signal";
    for (std::string* text : {&captured.out, &captured.err}) {
        for (std::size_t at = text->find(announcement); at != std::string::npos;
             at = text->find(announcement, at)) {
            const std::size_t line_break = text->find('\n', at);
            const std::size_t escaped_break = text->find("\\n", at);
            const std::size_t end =
                std::min(line_break == std::string::npos ? text->size() : line_break + 1,
                         escaped_break == std::string::npos ? text->size() : escaped_break + 2);
            text->erase(at, end - at);
        }
    }
#endif
    return captured;
}

}  // namespace brindlecot::runner::tests
