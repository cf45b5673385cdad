// SPDX-License-Identifier: MIT
// Coordinate text read back (brindlecot/position/coordinates_reader.hpp).

#include <brindlecot/detail/number_reading.hpp>
#include <brindlecot/position/coordinates_reader.hpp>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace brindlecot::position {
namespace {

using Fault = CoordinatesTextFault;

// What a zero magnitude with S or W reads as: the negative float nearest zero, which
// the writer shows with the same digits and S or W again, where -0.0 would take N or E.
constexpr float negative_zero_magnitude = -std::numeric_limits<float>::denorm_min();
static_assert(std::bit_cast<std::uint32_t>(negative_zero_magnitude) == 0x80000001u);

// Four hexadecimal digits fill exactly 16 bits, so the narrowing to std::uint16_t in indoor()
// loses nothing.
constexpr std::size_t max_cell_digits = 4;

[[nodiscard]] constexpr bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// ASCII letters in lower case, everything else as it is.
[[nodiscard]] constexpr char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// None is kept apart from the digit 0, so a loop on the result runs on through zeros and ends at
// the first other character.
[[nodiscard]] constexpr std::optional<std::uint32_t> hex_digit(char c) noexcept {
    if (is_digit(c)) {
        return static_cast<std::uint32_t>(c - '0');
    }
    const char l = lower(c);
    if (l >= 'a' && l <= 'f') {
        return static_cast<std::uint32_t>(l - 'a' + 10);
    }
    return std::nullopt;
}

// Reads the text from the front. Each step returns false (or none) on the first fault,
// which it records in `error`.
class Reader {
public:
    // Keeps a view and not a copy: the characters must outlive the reader. The position only moves
    // forward, so one reader serves one call of coordinates().
    explicit Reader(std::string_view text) noexcept : text_(text) {}

    // Picks the form from the first characters without taking them, then requires that nothing but
    // blanks follows it.
    [[nodiscard]] std::optional<WorldCoordinates> coordinates() noexcept {
        skip_blanks();
        std::optional<WorldCoordinates> read;
        if (word_ahead("indoors")) {
            // Signs, "nan" and "inf" can't begin valid coordinates, but they go to outdoor() so
            // that the fault names them precisely instead of being expected_coordinates.
            read = indoor();
        } else if (is_digit(peek()) || peek() == '+' || peek() == '-' || word_ahead("nan") ||
                   word_ahead("inf")) {
            read = outdoor();
        } else {
            fail(Fault::expected_coordinates);
        }
        if (!read) {
            return std::nullopt;
        }
        skip_blanks();
        // Compared with the size, not with peek() giving NUL, because the text may itself hold a
        // NUL, which counts as trailing text.
        if (at_ != text_.size()) {
            fail(Fault::trailing_text);
            return std::nullopt;
        }
        return read;
    }

    // Meaningful only after coordinates() has returned none; until a step fails it holds its
    // initial value.
    [[nodiscard]] const CoordinatesTextError& error() const noexcept { return error_; }

private:
    std::string_view text_;
    // Offset of the next character to take. It moves only past characters already matched, so it
    // never exceeds the size of the text.
    std::size_t at_ = 0;
    CoordinatesTextError error_{};

    // The character `ahead` places on, NUL past the end (which no step takes for its own).
    [[nodiscard]] char peek(std::size_t ahead = 0) const noexcept {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }

    // Records the current position, so a step has to fail before it moves past the character at
    // fault.
    void fail(Fault fault) noexcept { fail(fault, at_); }
    void fail(Fault fault, std::size_t offset) noexcept { error_ = {offset, fault}; }

    void skip_blanks() noexcept {
        while (peek() == ' ' || peek() == '\t') {
            ++at_;
        }
    }

    // Whether `word` (lower case) comes next, in any case.
    [[nodiscard]] bool word_ahead(std::string_view word) const noexcept {
        // Needs no length check: past the end peek() gives NUL, which matches no letter. The word
        // may run on, so "indoorsy" matches too and fails later at the bracket.
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (lower(peek(i)) != word[i]) {
                return false;
            }
        }
        return true;
    }

    // Takes `c` (lower case), in any case, after any blanks.
    [[nodiscard]] bool take(char c, Fault otherwise) noexcept {
        // Blanks go first so that a fault points at the unexpected character and not at the blank
        // before it.
        skip_blanks();
        if (lower(peek()) != c) {
            fail(otherwise);
            return false;
        }
        ++at_;
        return true;
    }

    // Takes one of two letters (lower case) after any blanks: true for `positive`, false
    // for `negative`.
    [[nodiscard]] std::optional<bool> letter(char positive, char negative,
                                             Fault otherwise) noexcept {
        // The result has two layers: none means a fault was recorded, while a held false is the
        // negative letter. Callers test for presence before they read the direction.
        skip_blanks();
        const char c = lower(peek());
        if (c != positive && c != negative) {
            fail(otherwise);
            return std::nullopt;
        }
        ++at_;
        return c == positive;
    }

    // Indoors [01AD]
    [[nodiscard]] std::optional<WorldCoordinates> indoor() noexcept {
        // coordinates() has already matched the word, so it is stepped over unchecked.
        at_ += std::string_view("indoors").size();
        if (!take('[', Fault::expected_open_bracket)) {
            return std::nullopt;
        }
        skip_blanks();
        const std::size_t start = at_;
        std::uint32_t cell = 0;
        while (const auto digit = hex_digit(peek())) {
            // Tested before the digit is taken, so the fault points at the fifth digit. Leading
            // zeros count: "00001" is too long although its value would fit.
            if (at_ - start == max_cell_digits) {
                fail(Fault::cell_too_long);
                return std::nullopt;
            }
            // Each digit shifts the earlier ones up by four bits: "01AD" goes 0x0, 0x1, 0x1A,
            // 0x1AD.
            cell = cell << 4 | *digit;
            ++at_;
        }
        // No digit was taken, as in "[]" or "[g]"; without this test an empty cell would read as
        // cell 0.
        if (at_ == start) {
            fail(Fault::expected_cell);
            return std::nullopt;
        }
        if (!take(']', Fault::expected_close_bracket)) {
            return std::nullopt;
        }
        return WorldCoordinates{WorldCoordinates::Indoor{static_cast<std::uint16_t>(cell)}};
    }

    // 33.55S, 72.75E, 0.0Z, the height part optional.
    [[nodiscard]] std::optional<WorldCoordinates> outdoor() noexcept {
        const auto north = distance('n', 's', Fault::expected_north_or_south);
        if (!north || !take(',', Fault::expected_comma)) {
            return std::nullopt;
        }
        skip_blanks();
        const auto east = distance('e', 'w', Fault::expected_east_or_west);
        if (!east) {
            return std::nullopt;
        }
        // Blanks are skipped before the end test, so "33.5S, 72.7E  " is complete without a height
        // and z stays 0. Any other text here must start with a comma.
        skip_blanks();
        float z = 0.0f;
        if (at_ != text_.size()) {
            if (!take(',', Fault::expected_comma)) {
                return std::nullopt;
            }
            skip_blanks();
            const auto read_z = height();
            if (!read_z || !take('z', Fault::expected_z)) {
                return std::nullopt;
            }
            z = *read_z;
        }
        return WorldCoordinates{WorldCoordinates::Outdoor{*north, *east, z}};
    }

    // A magnitude and its letter: positive for the first letter, negative for the second.
    [[nodiscard]] std::optional<float> distance(char positive, char negative,
                                                Fault no_letter) noexcept {
        // Tested ahead of number(), which would report a sign only as expected_number.
        if (peek() == '+' || peek() == '-') {
            fail(Fault::signed_magnitude);
            return std::nullopt;
        }
        const auto magnitude = number();
        if (!magnitude) {
            return std::nullopt;
        }
        const auto is_positive = letter(positive, negative, no_letter);
        if (!is_positive) {
            return std::nullopt;
        }
        if (*is_positive) {
            return *magnitude;
        }
        // Plain negation would turn "0.0S" into -0.0, which compares equal to zero and so loses
        // the S.
        return *magnitude == 0.0f ? negative_zero_magnitude : -*magnitude;
    }

    // An optional minus sign and a number of at most one decimal.
    [[nodiscard]] std::optional<float> height() noexcept {
        // Only a minus is taken. A plus, or a blank after the minus, reaches number() and fails
        // there as expected_number.
        const bool negative = peek() == '-';
        if (negative) {
            ++at_;
        }
        const std::size_t start = at_;
        const auto magnitude = number();
        if (!magnitude) {
            return std::nullopt;
        }
        // number() leaves the position just past its last digit, so this slice is the number
        // without its sign.
        const std::string_view digits = text_.substr(start, at_ - start);
        const std::size_t point = digits.find('.');
        // The count includes the point itself: "12.3" gives 4 - 2 = 2 and passes, "12.34" gives 5
        // - 2 = 3 and fails, with the offset at the 4, the first digit too many.
        if (point != std::string_view::npos && digits.size() - point > 2) {
            fail(Fault::height_decimals, start + point + 2);
            return std::nullopt;
        }
        return negative ? -*magnitude : *magnitude;
    }

    // Digits with at most one point, which has a digit on either side.
    [[nodiscard]] std::optional<float> number() noexcept {
        const std::size_t start = at_;
        // Tested before the digit check, which would otherwise report these words as
        // expected_number.
        if (word_ahead("nan") || word_ahead("inf")) {
            fail(Fault::not_finite);
            return std::nullopt;
        }
        if (!is_digit(peek())) {
            fail(Fault::expected_number);
            return std::nullopt;
        }
        // Must come before skip_digits(), which would take the 0 and leave the x to be reported as
        // a wrong letter.
        if (peek() == '0' && lower(peek(1)) == 'x') {
            fail(Fault::hexadecimal_number);
            return std::nullopt;
        }
        skip_digits();
        if (peek() == '.') {
            ++at_;
            if (!is_digit(peek())) {
                fail(Fault::expected_digit_after_point);
                return std::nullopt;
            }
            skip_digits();
            if (peek() == '.') {
                fail(Fault::second_decimal_point);
                return std::nullopt;
            }
        }
        // E is also the letter for east, so the character after it decides: "72.7E," ends the
        // number before the E, while "72E5" and "72E+5" are exponents.
        if (lower(peek()) == 'e' && (is_digit(peek(1)) || peek(1) == '+' || peek(1) == '-')) {
            fail(Fault::exponent);
            return std::nullopt;
        }
        // Only digits with at most one inner point get here, so a failed conversion is reported as
        // out of range, at the start of the number since the position is already past it.
        const auto value = text::detail::read_decimal(text_.substr(start, at_ - start));
        if (!value) {
            fail(Fault::out_of_range, start);
        }
        return value;
    }

    void skip_digits() noexcept {
        while (is_digit(peek())) {
            ++at_;
        }
    }
};

}  // namespace

// The views refer to string literals, so they stay valid after the error object is gone.
std::string_view CoordinatesTextError::message() const noexcept {
    switch (fault) {
        case Fault::expected_coordinates:
            return "expected \"Indoors [cell]\" or a distance north or south";
        case Fault::expected_number:
            return "expected a number";
        case Fault::signed_magnitude:
            return "north and east take no sign: N or S and E or W give the direction";
        case Fault::expected_digit_after_point:
            return "expected a digit after the decimal point";
        case Fault::second_decimal_point:
            return "a number has at most one decimal point";
        case Fault::exponent:
            return "numbers are written out, without an exponent";
        case Fault::hexadecimal_number:
            return "numbers are decimal, not hexadecimal";
        case Fault::not_finite:
            return "NaN and infinity are not coordinates";
        case Fault::out_of_range:
            return "the number is too large for a float";
        case Fault::height_decimals:
            return "the height has at most one decimal";
        case Fault::expected_north_or_south:
            return "expected N or S";
        case Fault::expected_east_or_west:
            return "expected E or W";
        case Fault::expected_z:
            return "expected Z after the height";
        case Fault::expected_comma:
            return "expected a comma";
        case Fault::expected_open_bracket:
            return "expected [ after Indoors";
        case Fault::expected_cell:
            return "expected the cell in hexadecimal digits";
        case Fault::cell_too_long:
            return "a cell has at most four hexadecimal digits";
        case Fault::expected_close_bracket:
            return "expected ] after the cell";
        case Fault::trailing_text:
            return "unexpected text after the coordinates";
        // Reader records neither this fault nor the next: it accepts both forms and checks no
        // bounds of the world.
        case Fault::indoor_coordinates:
            return "expected outdoor coordinates, not an indoor cell";
        case Fault::off_the_world:
            return "the coordinates lie off the world";
    }
    // Reached only when `fault` holds a value that matches no case above.
    return "unknown fault";
}

std::optional<WorldCoordinates> parse_world_coordinates(std::string_view text) noexcept {
    return Reader(text).coordinates();
}

// Writes `error` only on failure; after a success it still holds whatever the caller had in it.
std::optional<WorldCoordinates> parse_world_coordinates(std::string_view text,
                                                        CoordinatesTextError& error) noexcept {
    Reader reader(text);
    auto read = reader.coordinates();
    if (!read) {
        error = reader.error();
    }
    return read;
}

}  // namespace brindlecot::position
