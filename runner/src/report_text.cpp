// SPDX-License-Identifier: MIT
#include "report_text.hpp"

#include <brindlecot_runner/hex_digits.hpp>

#include <cstdint>

namespace brindlecot::runner {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` and the code
// point it encodes, or a length of 0 when the first byte starts none.
struct Sequence {
    std::size_t length = 0;
    char32_t code_point = 0;
};

// `text` must not be empty, since its first byte is read at once. The lead byte gives the length,
// the top bits of the code point and the smallest value that needs this length; each later byte
// adds six bits. E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC, with length 3.
Sequence leading_sequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {1, lead};
    }
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    // C0 and C1 are left out because they could only start two-byte forms of code points below
    // 0x80; 80 to BF only continue a sequence. Leads above F4 would pass 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return {};
    }
    // Has to come before the loop, which reads up to `length` bytes: a sequence cut off by the end
    // of the text counts as broken.
    if (text.size() < length) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return {};
        }
        code_point = (code_point << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    // The bit patterns alone let through values that UTF-8 forbids. E0 80 AF decodes to 0x2F,
    // which is below 0x800 and so too long a form; F4 90 80 80 decodes to 0x110000.
    if (code_point < smallest || surrogate || code_point > 0x10FFFF) {
        return {};
    }
    return {length, code_point};
}

// Calls `each(sequence, code_point)` for every well-formed sequence and
// `broken(byte)` for every byte that starts none.
template <class Each, class Broken>
void for_each_code_point(std::string_view text, Each each, Broken broken) {
    // Each pass removes at least one byte, so the loop ends. After a broken start only that one
    // byte is dropped, and decoding resumes at the next: E2 82 41 gives broken E2, broken 82, then
    // the letter A.
    while (!text.empty()) {
        const Sequence s = leading_sequence(text);
        if (s.length == 0) {
            broken(static_cast<unsigned char>(text.front()));
            text.remove_prefix(1);
        } else {
            each(text.substr(0, s.length), s.code_point);
            text.remove_prefix(s.length);
        }
    }
}

}  // namespace

void append_json_string_body(std::string& out, std::string_view text) {
    for_each_code_point(
        text,
        [&out](std::string_view sequence, char32_t c) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        append_hex(out, static_cast<std::uint32_t>(c), 2);
                    } else {
                        out += sequence;
                    }
            }
        },
        [&out](unsigned char byte) {
            out += '\\';  // the JSON escape of the backslash that starts \xNN
            append_byte_escape(out, byte);
        });
}

void append_xml_escaped(std::string& out, std::string_view text, XmlPlace place) {
    for_each_code_point(
        text,
        [&out, place](std::string_view sequence, char32_t c) {
            // These three are the only characters below 0x20 that XML 1.0 allows, so the control
            // character branch further down must leave them alone. In content a tab or line feed
            // reaches the last branch and stays raw.
            const bool line_or_tab = c == '\n' || c == '\r' || c == '\t';
            if (c == '&') {
                out += "&amp;";
            } else if (c == '<') {
                out += "&lt;";
            } else if (c == '>') {
                out += "&gt;";
            } else if (c == '"') {
                out += "&quot;";
            } else if (c == '\'') {
                out += "&apos;";
            } else if (c == '\r' || (line_or_tab && place == XmlPlace::attribute)) {
                // A reader turns a raw carriage return into a line feed, and a raw tab or
                // line break in an attribute into a space.
                out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ';';
            } else if ((c < 0x20 && !line_or_tab) || c == 0xFFFE || c == 0xFFFF) {
                // The escape works on bytes, not code points: U+FFFE is stored as EF BF BE and so
                // becomes three escapes.
                for (const char byte : sequence) {  // no character XML 1.0 allows
                    append_byte_escape(out, static_cast<unsigned char>(byte));
                }
            } else {
                out += sequence;
            }
        },
        [&out](unsigned char byte) { append_byte_escape(out, byte); });
}

std::string decimal_seconds(std::chrono::microseconds duration) {
    // A negative duration is written as zero, so the remainder below is never negative.
    const std::int64_t micros = duration.count() < 0 ? 0 : duration.count();
    std::string text = std::to_string(micros / 1'000'000);
    if (const std::int64_t fraction = micros % 1'000'000; fraction != 0) {
        // Adding a million makes seven digits, and dropping the leading 1 keeps the zeros in
        // front: 13 becomes 1000013, then 000013.
        std::string digits = std::to_string(fraction + 1'000'000).substr(1);
        // The fraction is not zero, so a digit other than 0 is found: 500000 is cut to 5.
        digits.erase(digits.find_last_not_of('0') + 1);
        text += '.';
        text += digits;
    }
    return text;
}

std::string seconds_with_three_decimals(std::chrono::microseconds duration) {
    const std::int64_t micros = duration.count() < 0 ? 0 : duration.count();
    // Rounding comes before the split into seconds and milliseconds, so that it can carry: 999500
    // microseconds become 1000 milliseconds and read 1.000, while 1499 microseconds read 0.001.
    const std::int64_t millis = (micros + 500) / 1000;  // to the nearest, halves up
    return std::to_string(millis / 1000) + '.' + std::to_string(millis % 1000 + 1000).substr(1);
}

}  // namespace brindlecot::runner
