// SPDX-License-Identifier: MIT
#pragma once
// operator<< of every value type: its text (brindlecot/text.hpp) written unformatted.

#include <brindlecot/text.hpp>

#include <ostream>
#include <string_view>

namespace brindlecot::text {

struct StreamSink {
    std::ostream& os;
    void write(std::string_view text) {
        os.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
};

// The stream's width is consumed like any inserter's, never applied; its fill,
// precision, flags and locale play no part in the text.
template <class T>
std::ostream& write_to_stream(std::ostream& os, const T& value) {
    os.width(0);
    StreamSink sink{os};
    write_text(sink, value);
    return os;
}

}  // namespace brindlecot::text
