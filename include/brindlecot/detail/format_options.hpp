// SPDX-License-Identifier: MIT
#pragma once
// The format options that the formatters of fmt.hpp and format.hpp accept.
//
// Every text of this library has a fixed template, so the standard fill, align, width
// and precision are accepted and not applied, as operator<< consumes a stream's width
// without applying it. Anything else (sign, '#', '0', a type, 'L', nested
// replacement fields) is an error, which the formatters raise as a format error: at
// compile time where the format string is checked.

#include <brindlecot/detail/float_evaluation.hpp>

#include <cstddef>
#include <string_view>

namespace brindlecot::text::detail {

// The length of the accepted options at the start of `options` (the text after ':' up to
// the end of the format string), which then continue with '}' or end; npos when they are
// not accepted.
[[nodiscard]] constexpr std::size_t accepted_format_options(std::string_view options) noexcept {
    constexpr std::size_t rejected = std::string_view::npos;
    const auto is_align = [](char c) { return c == '<' || c == '^' || c == '>'; };
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (options.empty() || options[0] == '}') {
        return 0;
    }
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < options.size() ? options[k] : '\0'; };

    // [[fill]align]: the fill is one code point (UTF-8), never a brace.
    const auto lead = static_cast<unsigned char>(at(0));
    const std::size_t fill_size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (fill_size < options.size() && is_align(options[fill_size])) {
        if (at(0) == '{' || at(0) == '}') {
            return rejected;
        }
        i = fill_size + 1;
    } else if (is_align(at(0))) {
        i = 1;
    }
    // [width]: a leading 0 would be zero padding.
    if (at(i) >= '1' && at(i) <= '9') {
        while (is_digit(at(i))) {
            ++i;
        }
    }
    // [.precision]
    if (at(i) == '.') {
        ++i;
        if (!is_digit(at(i))) {
            return rejected;
        }
        while (is_digit(at(i))) {
            ++i;
        }
    }
    return i == options.size() || options[i] == '}' ? i : rejected;
}

}  // namespace brindlecot::text::detail
