// SPDX-License-Identifier: MIT
// The process that the hostile fixture checks leave behind: it shares the check's
// standard output and error, prints, lets the check return, sleeps, and prints again.
// On POSIX a fork of the check; on Windows the fixture program started anew with a
// hidden option.

#include "fixture_checks.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#ifdef _WIN32
#include <charconv>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>

#include <unistd.h>
#endif

namespace brindlecot::runner::fixture::hostile {
namespace {

// The grandchild's own words, on the check's standard output.
void write_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

#ifdef _WIN32
constexpr std::string_view grandchild_option = "--fixture-grandchild";

// The grandchild: prints, closes the handle its parent waits on, sleeps and prints again.
[[noreturn]] void be_the_grandchild(std::string_view handle_text) {
    std::uintptr_t handle = 0;
    std::from_chars(handle_text.data(), handle_text.data() + handle_text.size(), handle);
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" as the check writes it
    write_out(grandchild_started);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the parent wrote the handle as a number
    CloseHandle(reinterpret_cast<HANDLE>(handle));
    std::this_thread::sleep_for(grandchild_sleep);
    write_out(grandchild_woke);
    std::_Exit(0);
}
#endif

}  // namespace

#ifdef _WIN32
void leave_a_grandchild() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE started_read = nullptr;
    HANDLE started_write = nullptr;
    if (CreatePipe(&started_read, &started_write, &inherit, 0) == 0) {
        throw Failure("CreatePipe failed", __FILE__, __LINE__);
    }
    SetHandleInformation(started_read, HANDLE_FLAG_INHERIT, 0);
    std::string path(MAX_PATH, '\0');
    path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
    std::string command = "\"" + path + "\" " + std::string(grandchild_option) + ' ' +
                          std::to_string(reinterpret_cast<std::uintptr_t>(started_write));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process) == 0) {
        throw Failure("CreateProcessA failed", __FILE__, __LINE__);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(started_write);
    char byte = 0;
    DWORD got = 0;
    while (ReadFile(started_read, &byte, 1, &got, nullptr) != 0) {  // until it closes its end
    }
    CloseHandle(started_read);
}
#else
void leave_a_grandchild() {
    int started[2] = {-1, -1};
    if (::pipe(started) != 0) {
        throw Failure("pipe failed", __FILE__, __LINE__);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(started[0]);
        write_out(grandchild_started);
        ::close(started[1]);
        std::this_thread::sleep_for(grandchild_sleep);
        write_out(grandchild_woke);
        ::_exit(0);
    }
    ::close(started[1]);
    char byte = 0;
    for (;;) {  // until it closes its end
        const ssize_t got = ::read(started[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) {
            break;
        }
    }
    ::close(started[0]);
    if (pid < 0) {
        throw Failure("fork failed", __FILE__, __LINE__);
    }
}
#endif

void be_the_grandchild_if_asked(int argc, char** argv) {
#ifdef _WIN32
    if (argc > 2 && std::string_view(argv[1]) == grandchild_option) {
        be_the_grandchild(argv[2]);
    }
#else
    static_cast<void>(argc);
    static_cast<void>(argv);
#endif
}

}  // namespace brindlecot::runner::fixture::hostile
