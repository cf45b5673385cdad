// SPDX-License-Identifier: MIT
#pragma once
// Number text for check messages, written here rather than borrowed from the code under
// test: a check that printed its numbers with the library's own text would report a
// fault in that text in the very words of the fault.

#include <cstddef>
#include <string>

namespace brindlecot::runner {

// Appends the shortest decimal text that reads back to `value` ("1.5", "-2", "1e+10"):
// NaN as "NaN" whatever its sign, the infinities as "inf" and "-inf".
void append_shortest(std::string& out, float value);

// Appends `value` with exactly `decimals` places, the exact value of the float rounded
// to that many places, halves to even ("0.2" for 0.25f, "72.8" for 72.75f); NaN as
// "NaN", the infinities as "inf" and "-inf".
void append_fixed(std::string& out, float value, std::size_t decimals);

}  // namespace brindlecot::runner
