// SPDX-License-Identifier: MIT
#pragma once
// {fmt} formatters (version 9 and later) for every type with a text: fmt::format("{}",
// position) gives exactly the operator<< text, written straight into the output, so
// formatting into a fmt::memory_buffer allocates nothing. Fill, align, width and
// precision are accepted and not applied; any other option is a format error, caught at
// compile time where {fmt} checks the format string. Opt-in: include this header and
// link {fmt}; the library itself does not use {fmt}.

#include <brindlecot/float_evaluation.hpp>

#include <brindlecot/text.hpp>
#include <brindlecot/text/format_options.hpp>

#include <fmt/format.h>

#include <string_view>
#include <type_traits>

template <class T>
struct fmt::formatter<T, char, std::enable_if_t<brindlecot::text::HasText<T>>> {
    template <class ParseContext>
    constexpr auto parse(ParseContext& ctx) -> decltype(ctx.begin()) {
        const std::string_view options(ctx.begin(),
                                       static_cast<std::size_t>(ctx.end() - ctx.begin()));
        const std::size_t size = brindlecot::text::accepted_format_options(options);
        if (size == std::string_view::npos) {
            throw fmt::format_error(
                "brindlecot: a text takes only fill, align, width and precision");
        }
        return ctx.begin() + size;
    }

    template <class FormatContext>
    auto format(const T& value, FormatContext& ctx) const -> decltype(ctx.out()) {
        brindlecot::text::IteratorSink<decltype(ctx.out())> sink{ctx.out()};
        write_text(sink, value);
        return sink.out;
    }
};
