// SPDX-License-Identifier: MIT
#pragma once
// std::format formatters for every type with a text: std::format("{}", position) gives
// exactly the operator<< text, written straight into the output, so std::format_to
// into a reserved string allocates nothing. Fill, align, width and precision are
// accepted and not applied; any other option is a format error, caught at compile time
// where the format string is checked.
//
// Needs a standard library with <format>: libstdc++ 13 and later, or libc++ 16 with
// -fexperimental-library (libc++ 17 and later without). Elsewhere this header declares
// nothing, so that code which includes it unconditionally still builds.

#include <brindlecot/detail/float_evaluation.hpp>

#include <version>

#if __has_include(<format>)
#include <format>
#endif

#if defined(__cpp_lib_format) || \
    (defined(_LIBCPP_VERSION) && !defined(_LIBCPP_HAS_NO_INCOMPLETE_FORMAT))
#define BRINDLECOT_HAS_STD_FORMAT 1

#include <brindlecot/detail/format_options.hpp>
#include <brindlecot/text.hpp>

#include <string_view>

/// The std::format formatter of every type with a text (brindlecot::text::HasText).
template <class T>
requires brindlecot::text::HasText<T>
struct std::formatter<T, char> {
    /// Accepts fill, align, width and precision, and applies none of them.
    template <class ParseContext>
    constexpr typename ParseContext::iterator parse(ParseContext& ctx) {
        const std::string_view options(ctx.begin(), ctx.end());
        const std::size_t size = brindlecot::text::detail::accepted_format_options(options);
        if (size == std::string_view::npos) {
            throw std::format_error(
                "brindlecot: a text takes only fill, align, width and precision");
        }
        return ctx.begin() + static_cast<std::ptrdiff_t>(size);
    }

    /// Writes the text of `value`. A template on the context: libc++ 16 formats through
    /// its own context types.
    template <class FormatContext>
    typename FormatContext::iterator format(const T& value, FormatContext& ctx) const {
        brindlecot::text::detail::IteratorSink<typename FormatContext::iterator> sink{ctx.out()};
        brindlecot::text::write_text(sink, value);
        return sink.out;
    }
};

#endif
