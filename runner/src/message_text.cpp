// SPDX-License-Identifier: MIT
#include <brindlecot_runner/message_text.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace brindlecot::runner {

namespace {

// std::to_chars spells a NaN "nan" or "-nan"; messages say "NaN".
bool append_nan(std::string& out, float value) {
    if (!std::isnan(value)) {
        return false;
    }
    out += "NaN";
    return true;
}

}  // namespace

void append_shortest(std::string& out, float value) {
    if (append_nan(out, value)) {
        return;
    }
    char chars[32];
    const auto result = std::to_chars(chars, chars + sizeof chars, value);
    out.append(chars, result.ptr);
}

void append_fixed(std::string& out, float value, std::size_t decimals) {
    if (append_nan(out, value)) {
        return;
    }
    // A sign, 39 integer digits (FLT_MAX), the point and the places; past the 149th
    // place every digit of a float is zero, and to_chars writes them all.
    const std::size_t start = out.size();
    out.resize(start + 1 + 39 + 1 + decimals);
    char* const first = out.data() + start;
    const auto result = std::to_chars(first, out.data() + out.size(), value,
                                      std::chars_format::fixed, static_cast<int>(decimals));
    out.resize(result.ec == std::errc{} ? static_cast<std::size_t>(result.ptr - out.data())
                                        : start);
}

}  // namespace brindlecot::runner
