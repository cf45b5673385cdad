// SPDX-License-Identifier: MIT
#pragma once
// Object identifiers: 32-bit values shown as "0x" and eight upper-case hex digits.

#include <brindlecot/detail/float_evaluation.hpp>
#include <brindlecot/export.hpp>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace brindlecot::guid {

/// A 32-bit object identifier; identifiers compare and order by their value.
struct Guid {
    /// The number of the identifier: `Guid{42}.value` is 42, and `Guid{42}` is made from it.
    std::uint32_t value = 0;

    /// The number of the identifier, `value`: `static_cast<std::uint32_t>(guid)`.
    [[nodiscard]] constexpr explicit operator std::uint32_t() const noexcept { return value; }

    /// Equal values.
    friend constexpr bool operator==(Guid, Guid) = default;
    /// Ordered by value.
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 misreads the defaulted <=>
    friend constexpr std::strong_ordering operator<=>(Guid, Guid) = default;
};

/// Debug text: "0x" and eight upper-case hexadecimal digits, e.g. 0x0000002A, whatever
/// the stream's width, fill and base.
BRINDLECOT_API std::ostream& operator<<(std::ostream& os, Guid guid);

/// Reads an identifier back from its text: "0x" or "0X" followed by one to eight
/// hexadecimal digits in either case, and nothing else.
///
/// Leading zeros count towards the eight digits. Every other text (no digits, more than
/// eight, signs, spaces, any other character before, between or after) has no identifier.
/// @code
/// guid::parse_guid("0x2a");  // Guid{42}
/// guid::parse_guid("42");    // none: the "0x" is required
/// @endcode
[[nodiscard]] constexpr std::optional<Guid> parse_guid(std::string_view text) noexcept {
    constexpr std::size_t prefix_size = 2;
    constexpr std::size_t max_digits = 8;
    if (text.size() <= prefix_size || text.size() > prefix_size + max_digits || text[0] != '0' ||
        (text[1] != 'x' && text[1] != 'X')) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text.substr(prefix_size)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        value = value << 4 | digit;
    }
    return Guid{value};
}

}  // namespace brindlecot::guid

/// Hashes an identifier as its value, so identifiers can key unordered containers.
template <>
struct std::hash<brindlecot::guid::Guid> {
    /// The hash of the value.
    [[nodiscard]] std::size_t operator()(brindlecot::guid::Guid guid) const noexcept {
        return std::hash<std::uint32_t>{}(guid.value);
    }
};
