#include <brindlecot/guid.hpp>

#include <ostream>

namespace brindlecot::guid {

std::ostream& write_hex_text(std::ostream& os, std::uint32_t value) {
    os.width(0);  // consumed like any inserter's, never applied
    const auto text = hex_text(value);
    return os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& operator<<(std::ostream& os, Guid guid) {
    return write_hex_text(os, guid.value);
}

}  // namespace brindlecot::guid
