// SPDX-License-Identifier: MIT
// The processes that the hostile fixture checks leave behind. The grandchild shares the
// check's standard output and error, prints, lets the check return, sleeps, and prints
// again: on POSIX a fork of the check, on Windows the fixture program started anew with
// a hidden option. A job is started through a shell, as std::system starts one, and so
// holds the check's standard output and error alone; on Windows the fixture program
// started anew, detached, with those two handles alone.

#include "fixture_checks.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#ifdef _WIN32
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>

#include <unistd.h>
#endif

namespace brindlecot::runner::fixture::hostile {
namespace {

// The words of the process left behind, on the check's standard output.
void write_out(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

#ifdef _WIN32
constexpr std::string_view job_words = "late\n";  // what the shell's job echoes elsewhere
constexpr std::string_view grandchild_option = "--fixture-grandchild";
constexpr std::string_view job_option = "--fixture-job";

// The handle or the number of milliseconds that the parent wrote as a number.
std::uintptr_t number_in(std::string_view text) {
    std::uintptr_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

// Tells the process that started this one that it runs: closes the handle it waits on.
void say_started(std::string_view handle_text) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the parent wrote the handle as a number
    CloseHandle(reinterpret_cast<HANDLE>(number_in(handle_text)));
}

// The grandchild: prints, says it runs, sleeps and prints again.
[[noreturn]] void be_the_grandchild(std::string_view handle_text) {
    _setmode(_fileno(stdout), _O_BINARY);  // "\n" as the check writes it
    write_out(grandchild_started);
    say_started(handle_text);
    std::this_thread::sleep_for(grandchild_sleep);
    write_out(grandchild_woke);
    std::_Exit(0);
}

// The job: says it runs, sleeps `milliseconds_text` and prints.
[[noreturn]] void be_the_job(std::string_view handle_text, std::string_view milliseconds_text) {
    _setmode(_fileno(stdout), _O_BINARY);
    say_started(handle_text);
    std::this_thread::sleep_for(std::chrono::milliseconds(number_in(milliseconds_text)));
    write_out(job_words);
    std::_Exit(0);
}

// Starts this program anew as `option` with the handle of a pipe it closes once it runs
// and `more`, its standard output and error those of this process, and returns once it
// runs: with `only_output`, detached and with nothing else inherited, as a program that
// another one started would be; otherwise with every handle this process can hand on.
void start_this_program(std::string_view option, const std::string& more, bool only_output) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE started_read = nullptr;
    HANDLE started_write = nullptr;
    if (CreatePipe(&started_read, &started_write, &inherit, 0) == 0) {
        throw Failure("CreatePipe failed", __FILE__, __LINE__);
    }
    SetHandleInformation(started_read, HANDLE_FLAG_INHERIT, 0);
    std::string path(MAX_PATH, '\0');
    path.resize(GetModuleFileNameA(nullptr, path.data(), MAX_PATH));
    std::string command = "\"" + path + "\" " + std::string(option) + ' ' +
                          std::to_string(reinterpret_cast<std::uintptr_t>(started_write)) + more;
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    DWORD flags = 0;
    std::vector<unsigned char> attributes;
    std::array<HANDLE, 3> inherited{startup.StartupInfo.hStdOutput, startup.StartupInfo.hStdError,
                                    started_write};
    if (only_output) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes.resize(size);
        startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) == 0 ||
            UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                      inherited.data(), sizeof(inherited), nullptr, nullptr) == 0) {
            throw Failure("the list of handles to inherit failed", __FILE__, __LINE__);
        }
        flags = EXTENDED_STARTUPINFO_PRESENT | DETACHED_PROCESS;
    }
    PROCESS_INFORMATION process{};
    const BOOL created = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags,
                                        nullptr, nullptr, &startup.StartupInfo, &process);
    if (only_output) {
        DeleteProcThreadAttributeList(startup.lpAttributeList);
    }
    if (created == 0) {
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
#endif

}  // namespace

#ifdef _WIN32
void leave_a_grandchild() {
    start_this_program(grandchild_option, "", false);
}

// The job is started before it sleeps, so that the time it takes wine to start a
// process does not count towards the sleep.
void leave_a_job(std::chrono::milliseconds sleep) {
    start_this_program(job_option, ' ' + std::to_string(sleep.count()), true);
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

void leave_a_job(std::chrono::milliseconds sleep) {
    // The sleep in seconds with three decimals: 1030 ms is "1.030".
    const std::string thousandths = std::to_string(1000 + sleep.count() % 1000).substr(1);
    const std::string command =
        "(sleep " + std::to_string(sleep.count() / 1000) + '.' + thousandths + "; echo late) &";
    if (std::system(command.c_str()) != 0) {
        throw Failure("the shell failed: " + command, __FILE__, __LINE__);
    }
}
#endif

void be_the_grandchild_if_asked(int argc, char** argv) {
#ifdef _WIN32
    if (argc > 2 && std::string_view(argv[1]) == grandchild_option) {
        be_the_grandchild(argv[2]);
    }
    if (argc > 3 && std::string_view(argv[1]) == job_option) {
        be_the_job(argv[2], argv[3]);
    }
#else
    static_cast<void>(argc);
    static_cast<void>(argv);
#endif
}

}  // namespace brindlecot::runner::fixture::hostile
