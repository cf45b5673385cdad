// SPDX-License-Identifier: MIT
#pragma once
// Hexadecimal digits of the runner, the checks and the tests: upper case everywhere, so
// that one value always reads the same.

#include <cstdint>
#include <string>

namespace brindlecot::runner {

// The digit of the low four bits of `value`: 0-9, then A-F.
[[nodiscard]] constexpr char hex_digit(std::uint32_t value) noexcept {
    constexpr char digits[] = "0123456789ABCDEF";
    return digits[value & 0xFu];
}

// Appends the low `digits` hex digits of `value`, most significant first, zero-padded.
inline void append_hex(std::string& out, std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += hex_digit(value >> shift);
    }
}

// Appends the four characters \xNN for a byte the runner cannot show as it is.
inline void append_byte_escape(std::string& out, unsigned char byte) {
    out += "\\x";
    append_hex(out, byte, 2);
}

}  // namespace brindlecot::runner
