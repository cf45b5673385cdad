// SPDX-License-Identifier: MIT
#pragma once
// {fmt} formatters (version 9 and later) for every type with a text: fmt::format("{}",
// position) gives exactly the operator<< text, written straight into the output, so
// formatting into a fmt::memory_buffer allocates nothing. Fill, align, width and
// precision are accepted and not applied; any other option is a format error, caught at
// compile time where {fmt} checks the format string. Opt-in: include this header and
// link {fmt}; the library itself does not use {fmt}.

#include <brindlecot/detail/float_evaluation.hpp>

#include <brindlecot/detail/format_options.hpp>
#include <brindlecot/text.hpp>

#include <fmt/format.h>

#include <string_view>
#include <type_traits>

/// The {fmt} formatter of every type with a text (brindlecot::text::HasText).
template <class T>
struct fmt::formatter<T, char, std::enable_if_t<brindlecot::text::HasText<T>>> {
    /// Accepts fill, align, width and precision, and applies none of them.
    template <class ParseContext>
    constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
        const std::string_view options(ctx.begin(),
                                       static_cast<std::size_t>(ctx.end() - ctx.begin()));
        const std::size_t size = brindlecot::text::detail::accepted_format_options(options);
        if (size == std::string_view::npos) {
            throw fmt::format_error(
                "brindlecot: a text takes only fill, align, width and precision");
        }
        return ctx.begin() + size;
    }

    /// Writes the text of `value`.
    template <class FormatContext>
    auto format(const T& value, FormatContext& ctx) const -> decltype(ctx.out()) {
        brindlecot::text::detail::IteratorSink<decltype(ctx.out())> sink{ctx.out()};
        brindlecot::text::write_text(sink, value);
        return sink.out;
    }
};
