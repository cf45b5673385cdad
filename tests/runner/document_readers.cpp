// SPDX-License-Identifier: MIT
#include "document_readers.hpp"

#include <brindlecot_runner/check.hpp>

#include <cstdint>

namespace brindlecot::runner::tests {
namespace {

// Ends a read by throwing a Failure, so the readers here need no error results: they take text off
// the front of a string_view and call this as soon as it is not what they accept. The message
// quotes at most 40 characters of what was left, which shows where reading stopped. The file and
// line are those of this throw, not of the caller, so the wording has to tell the cases apart.
[[noreturn]] void reject(std::string_view what, std::string_view rest) {
    throw Failure(std::string(what) + " at: " + std::string(rest.substr(0, 40)), __FILE__,
                  __LINE__);
}

// The first byte shows the length of the sequence, and each later byte carries six bits below the
// marker 10. For example, 0x20AC takes the three-byte branch and becomes E2 82 AC: 0x20AC >> 12 is
// 2, the middle six bits are 0x02 and the last six 0x2C.
void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Takes one UTF-8 character off the front of `in`, appending it to `out`; rejects
// broken sequences and, when `xml`, the characters XML 1.0 does not allow.
void take_character(std::string_view& in, std::string& out, bool xml) {
    // `in` must not be empty; both callers test that first. The cast matters because plain char
    // may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto lead = static_cast<unsigned char>(in.front());
    // Zero marks a byte that cannot begin a character: 80 to BF are continuation bytes, C0 and C1
    // would begin overlong forms, and anything above F4 would exceed U+10FFFF.
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // The length is compared with what is left before the loop reads the following bytes.
    if (length == 0 || in.size() < length) {
        reject("broken UTF-8", in);
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
            reject("broken UTF-8", in);
        }
    }
    const bool control = lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r';
    // The two byte sequences are U+FFFE and U+FFFF. JSON text passes xml as false and skips these
    // tests; json_string refuses control characters itself.
    if ((xml && control) || (xml && in.substr(0, 3) == "\xEF\xBF\xBE") ||
        (xml && in.substr(0, 3) == "\xEF\xBF\xBF")) {
        reject("character XML does not allow", in);
    }
    out += in.substr(0, length);
    in.remove_prefix(length);
}

// Reads decimal as well as hexadecimal, depending on base; letters count as digits in base 16
// alone. With at most six digits the result is no more than 0xFFFFFF, so the 32-bit value cannot
// overflow. "41" gives 4 * 16 + 1 = 65 in base 16.
std::uint32_t hex_value(std::string_view digits, int base) {
    if (digits.empty() || digits.size() > 6) {
        reject("bad number", digits);
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = c >= '0' && c <= '9'                 ? c - '0'
                          : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                               : -1;
        if (digit < 0) {
            reject("bad digit", digits);
        }
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Takes a fixed text off the front or rejects; on success `in` begins right after it.
void expect(std::string_view& in, std::string_view text) {
    if (!in.starts_with(text)) {
        reject("expected '" + std::string(text) + "'", in);
    }
    in.remove_prefix(text.size());
}

void skip_space(std::string_view& in) {
    while (!in.empty() &&
           (in.front() == ' ' || in.front() == '\n' || in.front() == '\t' || in.front() == '\r')) {
        in.remove_prefix(1);
    }
}

// --- JSON ----------------------------------------------------------------------

std::string json_string(std::string_view& in) {
    // The caller's view must stand at the opening quote. It is left just past the closing one.
    expect(in, "\"");
    std::string out;
    for (;;) {
        if (in.empty()) {
            reject("unterminated string", in);
        }
        const char c = in.front();
        if (c == '"') {
            in.remove_prefix(1);
            return out;
        }
        // JSON wants these characters escaped, and take_character lets them through when xml is
        // false, so the test has to come first.
        if (static_cast<unsigned char>(c) < 0x20) {
            reject("raw control character in a string", in);
        }
        if (c != '\\') {
            take_character(in, out, false);
            continue;
        }
        if (in.size() < 2) {
            reject("bad escape", in);
        }
        const char e = in[1];
        in.remove_prefix(2);
        // The two strings are read in parallel and must keep the same order: 'n' is at index 5 of
        // the first, and index 5 of the second is a newline.
        const std::string_view simple = "\"\\/bfnrt";
        const std::string_view meaning = "\"\\/\b\f\n\r\t";
        if (const auto at = simple.find(e); at != std::string_view::npos) {
            out += meaning[at];
        } else if (e == 'u' && in.size() >= 4) {
            std::uint32_t unit = hex_value(in.substr(0, 4), 16);
            in.remove_prefix(4);
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                expect(in, "\\u");
                const std::uint32_t low = hex_value(in.substr(0, 4), 16);
                in.remove_prefix(4);
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, unit);
        } else {
            reject("bad escape", in);
        }
    }
}

std::string json_scalar(std::string_view& in) {
    // What follows the word is not looked at here; read_json_object then insists on a comma or the
    // closing brace.
    for (const std::string_view word : {"true", "false", "null"}) {
        if (in.starts_with(word)) {
            in.remove_prefix(word.size());
            return std::string(word);
        }
    }
    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    std::size_t n = 0;
    // Moves n over a run of digits and returns its length, so that zero tells the callers a
    // required digit is missing.
    const auto digits = [&] {
        const std::size_t from = n;
        while (n < in.size() && in[n] >= '0' && in[n] <= '9') {
            ++n;
        }
        return n - from;
    };
    if (n < in.size() && in[n] == '-') {
        ++n;
    }
    const std::size_t whole_at = n;
    const std::size_t whole = digits();
    // Refuses an empty whole part, as in "-" or ".5", and a leading zero, as in "01", while "0"
    // alone passes. Nested objects and arrays end here as well, since they do not start with a
    // digit.
    if (whole == 0 || (whole > 1 && in[whole_at] == '0')) {
        reject("bad value", in);
    }
    if (n < in.size() && in[n] == '.') {
        ++n;
        if (digits() == 0) {
            reject("bad fraction", in);
        }
    }
    if (n < in.size() && (in[n] == 'e' || in[n] == 'E')) {
        ++n;
        if (n < in.size() && (in[n] == '+' || in[n] == '-')) {
            ++n;
        }
        if (digits() == 0) {
            reject("bad exponent", in);
        }
    }
    // The number keeps its spelling and is not converted, so "1.50" stays different from "1.5".
    std::string number(in.substr(0, n));
    in.remove_prefix(n);
    return number;
}

// --- XML -----------------------------------------------------------------------

bool name_character(char c) {
    // Names are limited to these ASCII characters, and the first one follows the same rule as the
    // rest.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

std::string xml_name(std::string_view& in) {
    std::size_t n = 0;
    while (n < in.size() && name_character(in[n])) {
        ++n;
    }
    if (n == 0) {
        reject("expected a name", in);
    }
    std::string name(in.substr(0, n));
    in.remove_prefix(n);
    return name;
}

void xml_reference(std::string_view& in, std::string& out) {
    // The view stands at '&', which is why the body starts at 1. In "&#65;" the end is 4, the body
    // "#65", and the result 'A'.
    const std::size_t end = in.find(';');
    if (end == std::string_view::npos) {
        reject("unterminated reference", in);
    }
    const std::string_view body = in.substr(1, end - 1);
    static const std::map<std::string_view, char> named{
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    if (const auto it = named.find(body); it != named.end()) {
        out += it->second;
    } else if (body.starts_with("#x")) {
        append_utf8(out, hex_value(body.substr(2), 16));
    } else if (body.starts_with("#")) {
        append_utf8(out, hex_value(body.substr(1), 10));
    } else {
        reject("unknown entity", in);
    }
    in.remove_prefix(end + 1);
}

// Character data up to the next '<' (or the closing quote of an attribute).
std::string xml_text(std::string_view& in, char stop, bool attribute) {
    std::string out;
    // Leaves the stop character in place, and also returns when the input runs out; the caller
    // notices both through what it expects next.
    while (!in.empty() && in.front() != stop) {
        if (in.front() == '&') {
            xml_reference(in, out);
        } else if (in.front() == '<') {
            reject("raw '<'", in);
        } else if (attribute && (in.front() == '\n' || in.front() == '\t' || in.front() == '\r')) {
            out += ' ';  // attribute value normalisation
            in.remove_prefix(1);
        } else {
            take_character(in, out, true);
        }
    }
    return out;
}

// Reads one element with everything inside it, calling itself for each child, so the depth of the
// calls follows the nesting of the document.
XmlElement xml_element(std::string_view& in) {
    XmlElement element;
    expect(in, "<");
    element.name = xml_name(in);
    for (;;) {
        skip_space(in);
        if (in.starts_with("/>")) {
            in.remove_prefix(2);
            return element;
        }
        if (in.starts_with(">")) {
            in.remove_prefix(1);
            break;
        }
        std::string key = xml_name(in);
        // Attributes must be written with double quotes and no space around the equals sign.
        expect(in, "=\"");
        std::string value = xml_text(in, '"', true);
        expect(in, "\"");
        // emplace leaves an existing entry alone and reports false, which is how a repeated
        // attribute is found.
        if (!element.attributes.emplace(std::move(key), std::move(value)).second) {
            reject("attribute twice", in);
        }
    }
    for (;;) {
        // Text around children is joined: "<a>x<b/>y</a>" gives the text "xy" and one child.
        element.text += xml_text(in, '<', false);
        // Tested before the recursive call, which would otherwise take the closing tag for a child
        // and fail on its '/'.
        if (in.starts_with("</")) {
            in.remove_prefix(2);
            // This matches a prefix, and the '>' expected below completes the comparison: "</ab>"
            // does not close "a".
            expect(in, element.name);
            skip_space(in);
            expect(in, ">");
            return element;
        }
        // Input that ends early fails in this call for want of '<'. Comments and CDATA sections
        // fail there too, since '!' cannot start a name.
        element.children.push_back(xml_element(in));
    }
}

}  // namespace

// Rejects a missing member, so a caller gets a failure and not an empty value. A member that
// exists but is not a string counts as missing here.
const std::string& JsonObject::string(const std::string& key) const {
    const auto it = strings.find(key);
    if (it == strings.end()) {
        reject("no string member " + key, "");
    }
    return it->second;
}

// The counterpart of string() for numbers, true, false and null, returned as they were written.
const std::string& JsonObject::other(const std::string& key) const {
    const auto it = others.find(key);
    if (it == others.end()) {
        reject("no member " + key, "");
    }
    return it->second;
}

// Reads a flat object that must fill the whole view: nothing may stand before the opening brace or
// after the closing one, not even a space.
JsonObject read_json_object(std::string_view line) {
    JsonObject object;
    expect(line, "{");
    skip_space(line);
    bool first = true;
    while (!line.starts_with("}")) {
        // From the second member on a comma is required. A trailing one is refused, because
        // json_string then finds the brace where it needs a quote.
        if (!first) {
            expect(line, ",");
            skip_space(line);
        }
        first = false;
        std::string key = json_string(line);
        skip_space(line);
        expect(line, ":");
        skip_space(line);
        // The first character of the value decides which map it goes into, so the string "1" and
        // the number 1 stay distinct.
        const bool inserted = line.starts_with("\"")
                                  ? object.strings.emplace(key, json_string(line)).second
                                  : object.others.emplace(key, json_scalar(line)).second;
        // emplace notices a repeated key within one map. The second test finds one split across
        // both, as in {"a":"x","a":1}: the key must be in exactly one of them.
        if (!inserted || object.strings.contains(key) == object.others.contains(key)) {
            reject("member twice: " + key, line);
        }
        skip_space(line);
    }
    expect(line, "}");
    if (!line.empty()) {
        reject("text after the object", line);
    }
    return object;
}

// The message names the element as well as the key, since many elements may carry the same
// attribute.
const std::string& XmlElement::attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    if (it == attributes.end()) {
        reject("no attribute " + key + " on " + name, "");
    }
    return it->second;
}

// Looks at direct children, in document order. The pointers refer into this element and hold while
// it lives and its children are not changed.
std::vector<const XmlElement*> XmlElement::children_named(std::string_view child_name) const {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : children) {
        if (child.name == child_name) {
            found.push_back(&child);
        }
    }
    return found;
}

XmlElement read_xml_document(std::string_view document) {
    // The declaration is optional and skipped unread up to its "?>", so the encoding it may name
    // has no effect.
    if (document.starts_with("<?xml")) {
        const std::size_t end = document.find("?>");
        if (end == std::string_view::npos) {
            reject("unterminated declaration", document);
        }
        document.remove_prefix(end + 2);
    }
    skip_space(document);
    XmlElement root = xml_element(document);
    skip_space(document);
    // One root element is allowed, with nothing but whitespace around it.
    if (!document.empty()) {
        reject("text after the root element", document);
    }
    return root;
}

}  // namespace brindlecot::runner::tests
