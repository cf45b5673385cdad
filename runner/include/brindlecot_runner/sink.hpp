// SPDX-License-Identifier: MIT
#pragma once
// Where report text goes.

#include <string_view>

namespace brindlecot::runner {

// Takes whole texts. Writes may come from several threads, but never at once.
class Sink {
public:
    Sink() = default;
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    virtual ~Sink() = default;
    virtual void write(std::string_view text) = 0;
};

}  // namespace brindlecot::runner
