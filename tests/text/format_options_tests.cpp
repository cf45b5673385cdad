// SPDX-License-Identifier: MIT
// The format options the formatters accept: fill (one code point of one to four UTF-8
// bytes, never a brace), align, width and precision, and nothing else. Tested on the
// parser itself, so that every platform runs it; tests/installed runs the formatters.

#include "test_main.hpp"

#include <brindlecot/detail/format_options.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <cstddef>
#include <string_view>

namespace brindlecot::text::further_tests {
namespace {

constexpr std::size_t rejected = std::string_view::npos;

struct OptionsCase {
    std::string_view what;
    std::string_view options;  // the text after ':' to the end of the format string
    std::size_t accepted;      // the length accepted, or `rejected`
};

constexpr std::array<OptionsCase, 26> options_cases{{
    {"nothing", "}", 0},
    {"nothing, at the very end", "", 0},
    {"width", "12}", 2},
    {"align and width", ">60}", 3},
    {"fill, align, width and precision", "*^80.12}", 7},
    {"precision alone", ".3}", 2},
    {"ASCII fill", "x<5}", 3},
    // The fill is one code point, its length read from its first byte.
    {"two-byte fill, first of its length", "\u0080>5}", 4},
    {"two-byte fill", "\u00E9>70}", 5},
    {"two-byte fill, last of its length", "\u07FF<5}", 4},
    {"three-byte fill, first of its length", "\u0800>10}", 6},
    {"three-byte fill", "\u20AC>10}", 6},
    {"three-byte fill, last of its length", "\uFFFD^10}", 6},
    {"four-byte fill, first of its length", "\U00010000>10}", 7},
    {"four-byte fill", "\U0001D11E^12.3}", 9},
    {"four-byte fill, last code point", "\U0010FFFF<1}", 6},
    {"a multi-byte code point alone", "\u20AC}", rejected},
    // A brace is never a fill: an opening one would start a nested field.
    {"opening brace as fill", "{<5}", rejected},
    {"nested field", "{}}", rejected},
    {"sign", "+}", rejected},
    {"alternate form", "#}", rejected},
    {"zero padding", "08}", rejected},
    {"locale", "L}", rejected},
    {"type", "d}", rejected},
    {"precision without digits", ".}", rejected},
    {"options after the precision", "x<5d}", rejected},
}};

BRINDLECOT_CHECK(format_options_accept_fill_align_width_and_precision_only) {
    for (const OptionsCase& c : options_cases) {
        BC_ASSERT_EQ(detail::accepted_format_options(c.options), c.accepted, c.what);
    }
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("text::further::",
                         format_options_accept_fill_align_width_and_precision_only),
};

}  // namespace
}  // namespace brindlecot::text::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::text::further_tests::checks)
