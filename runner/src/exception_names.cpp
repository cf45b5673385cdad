// SPDX-License-Identifier: MIT
#include "exception_names.hpp"

#include <brindlecot_runner/hex_digits.hpp>

#include <array>
#include <string_view>

namespace brindlecot::runner {
namespace {

// Turns a process exit code into failure text: the code is written as eight hex digits, then
// looked up in a small constant table, and a match adds its meaning in parentheses.
struct ExceptionName {
    std::uint32_t code;
    std::string_view meaning;
};

constexpr std::array<ExceptionName, 14> exception_names{{
    {0x80000003, "breakpoint"},
    {0xC0000005, "access violation"},
    {0xC0000006, "in-page error"},
    {0xC000001D, "illegal instruction"},
    {0xC0000025, "noncontinuable exception"},
    {0xC000008C, "array bounds exceeded"},
    {0xC000008E, "float divide by zero"},
    {0xC0000090, "float invalid operation"},
    {0xC0000094, "integer divide by zero"},
    {0xC0000095, "integer overflow"},
    {0xC0000096, "privileged instruction"},
    {0xC00000FD, "stack overflow"},
    {0xC0000409, "stack buffer overrun / fast fail"},
    {0xE06D7363, "unhandled C++ exception"},
}};

}  // namespace

std::optional<std::string> describe_exception(std::uint32_t exit_code) {
    // A set top bit marks the codes treated as exceptions: 0x80000003 goes on to become "exception
    // 0x80000003 (breakpoint)", while 101 is left as a plain exit status.
    if (exit_code < 0x80000000U) {
        return std::nullopt;  // an exit status the program chose
    }
    std::string text = "exception 0x";
    append_hex(text, exit_code, 8);
    // No code stands twice in the table, so the first match ends the search.
    for (const ExceptionName& e : exception_names) {
        if (e.code == exit_code) {
            text += " (";
            text += e.meaning;
            text += ')';
            break;
        }
    }
    return text;
}

}  // namespace brindlecot::runner
