// SPDX-License-Identifier: MIT
#pragma once
// What a test runner needs to know of one check, and how a check reports failure.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace brindlecot::runner {

// Where a check is defined: the file, the line, and the columns its name spans.
struct SourceSpan {
    std::string_view file;
    std::uint32_t line = 0;
    std::uint32_t first_column = 0;
    std::uint32_t last_column = 0;
};

enum class CheckKind : std::uint8_t { unit };

// One row of a check table.
struct CheckEntry {
    std::string_view name;  // module::tests::check_name
    SourceSpan source;
    bool ignored = false;          // listed, but not run unless asked for
    bool expects_failure = false;  // passes only by failing
    CheckKind kind = CheckKind::unit;
    void (*function)() = nullptr;  // returns to pass, throws to fail
};

// Thrown by a failed assertion: the message, and where the assertion stands.
class Failure : public std::exception {
public:
    Failure(std::string message, std::string_view file, std::uint32_t line)
        : message_(std::move(message)), file_(file), line_(line) {}

    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    [[nodiscard]] std::string_view file() const noexcept { return file_; }
    [[nodiscard]] std::uint32_t line() const noexcept { return line_; }

private:
    std::string message_;
    std::string_view file_;
    std::uint32_t line_;
};

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are names and texts, pasted
// and stringised, never expressions.

// Defines a check function `name` at namespace scope, with `name_source` recording where
// it stands. Write it at the start of a line: the name then spans the columns after
// "BRINDLECOT_CHECK(".
#define BRINDLECOT_CHECK(name)                                                        \
    inline constexpr ::brindlecot::runner::SourceSpan name##_source{                  \
        __FILE__, __LINE__, static_cast<std::uint32_t>(sizeof("BRINDLECOT_CHECK(")),  \
        static_cast<std::uint32_t>(sizeof("BRINDLECOT_CHECK(") + sizeof(#name) - 2)}; \
    inline void name()

// The table row of a check defined with BRINDLECOT_CHECK, named `prefix` followed by the
// function's name: BRINDLECOT_CHECK_ROW("position::tests::", test_rebucket_indoor_is_noop).
#define BRINDLECOT_CHECK_ROW(prefix, name)                                                      \
    ::brindlecot::runner::CheckEntry {                                                          \
        prefix #name, name##_source, false, false, ::brindlecot::runner::CheckKind::unit, &name \
    }
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace brindlecot::runner
