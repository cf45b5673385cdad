#pragma once
// The one spelling of a byte the runner cannot show as it is: \xNN, in upper case.

#include <string>

namespace brindlecot::runner {

// The hexadecimal digit of `value` (0 to 15), in upper case.
[[nodiscard]] constexpr char hex_digit(unsigned value) noexcept {
    return "0123456789ABCDEF"[value & 0xFu];
}

// Appends the four characters \xNN for `byte`.
inline void append_byte_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += hex_digit(byte >> 4u);
    out += hex_digit(byte);
}

}  // namespace brindlecot::runner
