// SPDX-License-Identifier: MIT
#pragma once
// Writing whole texts to file descriptors (POSIX).

#include <brindlecot_runner/sink.hpp>

#include <string_view>

namespace brindlecot::runner {

// Writes all of `text`, going on after interruptions and short writes. False when the
// descriptor refuses it (a closed pipe, a full disk).
bool write_all(int fd, std::string_view text) noexcept;

// A sink on a file descriptor. Once a write fails, later text is dropped: a reader
// that went away ends the report, not the run.
class FdSink final : public Sink {
public:
    explicit FdSink(int fd) noexcept : fd_(fd) {}
    void write(std::string_view text) override;

private:
    int fd_;
    bool broken_ = false;
};

}  // namespace brindlecot::runner
