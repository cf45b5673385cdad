// SPDX-License-Identifier: MIT
#pragma once
// Assertions for checks. A failed assertion throws runner::Failure with its message and
// the file and line where it stands; the first failure ends the check.
//
//   BC_ASSERT(condition)                      fails with "assertion failed: condition"
//   BC_ASSERT(condition, "got ", x)           fails with the check's own message
//   BC_ASSERT_EQ(actual, expected)            fails with both values' debug text
//   BC_ASSERT_EQ(actual, expected, "msg")     the same, preceded by the check's message
//
// Message pieces are concatenated: texts as they are, a char as a quoted character
// ('a', '\'', '\n', '\x01'), floats in their shortest round-trip form, integers in
// decimal, fixed(v, n) with n decimals, hex08(v) as eight upper-case hex digits.
// Messages are built only when the assertion fails.

#include <brindlecot_runner/check.hpp>
#include <brindlecot_runner/hex_digits.hpp>
#include <brindlecot_runner/message_text.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace brindlecot::runner {

// |actual - expected| < tolerance, in single precision.
[[nodiscard]] inline bool near(float actual, float expected, float tolerance) noexcept {
    return std::fabs(actual - expected) < tolerance;
}

// A float with a fixed number of decimals in a message: {:.N}.
struct Fixed {
    float value;
    std::size_t decimals;
};
[[nodiscard]] inline Fixed fixed(float value, std::size_t decimals) noexcept {
    return {value, decimals};
}

// An unsigned integer as eight upper-case hex digits, zero-padded: {:08X}.
struct Hex08 {
    std::uint32_t value;
};
[[nodiscard]] inline Hex08 hex08(std::uint32_t value) noexcept {
    return {value};
}

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

inline void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// 'c', with the quote and the backslash escaped as in texts, and a byte that is no
// printable character spelled out: '\n', '\t', '\r', '\0', '\x01', '\xFF'.
inline void append_piece(std::string& out, char c) {
    out += '\'';
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
        out += '\\';
        out += c;
    } else if (c == '\n') {
        out += "\\n";
    } else if (c == '\t') {
        out += "\\t";
    } else if (c == '\r') {
        out += "\\r";
    } else if (c == '\0') {
        out += "\\0";
    } else if (byte < 0x20 || byte >= 0x7F) {
        append_byte_escape(out, byte);
    } else {
        out += c;
    }
    out += '\'';
}
inline void append_piece(std::string& out, std::string_view text) {
    out += text;
}
inline void append_piece(std::string& out, const char* text) {
    out += text;
}
inline void append_piece(std::string& out, const std::string& text) {
    out += text;
}
inline void append_piece(std::string& out, float value) {
    append_shortest(out, value);
}
inline void append_piece(std::string& out, Fixed f) {
    append_fixed(out, f.value, f.decimals);
}
inline void append_piece(std::string& out, Hex08 h) {
    append_hex(out, h.value, 8);
}
template <std::integral T>
requires(!std::is_same_v<T, char>) void append_piece(std::string& out, T value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else {
        out += std::to_string(value);
    }
}

}  // namespace detail

// Concatenates message pieces.
template <class... Pieces>
[[nodiscard]] std::string message(const Pieces&... pieces) {
    std::string out;
    (detail::append_piece(out, pieces), ...);
    return out;
}

// The check's own message where it gives one, otherwise `headline`.
template <class... Pieces>
[[nodiscard]] std::string message_or(std::string_view headline, const Pieces&... pieces) {
    if constexpr (sizeof...(Pieces) == 0) {
        return std::string(headline);
    } else {
        return message(pieces...);
    }
}

// Debug text of a value: texts quoted, a char as a piece ('a'), floats shortest, integers in
// decimal, optionals as "Some(value)" or "None", ranges as "[a, b]", anything else through its
// operator<<.
template <class T>
void append_debug(std::string& out, const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        detail::append_piece(out, value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        detail::append_quoted(out, value);
    } else if constexpr (detail::is_optional<T>::value) {
        if (value) {
            out += "Some(";
            append_debug(out, *value);
            out += ')';
        } else {
            out += "None";
        }
    } else if constexpr (std::ranges::input_range<T>) {
        out += '[';
        std::string_view separator;
        for (const auto& item : value) {
            out += separator;
            append_debug(out, item);
            separator = ", ";
        }
        out += ']';
    } else {
        std::ostringstream os;
        os << value;
        out += os.str();
    }
}

template <class T>
[[nodiscard]] std::string debug_text(const T& value) {
    std::string out;
    append_debug(out, value);
    return out;
}

[[noreturn]] inline void fail(std::string text, std::string_view file, std::uint32_t line) {
    throw Failure(std::move(text), file, line);
}

// "<headline>\n  left: <actual>\n right: <expected>"
template <class A, class E>
[[nodiscard]] std::string equality_message(std::string headline, const A& actual,
                                           const E& expected) {
    headline += "\n  left: ";
    append_debug(headline, actual);
    headline += "\n right: ";
    append_debug(headline, expected);
    return headline;
}

}  // namespace brindlecot::runner

#define BC_ASSERT(condition, ...)                                                               \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            ::brindlecot::runner::fail(                                                         \
                ::brindlecot::runner::message_or("assertion failed: " #condition __VA_OPT__(, ) \
                                                     __VA_ARGS__),                              \
                __FILE__, __LINE__);                                                            \
        }                                                                                       \
    } while (false)

#define BC_ASSERT_EQ(actual, expected, ...)                                                        \
    do {                                                                                           \
        const auto& bc_actual_ = (actual);                                                         \
        const auto& bc_expected_ = (expected);                                                     \
        if (!(bc_actual_ == bc_expected_)) {                                                       \
            ::brindlecot::runner::fail(                                                            \
                ::brindlecot::runner::equality_message(                                            \
                    ::brindlecot::runner::message_or("assertion failed: " #actual                  \
                                                     " == " #expected __VA_OPT__(, ) __VA_ARGS__), \
                    bc_actual_, bc_expected_),                                                     \
                __FILE__, __LINE__);                                                               \
        }                                                                                          \
    } while (false)
