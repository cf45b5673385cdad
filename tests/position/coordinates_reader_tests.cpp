// SPDX-License-Identifier: MIT
// Coordinate text read back: the writer's texts and the variants people type, numbers
// rounded exactly however long, every refusal with its place and reason, and the round
// trips through the writer at every kind of precision.

#include "bits.hpp"
#include "hostile_locale.hpp"
#include "special_floats.hpp"
#include "test_main.hpp"

#include <brindlecot/position.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace brindlecot::position::reading_tests {
namespace {

using test_support::from_bits;

using runner::hex08;
using test_support::same_bits;
using Fault = CoordinatesTextFault;
using Indoor = WorldCoordinates::Indoor;
using Outdoor = WorldCoordinates::Outdoor;

constexpr float largest = std::numeric_limits<float>::max();
// The least positive float, 2^-149 with bits 0x00000001, not the most negative one. Its negative
// stands in the cases below for a zero written with S or W.
constexpr float smallest = std::numeric_limits<float>::denorm_min();

// The coordinates with every float as its bits, for failure messages.
std::string bits_text(const WorldCoordinates& c) {
    // Bits rather than decimals, because 0.0 and -0.0, or two neighbouring floats, can look the
    // same or nearly so as numbers, and the checks below tell them apart.
    if (const auto* indoor = std::get_if<Indoor>(&c.value)) {
        return runner::message("Indoor 0x", hex08(indoor->cell));
    }
    const auto& o = std::get<Outdoor>(c.value);
    return runner::message("Outdoor 0x", hex08(std::bit_cast<std::uint32_t>(o.north)), " 0x",
                           hex08(std::bit_cast<std::uint32_t>(o.east)), " 0x",
                           hex08(std::bit_cast<std::uint32_t>(o.z)));
}

std::string bits_text(const std::optional<WorldCoordinates>& c) {
    // Takes an empty result too, so a failure message can be built whether or not the text was
    // read.
    return c ? bits_text(*c) : "none";
}

// One text that must be read, with the value it must give. Outdoor values are compared to the bit,
// so the sign of a zero in a row matters.
struct ReadCase {
    std::string_view text;
    WorldCoordinates expected;
};

const std::array read_cases{
    // What the writer writes.
    ReadCase{"Indoors [01AD]", {Indoor{0x01AD}}},
    ReadCase{"Indoors [0000]", {Indoor{0x0000}}},
    ReadCase{"Indoors [FFFF]", {Indoor{0xFFFF}}},
    ReadCase{"33.55S, 72.75E, 0.0Z", {Outdoor{-33.55f, 72.75f, 0.0f}}},
    ReadCase{"33.550S, 72.750E, 0.0Z", {Outdoor{-33.55f, 72.75f, 0.0f}}},
    ReadCase{"34S, 73E, 0.0Z", {Outdoor{-34.0f, 73.0f, 0.0f}}},
    ReadCase{"33.5S, 72.7E, -1.2Z", {Outdoor{-33.5f, 72.7f, -1.2f}}},
    ReadCase{"0.00N, 0.00E, -0.0Z", {Outdoor{0.0f, 0.0f, -0.0f}}},
    ReadCase{"340282346638528859811704183484516925440N, 0E, 0.0Z", {Outdoor{largest, 0.0f, 0.0f}}},
    ReadCase{"0.000000000000000000000000000000000000000000001N, "
             "0.000000000000000000000000000000000000000000001W, 0.0Z",
             {Outdoor{smallest, -smallest, 0.0f}}},
    // A zero magnitude keeps S or W as the negative float nearest zero.
    ReadCase{"0.0S, 0.0W, 0.0Z", {Outdoor{-smallest, -smallest, 0.0f}}},
    ReadCase{"0S, 00.000W", {Outdoor{-smallest, -smallest, 0.0f}}},
    // What people type.
    ReadCase{"indoors [1ad]", {Indoor{0x01AD}}},
    ReadCase{"  INDOORS[ 1Ad ]\t", {Indoor{0x01AD}}},
    ReadCase{"Indoors [5]", {Indoor{0x0005}}},
    ReadCase{"33.55s,72.75e,0.0z", {Outdoor{-33.55f, 72.75f, 0.0f}}},
    ReadCase{" 33.55 S , 72.75 W , 12.5 Z ", {Outdoor{-33.55f, -72.75f, 12.5f}}},
    ReadCase{"\t12n,\t3e,\t-4z", {Outdoor{12.0f, 3.0f, -4.0f}}},
    ReadCase{"33.55S, 72.75E", {Outdoor{-33.55f, 72.75f, 0.0f}}},
    ReadCase{"1n, 2e  ", {Outdoor{1.0f, 2.0f, 0.0f}}},
    ReadCase{"007.50N, 0001E", {Outdoor{7.5f, 1.0f, 0.0f}}},
};

BRINDLECOT_CHECK(reads_written_and_typed_texts) {
    for (const ReadCase& c : read_cases) {
        CoordinatesTextError error{};
        const auto read = parse_world_coordinates(c.text, error);
        BC_ASSERT(read, "\"", c.text, "\" refused at ", error.offset, ": ", error.message());
        // The alternatives are compared first: if they differed, std::get on the expected value
        // would throw instead of failing the check. Outdoor goes through same_bits because ==
        // calls 0.0 and -0.0 equal, which would let "-0.0Z" be read as plain zero.
        const bool same =
            read->value.index() == c.expected.value.index() &&
            (std::holds_alternative<Indoor>(read->value)
                 ? *read == c.expected
                 : same_bits(std::get<Outdoor>(read->value), std::get<Outdoor>(c.expected.value)));
        BC_ASSERT(same, "\"", c.text, "\" read as ", bits_text(read), ", expected ",
                  bits_text(c.expected));
    }
}

// Digits whose float is decided far from their start: halves to even, a tie broken by a
// digit past the 150th decimal, the largest float and just past it, and the midpoint
// between zero and the smallest float.
struct NumberCase {
    // An owning string, since many rows are joined at run time and a view of such a temporary
    // would dangle.
    std::string text;
    std::optional<std::uint32_t> bits;  // none: too large
};

// Exactly 2^-150, which takes 150 decimals to write out. As a tie it goes to the even neighbour,
// zero; one more nonzero digit anywhere after it must give bits 0x00000001. It has to stay above
// number_cases, which copies it during initialization.
const std::string half_smallest =
    "0.000000000000000000000000000000000000000000000700649232162408535461864791644958065640130"
    "970938257885878534141944895541342930300743319094181060791015625";

// From 2^24 = 16777216 up, floats are 2 apart. 16777217 is a tie between 0x4B800000 and 0x4B800001
// and goes to the even first; 16777219 is a tie that goes up to 0x4B800002. A 1 in the 160th
// decimal breaks the first tie upwards, so digits may not be dropped unseen. The number ending in
// 568448 is 2^128 - 2^103, halfway from the largest float to 2^128: from there on the text is
// refused, while anything below it still rounds down to the largest float.
const std::array number_cases{
    NumberCase{"0.1", 0x3DCCCCCD},
    NumberCase{"33.55", 0x42063333},
    NumberCase{"16777217", 0x4B800000},
    NumberCase{"16777219", 0x4B800002},
    NumberCase{"16777217." + std::string(159, '0') + "1", 0x4B800001},
    NumberCase{"16777216." + std::string(300, '9'), 0x4B800000},
    NumberCase{std::string(60, '0') + "12.5", 0x41480000},
    NumberCase{"340282346638528859811704183484516925440", 0x7F7FFFFF},
    NumberCase{"340282356779733661637539395458142568447.999", 0x7F7FFFFF},
    NumberCase{"340282356779733661637539395458142568448", std::nullopt},
    NumberCase{"1" + std::string(39, '0'), std::nullopt},
    NumberCase{half_smallest, 0x00000000},
    NumberCase{half_smallest + std::string(50, '0') + "1", 0x00000001},
    NumberCase{"0." + std::string(60, '0') + "1", 0x00000000},
    NumberCase{"1." + std::string(70000, '0') + "1", 0x3F800000},
};

BRINDLECOT_CHECK(numbers_round_exactly_however_long) {
    for (const NumberCase& c : number_cases) {
        const std::string text = c.text + "N, 0E";
        CoordinatesTextError error{};
        const auto read = parse_world_coordinates(text, error);
        // Some of these texts run to 70000 digits, so messages show just the first 60 characters.
        const std::string shown = c.text.substr(0, 60);
        if (!c.bits) {
            BC_ASSERT(!read, shown, " read as ", bits_text(read));
            // The offset is that of the number's first digit, not of the digit at which it became
            // too large.
            BC_ASSERT(error == (CoordinatesTextError{0, Fault::out_of_range}), shown, ": ",
                      error.message(), " at ", error.offset);
            continue;
        }
        BC_ASSERT(read, shown, " refused: ", error.message());
        const float north = std::get<Outdoor>(read->value).north;
        BC_ASSERT_EQ(std::bit_cast<std::uint32_t>(north), *c.bits, shown);
    }
}

struct RefusedCase {
    std::string_view text;
    // Counted in characters from the start of the text, leading blanks included. When something is
    // missing at the end, it equals the length of the text.
    std::size_t offset;
    Fault fault;
};

// Faults of a whole number, such as a sign, a 0x prefix or a value out of range, point at its
// start; others point at the character that cannot stand. In "1N, 2E, 3.25Z" offset 11 is the 5,
// the second decimal, and in "Indoors [001AD]" offset 13 is the fifth digit. "1N, 2E+3E" is an
// exponent fault at its first E, because a sign follows that letter. For an infinite height the
// offset is past the minus sign.
constexpr std::array refused_cases{
    RefusedCase{"", 0, Fault::expected_coordinates},
    RefusedCase{"   ", 3, Fault::expected_coordinates},
    RefusedCase{"N, 1E", 0, Fault::expected_coordinates},
    RefusedCase{".5N, 1E", 0, Fault::expected_coordinates},
    RefusedCase{"Outdoors [01AD]", 0, Fault::expected_coordinates},
    RefusedCase{"1N, E", 4, Fault::expected_number},
    RefusedCase{"1N, .5E", 4, Fault::expected_number},
    RefusedCase{"1N, 2E,", 7, Fault::expected_number},
    RefusedCase{"1N, 2E, +3Z", 8, Fault::expected_number},
    RefusedCase{"-1N, 2E", 0, Fault::signed_magnitude},
    RefusedCase{"+1N, 1E", 0, Fault::signed_magnitude},
    RefusedCase{"1N, +2E", 4, Fault::signed_magnitude},
    RefusedCase{"1.N, 2E", 2, Fault::expected_digit_after_point},
    RefusedCase{"1N, 2E, 3.Z", 10, Fault::expected_digit_after_point},
    RefusedCase{"1.2.3N, 2E", 3, Fault::second_decimal_point},
    RefusedCase{"1e5N, 2E", 1, Fault::exponent},
    RefusedCase{"1N, 2E+3E", 5, Fault::exponent},
    RefusedCase{"1N, 2E, 1e-3Z", 9, Fault::exponent},
    RefusedCase{"0x1AN, 2E", 0, Fault::hexadecimal_number},
    RefusedCase{"1N, 0X1p3E", 4, Fault::hexadecimal_number},
    RefusedCase{"NaNS, 1E", 0, Fault::not_finite},
    RefusedCase{"1N, infE", 4, Fault::not_finite},
    RefusedCase{"1N, 2E, -infZ", 9, Fault::not_finite},
    RefusedCase{"1N, 2E, nanZ", 8, Fault::not_finite},
    RefusedCase{"1N, 400000000000000000000000000000000000000E", 4, Fault::out_of_range},
    RefusedCase{"1N, 2E, 3.25Z", 11, Fault::height_decimals},
    RefusedCase{"1X, 2E", 1, Fault::expected_north_or_south},
    RefusedCase{"1, 2E", 1, Fault::expected_north_or_south},
    RefusedCase{"1N, 2N", 5, Fault::expected_east_or_west},
    RefusedCase{"1N, 2", 5, Fault::expected_east_or_west},
    RefusedCase{"1N, 2E, 3", 9, Fault::expected_z},
    RefusedCase{"1N, 2E, 3 X", 10, Fault::expected_z},
    RefusedCase{"1N 2E", 3, Fault::expected_comma},
    RefusedCase{"1N, 2E 3Z", 7, Fault::expected_comma},
    RefusedCase{"Indoors", 7, Fault::expected_open_bracket},
    RefusedCase{"Indoors 01AD", 8, Fault::expected_open_bracket},
    RefusedCase{"Indoors []", 9, Fault::expected_cell},
    RefusedCase{"Indoors [G]", 9, Fault::expected_cell},
    RefusedCase{"Indoors [001AD]", 13, Fault::cell_too_long},
    RefusedCase{"Indoors [01AD", 13, Fault::expected_close_bracket},
    RefusedCase{"Indoors [01AD)", 13, Fault::expected_close_bracket},
    RefusedCase{"Indoors [01AD] x", 15, Fault::trailing_text},
    RefusedCase{"1N, 2E, 3Z,", 10, Fault::trailing_text},
    RefusedCase{"1N, 2E, 3Z 4", 11, Fault::trailing_text},
    // A NUL ends nothing: the text is its whole view.
    RefusedCase{std::string_view("1N, 2E, 3Z\0", 11), 10, Fault::trailing_text},
};

BRINDLECOT_CHECK(refusals_say_where_and_why) {
    std::set<std::string_view> messages;
    for (const RefusedCase& c : refused_cases) {
        CoordinatesTextError error{};
        const auto read = parse_world_coordinates(c.text, error);
        BC_ASSERT(!read, "\"", c.text, "\" read as ", bits_text(read));
        BC_ASSERT_EQ(error.offset, c.offset, "\"", c.text, "\": ", error.message());
        BC_ASSERT(error.fault == c.fault, "\"", c.text, "\": ", error.message());
        // The overload without an error must refuse the same texts.
        BC_ASSERT(!parse_world_coordinates(c.text), "\"", c.text, "\" without the error");
        // The set keeps views, so message() has to return text that outlives the error object,
        // which is gone at the end of each pass.
        messages.insert(error.message());
    }
    // Every fault of the text has a message of its own, and so have the two of
    // parse_world_position.
    messages.insert(CoordinatesTextError{0, Fault::indoor_coordinates}.message());
    messages.insert(CoordinatesTextError{0, Fault::off_the_world}.message());
    // This relies on off_the_world being the last enumerator and on the values running from 0
    // without gaps. The count falls short if two faults share a message or if one has no row in
    // refused_cases, so a new fault needs a row there.
    BC_ASSERT_EQ(messages.size(), std::size_t{static_cast<std::size_t>(Fault::off_the_world) + 1});
    // The error is left alone when the text reads.
    CoordinatesTextError error{7, Fault::exponent};
    // The error starts with values other than zero, so that a parser clearing it on success would
    // be noticed.
    BC_ASSERT(parse_world_coordinates("1N, 2E", error));
    BC_ASSERT(error == (CoordinatesTextError{7, Fault::exponent}));
}

// Finite floats of every magnitude, with the edges among them.
float any_finite(std::mt19937& random) {
    // Drawing bits rather than values gives each exponent the same chance, so tiny floats come up
    // as often as huge ones. Only 1 pattern in 256 is rejected, so the loop ends quickly.
    for (;;) {
        const float value = from_bits(static_cast<std::uint32_t>(random()));
        // An exponent field of all ones means infinity or NaN, whose texts the parser refuses.
        if ((std::bit_cast<std::uint32_t>(value) & 0x7F800000u) != 0x7F800000u) {
            return value;
        }
    }
}

constexpr std::array edge_values{0.0f,  -0.0f,  smallest, -smallest, largest, -largest,
                                 0.05f, -0.05f, 0.04999f, 1e-7f,     0.5f,    2.5f};

// Precision 1 is left out because the same-text rule does not hold there: "0.7N" comes back as
// "0.6N". It has its own check below. At 45 places the smallest float first shows a nonzero digit,
// and at 150 every finite float is written out exactly.
constexpr std::array<std::size_t, 10> precisions{0, 2, 3, 4, 6, 9, 12, 20, 45, 150};

BRINDLECOT_CHECK(written_text_reads_back_to_the_same_text) {
    std::mt19937 random{0x72656164u};
    const auto round_trip = [](const Outdoor& at, std::size_t precision) {
        const std::string text = WorldCoordinates{at}.to_string_with_precision(precision);
        CoordinatesTextError error{};
        const auto read = parse_world_coordinates(text, error);
        BC_ASSERT(read, text.substr(0, 120), " refused at ", error.offset, ": ", error.message());
        // Texts are compared, not floats: a low precision drops digits, so the float read may
        // differ from the one written, yet it must show the same digits and letters.
        BC_ASSERT_EQ(read->to_string_with_precision(precision), text, "at precision ", precision);
    };
    for (const float edge : edge_values) {
        for (const std::size_t precision : precisions) {
            // The opposite signs make each edge appear both with N or S and with E or W in one
            // call.
            round_trip({edge, -edge, edge}, precision);
        }
    }
    for (int i = 0; i < 20000; ++i) {
        const Outdoor at{any_finite(random), any_finite(random), any_finite(random)};
        for (const std::size_t precision : precisions) {
            round_trip(at, precision);
        }
    }
    // The counter is wider than a cell: a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (std::uint32_t cell = 0; cell <= 0xFFFF; ++cell) {
        const WorldCoordinates indoor{Indoor{static_cast<std::uint16_t>(cell)}};
        BC_ASSERT_EQ(parse_world_coordinates(indoor.to_string()), std::optional{indoor});
    }
}

// The north part of a text written at precision 1: the digits shown, as tenths, and the
// letter.
struct ShownNorth {
    std::uint32_t tenths = 0;
    char letter = 'N';
};

ShownNorth shown_north(std::string_view text) {
    ShownNorth shown;
    // The text must hold an N or S after its digits. "NaNS" would not do, as its first N comes
    // before any digit.
    const std::size_t letter = text.find_first_of("NS");
    // Skipping the point turns the digits into tenths: "33.5S" gives 335 and the letter S. This
    // holds only for texts with exactly one decimal.
    for (const char c : text.substr(0, letter)) {
        if (c != '.') {
            shown.tenths = shown.tenths * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    shown.letter = text[letter];
    return shown;
}

// At precision 1 the writer truncates: the text reads as the number it shows, which
// writes back as the same text or 0.1 lower.
BRINDLECOT_CHECK(precision_one_reads_the_number_shown) {
    std::mt19937 random{0x6F6E65u};
    // The bound keeps the tenths at or below about 16000000, under 2^24 = 16777216, so they
    // convert to float without rounding. A larger bound would make the expected value below
    // unreliable.
    std::uniform_real_distribution<float> magnitudes(0.0f, 1600000.0f);
    for (int i = 0; i < 200000; ++i) {
        const float north = (random() & 1) != 0 ? magnitudes(random) : -magnitudes(random);
        const std::string text = WorldCoordinates{Outdoor{north, 1.0f, 0.0f}}.to_string();
        const auto read = parse_world_coordinates(text);
        BC_ASSERT(read, text);
        // Below 2^24 tenths the float division rounds the shown number once, as reading
        // must.
        const ShownNorth shown = shown_north(text);
        const float magnitude = static_cast<float>(shown.tenths) / 10.0f;
        // A zero shown with S is expected as the negative float nearest zero, since -0.0 would be
        // written back with N.
        const float expected = shown.letter == 'N' ? magnitude
                               : shown.tenths == 0 ? -smallest
                                                   : -magnitude;
        const float read_north = std::get<Outdoor>(read->value).north;
        BC_ASSERT(same_bits(read_north, expected), text, " read as ", read_north);
        const ShownNorth again = shown_north(read->to_string());
        // One is added on the left rather than taken from the right, because the tenths are
        // unsigned and 0 - 1 would wrap.
        BC_ASSERT(again.letter == shown.letter &&
                      (again.tenths == shown.tenths || again.tenths + 1 == shown.tenths),
                  text, " wrote back as ", read->to_string());
    }
    // 0.7 is just below 7/10 as a float, and 12.3 lowered by 0.05 rounds to 12.25:
    // both show 0.1 lower.
    const auto lower = parse_world_coordinates("0.7N, 12.3E, 0.0Z");
    // 12.25 is a tie at one decimal and goes to the even digit, giving 12.2; 0.7 lowered by 0.05
    // lies just under 0.65 and gives 0.6.
    BC_ASSERT_EQ(lower->to_string(), std::string("0.6N, 12.2E, 0.0Z"));
}

BRINDLECOT_CHECK(zero_with_south_or_west_keeps_its_letter) {
    const auto read = parse_world_coordinates("0.00S, 0.00W, -0.0Z");
    BC_ASSERT(read);
    // 44 is the last precision at which the stored value, about 1.4e-45, still shows as zeros; at
    // 45 places its last digit becomes 1.
    for (std::size_t precision = 0; precision <= 44; ++precision) {
        const std::string zeros = precision == 0 ? "0" : "0." + std::string(precision, '0');
        std::string expected = zeros;
        // The height keeps one decimal and its minus sign at every precision, so this part never
        // changes.
        expected.append("S, ").append(zeros).append("W, -0.0Z");
        BC_ASSERT_EQ(read->to_string_with_precision(precision), expected);
    }
    const auto north_east = parse_world_coordinates("0.00N, 0.00E");
    // Compared by bits, so N and E must give positive zeros, and so must the height that was left
    // out.
    BC_ASSERT(same_bits(std::get<Outdoor>(north_east->value), Outdoor{0.0f, 0.0f, 0.0f}));
}

BRINDLECOT_CHECK(reading_ignores_the_global_locale) {
    const std::locale before = std::locale::global(test_support::hostile_locale());
    const auto read = parse_world_coordinates("1234.75N, 0.5W, 9.9Z");
    // Restored before the assertion, so that a failure message and the checks that follow do not
    // run under the hostile locale.
    std::locale::global(before);
    BC_ASSERT(read && same_bits(std::get<Outdoor>(read->value), Outdoor{1234.75f, -0.5f, 9.9f}),
              bits_text(read));
}

// The test program is given this array, so a new check needs a row here as well as its body.
constexpr std::array checks{
    BRINDLECOT_CHECK_ROW("position::reading::", reads_written_and_typed_texts),
    BRINDLECOT_CHECK_ROW("position::reading::", numbers_round_exactly_however_long),
    BRINDLECOT_CHECK_ROW("position::reading::", refusals_say_where_and_why),
    BRINDLECOT_CHECK_ROW("position::reading::", written_text_reads_back_to_the_same_text),
    BRINDLECOT_CHECK_ROW("position::reading::", precision_one_reads_the_number_shown),
    BRINDLECOT_CHECK_ROW("position::reading::", zero_with_south_or_west_keeps_its_letter),
    BRINDLECOT_CHECK_ROW("position::reading::", reading_ignores_the_global_locale),
};

}  // namespace
}  // namespace brindlecot::position::reading_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::position::reading_tests::checks)
