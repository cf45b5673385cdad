// SPDX-License-Identifier: MIT
#include "handle_sink.hpp"

#include <algorithm>
#include <cstdint>

#include <windows.h>

namespace brindlecot::runner {

// Writes in chunks until the text is used up; the sink remembers the first failure and makes no
// further calls.
bool write_all(void* handle, std::string_view text) noexcept {
    while (!text.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 30U));
        DWORD written = 0;
        // Zero bytes written counts as failure, since the loop would otherwise never end.
        if (WriteFile(handle, text.data(), chunk, &written, nullptr) == 0 || written == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

void HandleSink::write(std::string_view text) {
    if (!broken_) {
        broken_ = !write_all(handle_, text);
    }
}

}  // namespace brindlecot::runner
