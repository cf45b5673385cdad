// SPDX-License-Identifier: MIT
#pragma once
// Strict readers for the machine formats of the report, written apart from the runner's
// writers: a JSON line must be one flat object, a JUnit report well-formed XML 1.0.
// Both throw runner::Failure on anything else.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::runner::tests {

// A flat JSON object: each member's value as decoded text (strings) or as written
// (numbers, true, false, null).
struct JsonObject {
    std::map<std::string, std::string> strings;
    std::map<std::string, std::string> others;

    [[nodiscard]] const std::string& string(const std::string& key) const;
    [[nodiscard]] const std::string& other(const std::string& key) const;
};

[[nodiscard]] JsonObject read_json_object(std::string_view line);

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;  // decoded and normalised
    std::vector<XmlElement> children;
    std::string text;  // the decoded character data directly inside

    [[nodiscard]] const std::string& attribute(const std::string& key) const;
    [[nodiscard]] std::vector<const XmlElement*> children_named(std::string_view child_name) const;
};

// The root element of a document with an optional XML declaration.
[[nodiscard]] XmlElement read_xml_document(std::string_view document);

}  // namespace brindlecot::runner::tests
