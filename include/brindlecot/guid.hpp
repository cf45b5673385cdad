#pragma once
// Object identifiers: 32-bit values shown as "0x" and eight upper-case hex digits.

#include <array>
#include <cstdint>
#include <iosfwd>

namespace brindlecot::guid {

// A 32-bit object identifier.
struct Guid {
    std::uint32_t value = 0;

    friend constexpr bool operator==(Guid, Guid) = default;
};

// The identifier text "0x" followed by eight upper-case hexadecimal digits, zero-padded.
// Shared by every debug text that shows a 32-bit identifier.
[[nodiscard]] constexpr std::array<char, 10> hex_text(std::uint32_t value) noexcept {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char, 10> text{'0', 'x'};
    for (std::size_t i = 9; i >= 2; --i) {
        text[i] = digits[value & 0xFu];
        value >>= 4;
    }
    return text;
}

// Writes `hex_text(value)` unformatted: the stream's width, fill and base do not apply.
std::ostream& write_hex_text(std::ostream& os, std::uint32_t value);

// Debug text: "0x" and eight upper-case hexadecimal digits, e.g. 0x0000002A.
std::ostream& operator<<(std::ostream& os, Guid guid);

}  // namespace brindlecot::guid
