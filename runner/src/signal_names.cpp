// SPDX-License-Identifier: MIT
#include "signal_names.hpp"

#include <array>
#include <csignal>
#include <string_view>

namespace brindlecot::runner {
namespace {

// Turns a signal number into text by searching a fixed table of names and meanings. The numbers
// come from the platform's own macros, since some of them differ between systems.
struct SignalName {
    int number;
    std::string_view name;
    std::string_view meaning;
};

// The size is written out, so a new row needs a higher count or the build fails. A count too high
// would add rows with the number 0 and no name.
constexpr std::array<SignalName, 19> signal_names{{
    {SIGABRT, "SIGABRT", "abort"},
    {SIGALRM, "SIGALRM", "alarm clock"},
    {SIGBUS, "SIGBUS", "bus error"},
    {SIGFPE, "SIGFPE", "arithmetic exception"},
    {SIGHUP, "SIGHUP", "hangup"},
    {SIGILL, "SIGILL", "illegal instruction"},
    {SIGINT, "SIGINT", "interrupt"},
    {SIGKILL, "SIGKILL", "killed"},
    {SIGPIPE, "SIGPIPE", "broken pipe"},
    {SIGQUIT, "SIGQUIT", "quit"},
    {SIGSEGV, "SIGSEGV", "segmentation fault"},
    {SIGSYS, "SIGSYS", "bad system call"},
    {SIGTERM, "SIGTERM", "terminated"},
    {SIGTRAP, "SIGTRAP", "trace trap"},
    {SIGUSR1, "SIGUSR1", "user signal 1"},
    {SIGUSR2, "SIGUSR2", "user signal 2"},
    {SIGXCPU, "SIGXCPU", "CPU time limit exceeded"},
    {SIGXFSZ, "SIGXFSZ", "file size limit exceeded"},
    {SIGVTALRM, "SIGVTALRM", "virtual alarm clock"},
}};

}  // namespace

std::string describe_signal(int signal_number) {
    for (const SignalName& s : signal_names) {
        if (s.number == signal_number) {
            std::string text(s.name);
            text += " (";
            text += s.meaning;
            text += ')';
            return text;
        }
    }
    // A number without a row, 0 and negative ones included, is still reported, as the bare number.
    return "signal " + std::to_string(signal_number);
}

}  // namespace brindlecot::runner
