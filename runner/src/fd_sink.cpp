// SPDX-License-Identifier: MIT
#include "fd_sink.hpp"

#include <unistd.h>
#include <cerrno>

namespace brindlecot::runner {

// Writes in a loop that drops what each call took; the sink remembers the first failure and makes
// no further calls.
bool write_all(int fd, std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            // The interrupted call wrote nothing, so the same text is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void FdSink::write(std::string_view text) {
    if (!broken_) {
        broken_ = !write_all(fd_, text);
    }
}

}  // namespace brindlecot::runner
