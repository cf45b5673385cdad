// SPDX-License-Identifier: MIT
#pragma once
// Number text for the library's own strings.

#include <brindlecot/text.hpp>

#include <cstddef>
#include <string>

namespace brindlecot::text {

// Appends the text of FixedFloat{value, decimals}, its counted zeros included.
inline void append_fixed(std::string& out, float value, std::size_t decimals) {
    StringSink sink{out};
    detail::write_fixed(sink, value, decimals);
}

}  // namespace brindlecot::text
