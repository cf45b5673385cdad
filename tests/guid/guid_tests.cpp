// SPDX-License-Identifier: MIT
// Further tests of object identifiers: the text form whatever the stream's state,
// reading it back, bad texts, and identifiers as keys of ordered and unordered
// containers.

#include "hostile_locale.hpp"
#include "test_main.hpp"

#include <brindlecot/detail/text_writers.hpp>
#include <brindlecot/guid.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <locale>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace brindlecot::guid::further_tests {
namespace {

static_assert(std::is_aggregate_v<Guid> && std::is_trivially_copyable_v<Guid>);
static_assert(std::totally_ordered<Guid>);
static_assert(std::same_as<decltype(Guid{1} <=> Guid{2}), std::strong_ordering>);
static_assert(parse_guid("0x2A") == Guid{42});  // usable in constants
// The number inside, by an explicit conversion only: no arithmetic or comparison with a
// plain integer by accident.
static_assert(static_cast<std::uint32_t>(Guid{0xA9B40019u}) == 0xA9B40019u);
static_assert(noexcept(static_cast<std::uint32_t>(Guid{})));
static_assert(!std::is_convertible_v<Guid, std::uint32_t>);
static_assert(std::string_view(text::detail::hex_text(0xA9B40019).data(), 10) == "0xA9B40019");

struct TextCase {
    std::uint32_t value;
    std::string_view text;
};

constexpr std::array<TextCase, 6> text_cases{{
    {0, "0x00000000"},
    {42, "0x0000002A"},
    {0xFFFFFFFF, "0xFFFFFFFF"},
    {0xA9B40019, "0xA9B40019"},
    {0x80000000, "0x80000000"},
    {0x0ABCDEF0, "0x0ABCDEF0"},
}};

std::string streamed(Guid guid) {
    std::ostringstream os;
    os << guid;
    return os.str();
}

BRINDLECOT_CHECK(debug_text) {
    for (const TextCase& c : text_cases) {
        BC_ASSERT_EQ(streamed(Guid{c.value}), std::string(c.text));
        const Guid guid{c.value};
        const Guid& reference = guid;
        BC_ASSERT_EQ(streamed(reference), std::string(c.text), "through a reference");
    }
}

BRINDLECOT_CHECK(debug_text_ignores_stream_state_and_locale) {
    // Grouped digits: identifier text must not care.
    std::ostringstream os = test_support::hostile_stream();
    os << std::setw(20) << std::setfill('*') << std::left << std::dec << std::showbase
       << std::nouppercase << Guid{42} << '|' << std::setw(3) << std::setfill('_') << std::hex
       << std::uppercase << Guid{0xABC} << '|' << std::setw(4) << 1;
    // The width is used up by the identifier like by any other insertion, never applied.
    BC_ASSERT_EQ(os.str(), std::string("0x0000002A|0x00000ABC|0X1_"));
}

// Text the identifier's own debug text reads back from, in any mix of case.
struct ParseCase {
    std::string_view text;
    std::uint32_t value;
};

constexpr std::array<ParseCase, 10> good_texts{{
    {"0x0", 0},
    {"0x00000000", 0},
    {"0x2A", 42},
    {"0x2a", 42},
    {"0X2a", 42},
    {"0xdeadBEEF", 0xDEADBEEF},
    {"0xFFFFFFFF", 0xFFFFFFFF},
    {"0xffffffff", 0xFFFFFFFF},
    {"0x00000001", 1},
    {"0x9876543", 0x09876543},
}};

BRINDLECOT_CHECK(parses_prefixed_hexadecimal) {
    for (const ParseCase& c : good_texts) {
        BC_ASSERT_EQ(parse_guid(c.text), std::optional{Guid{c.value}}, c.text);
    }
}

BRINDLECOT_CHECK(parse_reads_back_every_debug_text) {
    for (const TextCase& c : text_cases) {
        BC_ASSERT_EQ(parse_guid(streamed(Guid{c.value})), std::optional{Guid{c.value}}, c.text);
    }
    // A spread over the whole range, and every single-digit position.
    for (std::uint32_t i = 0; i < 4096; ++i) {
        const Guid guid{i * 0x0010'0401u ^ (i << 20)};
        BC_ASSERT_EQ(parse_guid(streamed(guid)), std::optional{guid});
    }
    for (std::uint32_t shift = 0; shift < 32; shift += 4) {
        for (std::uint32_t digit = 1; digit < 16; ++digit) {
            const Guid guid{digit << shift};
            BC_ASSERT_EQ(parse_guid(streamed(guid)), std::optional{guid});
        }
    }
}

constexpr std::array<std::string_view, 28> bad_texts{{
    "",
    "0",
    "0x",
    "0X",
    "x2A",
    "2A",
    "42",
    "0x123456789",  // nine digits
    "0x000000000",  // nine digits, even if the value fits
    "0x1FFFFFFFF",
    "-0x1",
    "+0x1",
    "0x-1",
    "0x+1",
    " 0x1",
    "0x1 ",
    "0x 1",
    "0x1\n",
    "0xG",
    "0x1g",
    "0x2A.",
    "00x1",
    "0x0x1",
    "0b1",
    "0o7",
    "1x1",
    "0x1,000",
    "\xEF\xBC\x90x1",  // a full-width digit zero
}};

BRINDLECOT_CHECK(parse_rejects_every_other_text) {
    for (const std::string_view text : bad_texts) {
        BC_ASSERT_EQ(parse_guid(text), std::optional<Guid>{}, text);
    }
    // A text that stops at an embedded NUL is not read as its prefix.
    BC_ASSERT_EQ(parse_guid(std::string_view("0x1\0", 4)), std::optional<Guid>{});
}

BRINDLECOT_CHECK(ordering_follows_the_value) {
    std::vector<Guid> guids{{0xFFFFFFFF}, {0}, {0x80000000}, {42}, {0x7FFFFFFF}, {1}};
    std::sort(guids.begin(), guids.end());
    BC_ASSERT_EQ(guids,
                 (std::vector<Guid>{{0}, {1}, {42}, {0x7FFFFFFF}, {0x80000000}, {0xFFFFFFFF}}));
    BC_ASSERT((Guid{7} <=> Guid{8}) == std::strong_ordering::less);
    BC_ASSERT((Guid{0x80000000} <=> Guid{0x7FFFFFFF}) == std::strong_ordering::greater);

    std::map<Guid, int> by_guid{{Guid{3}, 3}, {Guid{1}, 1}, {Guid{2}, 2}};
    BC_ASSERT_EQ(by_guid.begin()->second, 1);
}

// Identifiers that differ in one bit only, at either end and in the middle: a hash that
// dropped any part of the value would give two of them the same hash.
constexpr std::array<std::uint32_t, 10> one_bit_apart{
    0x00000000, 0x00000001, 0x00000100, 0x00010000, 0x01000000,
    0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x7FFFFFFF, 0xFFFEFFFF,
};

BRINDLECOT_CHECK(hash_keys_unordered_containers) {
    const std::hash<Guid> hash;
    for (std::size_t i = 0; i < one_bit_apart.size(); ++i) {
        for (std::size_t j = i + 1; j < one_bit_apart.size(); ++j) {
            BC_ASSERT(hash(Guid{one_bit_apart[i]}) != hash(Guid{one_bit_apart[j]}), "0x",
                      runner::hex08(one_bit_apart[i]), " and 0x", runner::hex08(one_bit_apart[j]),
                      " hash alike");
        }
    }
    std::unordered_set<Guid> set;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        set.insert(Guid{i * 0x9E3779B9u});
        set.insert(Guid{i * 0x9E3779B9u});
    }
    BC_ASSERT_EQ(set.size(), std::size_t{1000});
    BC_ASSERT(set.contains(Guid{999 * 0x9E3779B9u}));
    BC_ASSERT(!set.contains(Guid{1000 * 0x9E3779B9u}));
}

constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("guid::further::", debug_text),
    BRINDLECOT_CHECK_ROW("guid::further::", debug_text_ignores_stream_state_and_locale),
    BRINDLECOT_CHECK_ROW("guid::further::", parses_prefixed_hexadecimal),
    BRINDLECOT_CHECK_ROW("guid::further::", parse_reads_back_every_debug_text),
    BRINDLECOT_CHECK_ROW("guid::further::", parse_rejects_every_other_text),
    BRINDLECOT_CHECK_ROW("guid::further::", ordering_follows_the_value),
    BRINDLECOT_CHECK_ROW("guid::further::", hash_keys_unordered_containers),
};

}  // namespace
}  // namespace brindlecot::guid::further_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::guid::further_tests::checks)
