// SPDX-License-Identifier: MIT
// The check API's messages: its own number text (shortest floats, fixed decimals with
// halves to even, NaN and the infinities), hex pieces, debug text of every kind of
// value, and the whole texts the assertions throw.

#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::runner::further_tests {
namespace {

using test_support::inf;
using test_support::nan;

// One input with the exact text message() must give for it. The views point at string literals, so
// they stay valid for the whole run.
struct ShortestCase {
    float value;
    std::string_view text;
};

// Exponents carry a sign and at least two digits, so -2.5e-8f ends in e-08. Zero keeps its minus
// sign, but NaN loses it: nan and -nan share one text.
constexpr std::array<ShortestCase, 10> shortest_cases{{
    {1.5f, "1.5"},
    {-2.0f, "-2"},
    {0.1f, "0.1"},
    {1e10f, "1e+10"},
    {-2.5e-8f, "-2.5e-08"},
    {-0.0f, "-0"},
    {nan, "NaN"},
    {-nan, "NaN"},
    {inf, "inf"},
    {-inf, "-inf"},
}};

BRINDLECOT_CHECK(floats_in_their_shortest_form) {
    for (const ShortestCase& c : shortest_cases) {
        // The bits name the failing row where the text can't: both NaN rows expect the same text.
        BC_ASSERT_EQ(message(c.value), std::string(c.text), "bits 0x",
                     hex08(std::bit_cast<std::uint32_t>(c.value)));
    }
}

struct FixedCase {
    float value;
    std::size_t decimals;
    std::string_view text;
};

// A result that rounds to zero keeps its sign, as -0.03f at one place shows. 2^-24 has exactly 24
// decimals, so 30 places show all of them and then six zeros. NaN and the infinities ignore the
// number of places.
const std::array<FixedCase, 12> fixed_cases{{
    // The exact value of the float decides: 0.25 and 72.75 are halves, 0.35f is below.
    {0.25f, 1, "0.2"},
    {72.75f, 1, "72.8"},
    {0.35f, 1, "0.3"},
    {2.5f, 0, "2"},
    {3.5f, 0, "4"},
    {-0.03f, 1, "-0.0"},
    {std::bit_cast<float>(0xC2063334u), 2, "-33.55"},
    {0x1p-24f, 30, "0.000000059604644775390625000000"},
    {1.0f, 0, "1"},
    {nan, 3, "NaN"},
    {inf, 2, "inf"},
    {-inf, 0, "-inf"},
}};

BRINDLECOT_CHECK(floats_with_fixed_decimals_round_halves_to_even) {
    for (const FixedCase& c : fixed_cases) {
        BC_ASSERT_EQ(message(fixed(c.value, c.decimals)), std::string(c.text), "bits 0x",
                     hex08(std::bit_cast<std::uint32_t>(c.value)), " at ", c.decimals, " places");
    }
}

BRINDLECOT_CHECK(integers_hex_and_text_pieces) {
    // The pieces join with no separator, so a value that lost its leading zeros would shift all
    // the digits after it: 0xA9B5 must fill eight places as 0000A9B5.
    BC_ASSERT_EQ(message(hex08(0), hex08(0xA9B5), hex08(0xFFFFFFFF), hex08(0x0ABCDEF0)),
                 std::string("000000000000A9B5FFFFFFFF0ABCDEF0"));
    // The largest 64-bit value would print as -1 if it passed through a signed type.
    BC_ASSERT_EQ(message(-7, " ", std::uint64_t{18446744073709551615u}, " ", true, " ", false),
                 std::string("-7 18446744073709551615 true false"));
    BC_ASSERT_EQ(message("a", std::string_view("b"), std::string("c")), std::string("abc"));
    BC_ASSERT_EQ(hex_digit(0xA), 'A');
    BC_ASSERT_EQ(hex_digit(0x1F), 'F');  // the low four bits only
}

// A char is a character, not its code: quoted, with the quote, the backslash and every
// byte that is no printable character escaped, as a piece and as debug text alike.
BRINDLECOT_CHECK(chars_print_as_quoted_characters) {
    // Space and ~ are the two ends of the printable ASCII range, and \x1F and \x7F lie just
    // outside it. A double quote stays bare between single quotes. Where char is signed, \x80 and
    // \xE9 are negative, yet must still give two hex digits.
    const std::array<std::pair<char, std::string_view>, 14> cases{{
        {'a', "'a'"},
        {' ', "' '"},
        {'~', "'~'"},
        {'"', "'\"'"},
        {'\'', "'\\''"},
        {'\\', "'\\\\'"},
        {'\n', "'\\n'"},
        {'\t', "'\\t'"},
        {'\r', "'\\r'"},
        {'\0', "'\\0'"},
        {'\x1F', "'\\x1F'"},
        {'\x7F', "'\\x7F'"},
        {'\x80', "'\\x80'"},
        {'\xE9', "'\\xE9'"},
    }};
    for (const auto& [c, text] : cases) {
        // The cast shows the code as a number, since a char piece would go through the same
        // quoting that is being checked.
        BC_ASSERT_EQ(message(c), std::string(text), static_cast<int>(c));
        BC_ASSERT_EQ(debug_text(c), std::string(text), static_cast<int>(c));
    }
    // The 8-bit integers are numbers, not characters: 65 must not come out as 'A'.
    BC_ASSERT_EQ(message("got ", 'x', ", ", std::int8_t{65}, ", ", std::uint8_t{66}),
                 std::string("got 'x', 65, 66"));
    BC_ASSERT_EQ(debug_text(std::vector<char>{'o', 'k'}), std::string("['o', 'k']"));
    // fail() stands after the try block, so nothing it throws can be caught here and returned as
    // the assertion's own Failure.
    const Failure failure = [] {
        try {
            BC_ASSERT_EQ(hex_digit(0xB), 'C');
        } catch (const Failure& thrown) {
            return thrown;
        }
        fail("the assertion passed", __FILE__, __LINE__);
    }();
    BC_ASSERT_EQ(failure.message(),
                 std::string("assertion failed: hex_digit(0xB) == 'C'\n  left: 'B'\n right: 'C'"));
}

// A type with only an inserter, which leaves the stream's width alone.
struct Streamed {
    int value;
    friend std::ostream& operator<<(std::ostream& os, Streamed s) {
        return os << "Streamed(" << s.value << ')';
    }
};

BRINDLECOT_CHECK(debug_text_of_every_kind_of_value) {
    // Inside a string the double quote is the one that needs a backslash, the reverse of a char.
    BC_ASSERT_EQ(debug_text(std::string_view("say \"hi\" \\ bye")),
                 std::string(R"("say \"hi\" \\ bye")"));
    BC_ASSERT_EQ(debug_text(std::optional<float>{2.5f}), std::string("Some(2.5)"));
    BC_ASSERT_EQ(debug_text(std::optional<int>{}), std::string("None"));
    BC_ASSERT_EQ(debug_text(std::vector<std::string>{"a", "b"}), std::string(R"(["a", "b"])"));
    BC_ASSERT_EQ(debug_text(std::vector<int>{}), std::string("[]"));
    // Elements follow the same number text as single floats, NaN and infinities included.
    BC_ASSERT_EQ(debug_text(std::array<float, 2>{nan, -inf}), std::string("[NaN, -inf]"));
    BC_ASSERT_EQ(debug_text(Streamed{4}), std::string("Streamed(4)"));
}

// The message and the line of the Failure `check` throws.
template <class Check>
Failure failure_of(Check check) {
    // As above, fail() stays outside the try block, so an assertion that passes can't look like
    // one that threw.
    try {
        check();
    } catch (const Failure& failure) {
        return failure;
    }
    fail("the assertion passed", __FILE__, __LINE__);
}

// Not zero, so z == 0.0f fails, and small enough that four places round it to 0.0001.
constexpr float z = 0.00012f;

// The assertion stands two lines below this one; a line added between them would make the expected
// number wrong.
constexpr std::uint32_t bare_assertion_line = __LINE__ + 2;
void bare_assertion() {
    BC_ASSERT(z == 0.0f);
}

BRINDLECOT_CHECK(assertions_throw_the_whole_message_where_they_stand) {
    const std::uint32_t id = 0xA9B50020;
    const std::optional<std::uint32_t> none;
    // Each Failure is caught while the array is being built. The bare assertion must stay first,
    // because its line is checked through failures[0].
    const std::array<std::pair<Failure, std::string_view>, 5> failures{{
        {failure_of(bare_assertion), "assertion failed: z == 0.0f"},
        {failure_of(
             [&] { BC_ASSERT(z == 0.0f, "closest_point z should be 0, got ", fixed(z, 4)); }),
         "closest_point z should be 0, got 0.0001"},
        {failure_of([&] {
             // Pieces given to BC_ASSERT_EQ replace the "assertion failed" line, but the left and
             // right values still follow, in decimal: 0xA9B50020 is 2847211552.
             BC_ASSERT_EQ(id, 0xA9B50019u, "expected lb=0xA9B5, cell=0x19; got 0x", hex08(id));
         }),
         "expected lb=0xA9B5, cell=0x19; got 0xA9B50020\n  left: 2847211552\n right: 2847211545"},
        {failure_of([&] { BC_ASSERT_EQ(none, std::optional<std::uint32_t>{1}); }),
         "assertion failed: none == std::optional<std::uint32_t>{1}\n  left: None\n right: "
         "Some(1)"},
        {failure_of([&] { BC_ASSERT_EQ(std::string("a\"b"), std::string("ab")); }),
         "assertion failed: std::string(\"a\\\"b\") == std::string(\"ab\")\n  left: \"a\\\"b\"\n "
         "right: \"ab\""},
    }};
    for (const auto& [failure, text] : failures) {
        BC_ASSERT_EQ(failure.message(), std::string(text));
        // Only the end is compared, since __FILE__ may hold a directory that depends on how the
        // compiler was called.
        BC_ASSERT(failure.file().ends_with("message_tests.cpp"), failure.file());
    }
    BC_ASSERT_EQ(failures[0].first.line(), bare_assertion_line);
}

// The array's size is deduced from its rows, so a new check needs only a row here to join the
// table.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("runner::messages::", floats_in_their_shortest_form),
    BRINDLECOT_CHECK_ROW("runner::messages::", floats_with_fixed_decimals_round_halves_to_even),
    BRINDLECOT_CHECK_ROW("runner::messages::", integers_hex_and_text_pieces),
    BRINDLECOT_CHECK_ROW("runner::messages::", chars_print_as_quoted_characters),
    BRINDLECOT_CHECK_ROW("runner::messages::", debug_text_of_every_kind_of_value),
    BRINDLECOT_CHECK_ROW("runner::messages::", assertions_throw_the_whole_message_where_they_stand),
};

}  // namespace
}  // namespace brindlecot::runner::further_tests

// The unnamed namespace's members can be named through the namespace around it, so checks is
// reachable from here.
BRINDLECOT_TEST_PROGRAM(brindlecot::runner::further_tests::checks)
