// SPDX-License-Identifier: MIT
#pragma once
// Texts as the machine-read report formats must carry them, and durations as decimals.
// Bytes that a format cannot carry (broken UTF-8, and in XML most control characters)
// appear as the four characters \xNN, so that nothing is silently lost.

#include <chrono>
#include <string>
#include <string_view>

namespace brindlecot::runner {

// Appends `text` as the inside of a JSON string.
void append_json_string_body(std::string& out, std::string_view text);

// Appends `text` as XML character data. Carriage returns are written as character
// references, which survive line-end normalisation; in an attribute value, tabs and line
// feeds too, which survive attribute normalisation.
enum class XmlPlace { content, attribute };
void append_xml_escaped(std::string& out, std::string_view text, XmlPlace place);

// Seconds with up to six decimals and no trailing zeros: "0.5", "12", "0.000013".
[[nodiscard]] std::string decimal_seconds(std::chrono::microseconds duration);

// Seconds with exactly three decimals, to the nearest millisecond: "0.000", "12.500", as
// the JUnit schema's times allow.
[[nodiscard]] std::string seconds_with_three_decimals(std::chrono::microseconds duration);

}  // namespace brindlecot::runner
