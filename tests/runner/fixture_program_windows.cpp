// SPDX-License-Identifier: MIT
// The fixture program as a child process on Windows: CreateProcess with its standard
// output to a pipe or a file, each pipe drained by a thread of its own. Windows has no
// pseudo-terminal to give it.

#include "harness.hpp"

#include <brindlecot_runner/check.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include <windows.h>

namespace brindlecot::runner::tests {
namespace {

// Starts the fixture with inheritable handles as its standard output and error, and gathers what
// it wrote, its exit status and its elapsed time into a Captured. A quoted command line and an
// environment block are built first; then Handle objects own the pipe ends while drain threads
// read them beside the wait. The parent's write ends of drained pipes must be closed, or their
// readers never see the end. A failed Win32 call goes through fail, which reads GetLastError and
// so must come before another call can overwrite it.
[[noreturn]] void fail(const std::string& what) {
    throw Failure(what + " failed with error " + std::to_string(GetLastError()), __FILE__,
                  __LINE__);
}

// The fixture lies beside this program.
std::string fixture_path() {
    std::string path(MAX_PATH, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), MAX_PATH);
    // A path that does not fit is cut and its length given as the buffer size, so a length of
    // MAX_PATH counts as failure too.
    if (length == 0 || length >= MAX_PATH) {
        fail("GetModuleFileNameA");
    }
    path.resize(length);
    // Keeps the separator: C:\t\tests.exe becomes C:\t\. With no separator, npos + 1 wraps to 0
    // and leaves the bare fixture name.
    path.resize(path.find_last_of("/\\") + 1);
    return path + BRINDLECOT_RUNNER_FIXTURE;
}

// `argument` as the C runtime of the child reads it back: quoted when it holds a space,
// tab or quote, with the backslashes before a quote doubled.
void append_quoted(std::string& command, const std::string& argument) {
    // An empty argument must take the quoted path, or it would vanish from the child's argv.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        command += argument;
        return;
    }
    command += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character decides: before a quote, n become 2n
        // + 1, the last one escaping the quote, so one backslash becomes three; before anything
        // else they stay as they were.
        command.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        command += c;
    }
    // Trailing backslashes stand before the closing quote and would escape it if not doubled.
    command.append(2 * backslashes, '\\');
    command += '"';
}

// This process's environment without NO_COLOR, with `variables`: "NAME=VALUE\0...\0".
std::string fixture_environment(const std::vector<std::string>& variables) {
    std::string block;
    char* const strings = GetEnvironmentStringsA();
    for (const char* entry = strings; *entry != '\0';) {
        const std::string_view variable = entry;
        if (!variable.starts_with("NO_COLOR=")) {
            block.append(variable);
            block += '\0';
        }
        // Steps over the text and its terminator; an empty entry marks the end of the block.
        entry += variable.size() + 1;
    }
    FreeEnvironmentStringsA(strings);
    for (const std::string& variable : variables) {
        block += variable;
        block += '\0';
    }
    block += '\0';
    return block;
}

// Sole owner of a Win32 handle: copying is deleted so that none is closed twice.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    [[nodiscard]] HANDLE get() const { return handle_; }
    // For calls that fill in a handle. It overwrites without closing, so the object must be empty.
    HANDLE* put() { return &handle_; }
    void close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        // Makes a second close harmless, and lets get() tell a closed or never opened handle by
        // null.
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// Reads `pipe` to its end into `text` on a thread of its own.
std::jthread drain(HANDLE pipe, std::string& text) {
    // The thread holds the bare handle and a reference to the text, so both must outlive it.
    return std::jthread([pipe, &text] {
        std::array<char, 65536> buffer{};
        DWORD got = 0;
        // On a pipe, ReadFile fails once the last write end is closed, which is the normal way
        // out.
        while (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) !=
                   0 &&
               got > 0) {
            text.append(buffer.data(), got);
        }
    });
}

}  // namespace

Captured run_fixture_program(const std::vector<std::string>& arguments, Stdout out,
                             const std::vector<std::string>& variables) {
    // Thrown directly, since no Win32 call failed and fail would add an unrelated error number.
    if (out == Stdout::terminal) {
        throw Failure("Windows gives no pseudo-terminal to a child", __FILE__, __LINE__);
    }
    std::string command;
    append_quoted(command, fixture_path());
    for (const std::string& argument : arguments) {
        command += ' ';
        append_quoted(command, argument);
    }
    std::string environment = fixture_environment(variables);

    // Makes both ends of each pipe inheritable; SetHandleInformation then takes the read end back,
    // so that the child does not hold it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle out_read;
    Handle out_write;
    Handle err_read;
    Handle err_write;
    if (CreatePipe(err_read.put(), err_write.put(), &inherit, 0) == 0 ||
        SetHandleInformation(err_read.get(), HANDLE_FLAG_INHERIT, 0) == 0) {
        fail("CreatePipe");
    }
    if (out == Stdout::file) {
        std::array<char, MAX_PATH + 1> directory{};
        std::array<char, MAX_PATH + 1> name{};
        if (GetTempPathA(static_cast<DWORD>(directory.size()), directory.data()) == 0 ||
            GetTempFileNameA(directory.data(), "fix", 0, name.data()) == 0) {
            fail("GetTempFileNameA");
        }
        *out_write.put() =
            CreateFileA(name.data(), GENERIC_READ | GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (out_write.get() == INVALID_HANDLE_VALUE) {
            fail("CreateFileA");
        }
    } else if (CreatePipe(out_read.put(), out_write.put(), &inherit, 0) == 0 ||
               SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0) == 0) {
        fail("CreatePipe");
    }
    if (out == Stdout::closed_pipe) {
        // The child's writes fail only if no read end is left open anywhere.
        out_read.close();  // nobody will ever read what the child writes
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out_write.get();
    startup.hStdError = err_write.get();
    PROCESS_INFORMATION started{};
    const auto start_time = std::chrono::steady_clock::now();
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                       nullptr, &startup, &started) == 0) {
        fail("CreateProcessA " + command);
    }
    const Handle process(started.hProcess);
    CloseHandle(started.hThread);
    err_write.close();

    Captured captured;
    {
        std::jthread out_reader;
        // Null for a file and for a closed pipe: neither has a reader, and the file's handle stays
        // open to be read back below.
        if (out_read.get() != nullptr) {
            out_write.close();
            out_reader = drain(out_read.get(), captured.out);
        }
        const std::jthread err_reader = drain(err_read.get(), captured.err);
        if (WaitForSingleObject(process.get(), 60'000) != WAIT_OBJECT_0) {
            // The child must end before the throw, because unwinding joins the readers, which wait
            // for the write ends to close.
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), INFINITE);
            throw Failure("the fixture program did not finish within a minute", __FILE__, __LINE__);
        }
    }
    // Taken after the readers have joined, so it includes any time a process left behind kept a
    // drained pipe open.
    captured.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_time);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    // Codes with the top bit set, such as 0xC0000005 for an access violation, become -1; the 3 of
    // an abort stays 3.
    captured.status = code >= 0x80000000U ? -1 : static_cast<int>(code);
    if (out == Stdout::file) {
        // The child wrote through the same file object and moved its shared position, so reading
        // must start again from the beginning.
        SetFilePointer(out_write.get(), 0, nullptr, FILE_BEGIN);
        std::array<char, 65536> buffer{};
        DWORD got = 0;
        while (ReadFile(out_write.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr) != 0 &&
               got > 0) {
            captured.out.append(buffer.data(), got);
        }
    }
    return captured;
}

}  // namespace brindlecot::runner::tests
