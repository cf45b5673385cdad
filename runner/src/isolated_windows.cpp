// SPDX-License-Identifier: MIT
// Starting, waiting for and killing the children of --isolate on Windows. Windows has
// no fork: the program starts itself with a hidden option naming the row and the
// inherited handle that takes the outcome; the child's standard output and error go to
// two more pipes. Each child runs in a job object of its own, which holds every process
// it starts too: a timeout ends the whole job, and so does a leak. Anonymous pipes
// cannot be waited on, so each is drained by a thread of its own that only reads; the
// calling thread alone starts and waits for the children (WaitForMultipleObjects on the
// process handles). The rest is isolated_core.cpp.

#include "exception_names.hpp"
#include "execution.hpp"
#include "handle_sink.hpp"
#include "isolated_child.hpp"
#include "isolated_core.hpp"
#include "outcome_wire.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <windows.h>

namespace brindlecot::runner {
namespace {

std::error_code last_error(DWORD error) {
    return {static_cast<int>(error), std::system_category()};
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

// What a child sends through one pipe, read to its end by a thread of its own. The
// thread shares what it read with the child record, so that a reader left waiting on a
// pipe that a leaked process holds touches nothing freed.
class Reader {
public:
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { let_go(); }

    // `limit`: the bytes kept at each end of the stream; none: all of it.
    void start(OwnedHandle& read_end, std::optional<std::size_t> limit) {
        shared_ = std::make_shared<Shared>();
        if (limit) {
            shared_->capture = CaptureBuffer(*limit);
        }
        shared_->bounded = limit.has_value();
        thread_ = std::thread([shared = shared_, pipe = read_end.release()] {
            std::array<char, std::size_t{64} * 1024> buffer{};
            DWORD got = 0;
            while (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                            nullptr) != 0 &&
                   got > 0) {
                const std::lock_guard lock(shared->mutex);
                const std::string_view bytes(buffer.data(), got);
                if (shared->bounded) {
                    shared->capture.append(bytes);
                } else {
                    shared->whole.append(bytes);
                }
            }
            CloseHandle(pipe);  // ERROR_BROKEN_PIPE: every writer has gone
            shared->ended = true;
        });
    }

    // True once every writer has gone (or there was no pipe).
    [[nodiscard]] bool ended() const noexcept { return !shared_ || shared_->ended; }

    // Waits up to `longest` for the end, then stops waiting for good.
    void let_go(std::chrono::milliseconds longest = std::chrono::milliseconds(1000)) {
        const auto give_up = Clock::now() + longest;
        while (!ended() && Clock::now() < give_up) {
            Sleep(1);
        }
        if (thread_.joinable()) {
            if (ended()) {
                thread_.join();
            } else {
                thread_.detach();  // it ends with the process that holds its pipe
            }
        }
    }

    [[nodiscard]] std::string whole() {
        if (!shared_) {
            return {};
        }
        const std::lock_guard lock(shared_->mutex);
        return shared_->whole;
    }

    [[nodiscard]] std::string captured() {
        if (!shared_) {
            return {};
        }
        const std::lock_guard lock(shared_->mutex);
        return shared_->capture.text();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::string whole;
        CaptureBuffer capture;
        bool bounded = false;
        std::atomic<bool> ended = false;
    };

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

// The words of a failure for a process that ended with `code` before reporting.
std::string end_reason(DWORD code) {
    if (const std::optional<std::string> exception = describe_exception(code)) {
        return "the check's process was ended by " + *exception;
    }
    if (code == 3) {
        // The C runtime's abort(), and raise() of a signal left to its default, end the
        // process with status 3: nothing tells them apart from exit(3).
        return "the check's process exited with status 3 (as abort() does) before the check "
               "finished";
    }
    return "the check's process exited with status " + std::to_string(code) +
           " before the check finished";
}

class WindowsChild final : public ChildProcess {
public:
    WindowsChild(HANDLE process, HANDLE job) : process_(process), job_(job) {}

    ~WindowsChild() override {
        if (!ended_) {  // only when the run itself fails
            kill();
        }
    }

    bool streams_ended() override { return outcome_.ended() && out_.ended() && err_.ended(); }

    std::optional<std::string> ended() override {
        if (ended_ || WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        ended_ = true;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return end_reason(code);
    }

    bool kill() override {
        if (job_.get() != nullptr && TerminateJobObject(job_.get(), 1) != 0) {
            return true;
        }
        return TerminateProcess(process_.get(), 1) != 0;
    }

    // The job tells whether a process the check started still runs; if so, the whole
    // job is ended, which closes the pipes it held.
    bool abandon_streams() override {
        if (job_.get() != nullptr && patience_ > 0) {
            JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
            if (QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation,
                                          &accounting, sizeof(accounting), nullptr) != 0 &&
                accounting.ActiveProcesses == 0) {
                --patience_;  // nothing holds the pipes: their readers are about to see it
                return false;
            }
            TerminateJobObject(job_.get(), 1);
        }
        for (Reader* reader : {&outcome_, &out_, &err_}) {
            reader->let_go();
        }
        return true;
    }

    std::string outcome_bytes() override {
        outcome_.let_go();
        return outcome_.whole();
    }
    std::string captured_out() override {
        out_.let_go();
        return out_.captured();
    }
    std::string captured_err() override {
        err_.let_go();
        return err_.captured();
    }

    [[nodiscard]] HANDLE process() const noexcept { return process_.get(); }
    [[nodiscard]] bool seen_to_end() const noexcept { return ended_; }

    void start_readers(std::array<Pipe, 3>& pipes, bool capture, std::size_t limit) {
        outcome_.start(pipes[0].read_end, std::nullopt);
        if (capture) {
            out_.start(pipes[1].read_end, limit);
            err_.start(pipes[2].read_end, limit);
        }
    }

private:
    OwnedHandle process_;
    OwnedHandle job_;  // none where the child could not be put in a job
    bool ended_ = false;
    int patience_ = 10;  // grace periods to wait for pipes that no process holds
    Reader outcome_;
    Reader out_;
    Reader err_;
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

// A job for one child and whatever it starts, ended with its last handle.
HANDLE new_job() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return nullptr;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof(limits)) ==
        0) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

class WindowsPlatform final : public ChildPlatform {
public:
    explicit WindowsPlatform(const Isolation& isolation) : isolation_(isolation) {}

    // One wait takes at most MAXIMUM_WAIT_OBJECTS handles.
    [[nodiscard]] std::size_t most_children() const noexcept override {
        return MAXIMUM_WAIT_OBJECTS;
    }

    std::variant<std::unique_ptr<ChildProcess>, Outcome> start(const Task& task) override {
        std::array<Pipe, 3> pipes{};
        const std::size_t needed = isolation_.capture ? 3 : 1;
        for (std::size_t i = 0; i < needed; ++i) {
            if (const DWORD error = pipes[i].open(); error != 0) {
                return Outcome::failure(
                    system_error_text("could not create a pipe for the child", last_error(error)));
            }
        }
        OwnedHandle out_copy;
        OwnedHandle err_copy;
        if (!isolation_.capture) {
            out_copy.reset(inheritable_copy(STD_OUTPUT_HANDLE));
            err_copy.reset(inheritable_copy(STD_ERROR_HANDLE));
        }
        const auto row = static_cast<std::size_t>(task.entry - isolation_.table.data());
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
        startup.hStdOutput = isolation_.capture ? pipes[1].write_end.get() : out_copy.get();
        startup.hStdError = isolation_.capture ? pipes[2].write_end.get() : err_copy.get();
        PROCESS_INFORMATION started{};
        // Text this process buffered comes out before whatever the check writes.
        std::fflush(nullptr);
        // Suspended until it is in its job, so that nothing it starts escapes the job.
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                           nullptr, nullptr, &startup, &started) == 0) {
            return Outcome::failure(
                system_error_text("could not start a child process", last_error(GetLastError())));
        }
        OwnedHandle job(new_job());
        if (job.get() != nullptr && AssignProcessToJobObject(job.get(), started.hProcess) == 0) {
            job.reset();  // a job this process is in may refuse it: no job, then
        }
        ResumeThread(started.hThread);
        CloseHandle(started.hThread);
        auto child = std::make_unique<WindowsChild>(started.hProcess, job.release());
        // The child holds the write ends now; the readers see their end when it has gone.
        for (Pipe& pipe : pipes) {
            pipe.write_end.reset();
        }
        child->start_readers(pipes, isolation_.capture, isolation_.capture_limit);
        return child;
    }

    // Waits for a running child to end; while an ended child's pipes are still being
    // read to their end, only briefly.
    void wait(std::span<ChildProcess* const> children,
              std::optional<Clock::duration> longest) override {
        processes_.clear();
        bool draining = false;
        for (ChildProcess* const process : children) {
            auto& child = static_cast<WindowsChild&>(*process);
            if (!child.seen_to_end()) {
                processes_.push_back(child.process());
            } else if (!child.streams_ended()) {
                draining = true;
            }
        }
        if (draining) {
            const Clock::duration step = std::chrono::milliseconds(1);
            longest = longest ? std::min(*longest, step) : step;
        }
        const DWORD milliseconds =
            longest
                ? static_cast<DWORD>(std::clamp<std::int64_t>(
                      std::chrono::ceil<std::chrono::milliseconds>(*longest).count(), 0, 60'000))
                : INFINITE;
        if (processes_.empty()) {
            Sleep(milliseconds == INFINITE ? 1 : milliseconds);
            return;
        }
        if (WaitForMultipleObjects(static_cast<DWORD>(processes_.size()), processes_.data(), FALSE,
                                   milliseconds) == WAIT_FAILED) {
            // Nothing left to wait with; the children are ended so that none outlives the run.
            for (ChildProcess* const process : children) {
                process->kill();
            }
        }
    }

private:
    const Isolation& isolation_;
    std::vector<HANDLE> processes_;
};

// The child ends at once with the code of an exception nothing handled, so that no
// debugger or error report is started for it and the parent can name it.
LONG WINAPI end_with_exception_code(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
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
    WindowsPlatform platform(isolation);
    run_children(recorder, isolation, platform);
}

}  // namespace brindlecot::runner
