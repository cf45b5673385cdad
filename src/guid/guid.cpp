// SPDX-License-Identifier: MIT
#include <brindlecot/guid.hpp>

#include "text/stream_text.hpp"

namespace brindlecot::guid {

std::ostream& write_hex_text(std::ostream& os, std::uint32_t value) {
    os.width(0);  // consumed like any inserter's, never applied
    text::StreamSink sink{os};
    text::write_hex(sink, value);
    return os;
}

std::ostream& operator<<(std::ostream& os, Guid guid) {
    return text::write_to_stream(os, guid);
}

}  // namespace brindlecot::guid
