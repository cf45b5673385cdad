// SPDX-License-Identifier: MIT
// Each check in a child process of its own. Windows has no fork: the program starts
// itself with a hidden option naming the row and the inherited handle that takes the
// outcome; the child's standard output and error go to two more pipes. Anonymous pipes
// cannot be waited on, so each is drained by a thread of its own that only reads; the
// calling thread alone starts, waits for (WaitForMultipleObjects on the process
// handles), times out and concludes the children.

#include "runner/exception_names.hpp"
#include "runner/execution.hpp"
#include "runner/handle_sink.hpp"
#include "runner/isolated_child.hpp"
#include "runner/outcome_wire.hpp"
#include "runner/report_text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <list>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <windows.h>

namespace brindlecot::runner {
namespace {

using Clock = std::chrono::steady_clock;

std::string system_error_text(std::string_view what, DWORD error) {
    return std::string(what) + ": " + std::system_category().message(static_cast<int>(error));
}

// A handle closed when it goes out of scope.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) noexcept : handle_(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { reset(); }

    [[nodiscard]] HANDLE get() const noexcept { return handle_; }
    void reset(HANDLE handle = nullptr) noexcept {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }
    [[nodiscard]] HANDLE release() noexcept { return std::exchange(handle_, nullptr); }

private:
    HANDLE handle_ = nullptr;
};

// A pipe whose write end the next child inherits and whose read end it does not.
struct Pipe {
    OwnedHandle read_end;
    OwnedHandle write_end;

    // An error code when the pipe could not be made.
    [[nodiscard]] DWORD open() {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE read = nullptr;
        HANDLE write = nullptr;
        if (CreatePipe(&read, &write, &inherit, 0) == 0) {
            return GetLastError();
        }
        read_end.reset(read);
        write_end.reset(write);
        if (SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0) == 0) {
            return GetLastError();
        }
        return 0;
    }
};

// An inheritable copy of one of this process's standard handles, for a child whose
// output goes straight through; none if this process has no such handle.
HANDLE inheritable_copy(DWORD which) {
    const HANDLE original = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (original == nullptr || original == INVALID_HANDLE_VALUE ||
        DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS) == 0) {
        return nullptr;
    }
    return copy;
}

// What a child sends through one pipe, read to its end by a thread of its own.
struct Incoming {
    std::string text;
    std::thread reader;

    void start(OwnedHandle& read_end) {
        reader = std::thread([this, pipe = read_end.release()] {
            std::array<char, std::size_t{64} * 1024> buffer{};
            DWORD got = 0;
            while (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                            nullptr) != 0 &&
                   got > 0) {
                text.append(buffer.data(), got);
            }
            CloseHandle(pipe);  // ERROR_BROKEN_PIPE: every writer has gone
        });
    }

    // The whole text, once every writer has gone.
    void finish() {
        if (reader.joinable()) {
            reader.join();
        }
    }
};

struct Child {
    Task task;
    OwnedHandle process;
    Clock::time_point started;
    Incoming outcome;  // the encoded outcome
    Incoming out;      // the captured standard output
    Incoming err;      // and standard error
    bool timed_out = false;

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (process.get() != nullptr) {
            TerminateProcess(process.get(), 1);  // only when the run itself fails
        }
        for (Incoming* incoming : {&outcome, &out, &err}) {
            incoming->finish();
        }
    }
};

std::wstring own_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Starts the check in a child appended to `children`; a failed outcome when no child
// could be started.
std::optional<Outcome> spawn(std::list<Child>& children, const Task& task,
                             const Isolation& isolation) {
    std::array<Pipe, 3> pipes{};
    const std::size_t needed = isolation.capture ? 3 : 1;
    for (std::size_t i = 0; i < needed; ++i) {
        if (const DWORD error = pipes[i].open(); error != 0) {
            return Outcome::failure(
                system_error_text("could not create a pipe for the child", error));
        }
    }
    OwnedHandle out_copy;
    OwnedHandle err_copy;
    if (!isolation.capture) {
        out_copy.reset(inheritable_copy(STD_OUTPUT_HANDLE));
        err_copy.reset(inheritable_copy(STD_ERROR_HANDLE));
    }
    const auto row = static_cast<std::size_t>(task.entry - isolation.table.data());
    std::wstring command = L"\"" + own_path() + L"\" ";
    for (const char c : isolated_child_option) {
        command += static_cast<wchar_t>(c);
    }
    command += L' ' + std::to_wstring(row) + L' ' +
               std::to_wstring(reinterpret_cast<std::uintptr_t>(pipes[0].write_end.get()));

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = isolation.capture ? pipes[1].write_end.get() : out_copy.get();
    startup.hStdError = isolation.capture ? pipes[2].write_end.get() : err_copy.get();
    PROCESS_INFORMATION started{};
    // Text this process buffered comes out before whatever the check writes.
    std::fflush(nullptr);
    const auto start_time = Clock::now();
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &started) == 0) {
        return Outcome::failure(
            system_error_text("could not start a child process", GetLastError()));
    }
    CloseHandle(started.hThread);
    Child& child = children.emplace_back();
    child.task = task;
    child.process.reset(started.hProcess);
    child.started = start_time;
    // The child holds the write ends now; the readers see their end when it has gone.
    for (Pipe& pipe : pipes) {
        pipe.write_end.reset();
    }
    child.outcome.start(pipes[0].read_end);
    if (isolation.capture) {
        child.out.start(pipes[1].read_end);
        child.err.start(pipes[2].read_end);
    }
    return std::nullopt;
}

// What became of a child that has ended.
Outcome conclude(Child& child, std::optional<std::chrono::microseconds> timeout) {
    for (Incoming* incoming : {&child.outcome, &child.out, &child.err}) {
        incoming->finish();
    }
    DWORD code = 0;
    GetExitCodeProcess(child.process.get(), &code);
    child.process.reset();
    Outcome outcome;
    if (std::optional<Outcome> reported = decode(child.outcome.text)) {
        outcome = std::move(*reported);
    } else {
        outcome = Outcome::failure("");
        if (child.timed_out) {
            outcome.message = "timed out after " + decimal_seconds(*timeout) + "s and was killed";
        } else if (const std::optional<std::string> exception = describe_exception(code)) {
            outcome.message = "the check's process was ended by " + *exception;
        } else if (code == 3) {
            // The C runtime's abort(), and raise() of a signal left to its default, end
            // the process with status 3: nothing tells them apart from exit(3).
            outcome.message =
                "the check's process exited with status 3 (as abort() does) before the "
                "check finished";
        } else {
            outcome.message = "the check's process exited with status " + std::to_string(code) +
                              " before the check finished";
        }
        outcome.duration =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - child.started);
    }
    outcome.captured_out = std::move(child.out.text);
    outcome.captured_err = std::move(child.err.text);
    return outcome;
}

// How long to wait for a child to end: until the nearest deadline, or for good.
DWORD wait_time(const std::list<Child>& children,
                std::optional<std::chrono::microseconds> timeout) {
    if (!timeout) {
        return INFINITE;
    }
    const auto now = Clock::now();
    auto nearest = Clock::duration::max();
    for (const Child& child : children) {
        if (!child.timed_out) {
            nearest = std::min(nearest, child.started + *timeout - now);
        }
    }
    if (nearest == Clock::duration::max()) {
        return INFINITE;  // every child has been terminated and will end soon
    }
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(nearest).count();
    return static_cast<DWORD>(std::clamp<std::int64_t>(milliseconds, 0, 60'000));
}

// The child ends at once with the code of an exception nothing handled, so that no
// debugger or error report is started for it and the parent can name it.
LONG WINAPI end_with_exception_code(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

bool has_ended(const Child& child) {
    return WaitForSingleObject(child.process.get(), 0) == WAIT_OBJECT_0;
}

}  // namespace

void run_if_isolated_child(std::span<const CheckEntry> table,
                           std::span<const std::string_view> arguments) {
    if (arguments.size() != 3 || arguments[0] != isolated_child_option) {
        return;
    }
    std::size_t row = 0;
    std::uintptr_t handle = 0;
    const auto read = [](std::string_view text, auto& value) {
        return std::from_chars(text.data(), text.data() + text.size(), value).ptr ==
               text.data() + text.size();
    };
    if (!read(arguments[1], row) || !read(arguments[2], handle) || row >= table.size()) {
        std::_Exit(2);  // not started by a runner: nothing to run, nobody to tell
    }
    // No error dialog, debugger or abort message: the parent reports what became of the
    // check.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(end_with_exception_code);
    // abort() ends the process with status 3 as it would, without its message box or
    // console message.
    std::signal(SIGABRT, [](int) { std::_Exit(3); });
    // Unbuffered, so that whatever the check printed before a crash has been written.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::cout << std::unitbuf;
    std::clog << std::unitbuf;
    // The parent wrote the inherited handle's value as a number.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    write_all(reinterpret_cast<HANDLE>(handle), encode(run_check(table[row])));
    std::_Exit(0);
}

void run_isolated(Recorder& recorder, const Isolation& isolation) {
    // One wait takes at most MAXIMUM_WAIT_OBJECTS handles.
    const std::size_t parallel =
        std::clamp<std::size_t>(isolation.parallel, 1, MAXIMUM_WAIT_OBJECTS);
    std::list<Child> children;
    std::vector<HANDLE> processes;
    bool all_started = false;
    for (;;) {
        while (!all_started && children.size() < parallel) {
            const std::optional<Task> task = recorder.start_next();
            if (!task) {
                all_started = true;
            } else if (std::optional<Outcome> failed = spawn(children, *task, isolation)) {
                recorder.finish(*task, std::move(*failed));
            }
        }
        if (children.empty()) {
            return;
        }

        processes.clear();
        for (const Child& child : children) {
            processes.push_back(child.process.get());
        }
        if (WaitForMultipleObjects(static_cast<DWORD>(processes.size()), processes.data(), FALSE,
                                   wait_time(children, isolation.timeout)) == WAIT_FAILED) {
            // Nothing left to wait with; the children are ended so that none outlives the run.
            for (Child& child : children) {
                TerminateProcess(child.process.get(), 1);
            }
        }

        const auto now = Clock::now();
        for (auto it = children.begin(); it != children.end();) {
            Child& child = *it;
            if (isolation.timeout && !child.timed_out && !has_ended(child) &&
                now - child.started >= *isolation.timeout) {
                child.timed_out = TerminateProcess(child.process.get(), 1) != 0;
            }
            if (has_ended(child)) {
                recorder.finish(child.task, conclude(child, isolation.timeout));
                it = children.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace brindlecot::runner
