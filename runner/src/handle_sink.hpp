// SPDX-License-Identifier: MIT
#pragma once
// Writing whole texts to Windows handles: files, pipes and consoles.

#include <brindlecot_runner/sink.hpp>

#include <string_view>

namespace brindlecot::runner {

// Writes all of `text` to `handle` (a HANDLE), going on after short writes. False when
// the handle refuses it: a pipe whose reader went away (ERROR_BROKEN_PIPE,
// ERROR_NO_DATA), a full disk.
bool write_all(void* handle, std::string_view text) noexcept;

// A sink on a handle. Once a write fails, later text is dropped: a reader that went
// away ends the report, not the run.
class HandleSink final : public Sink {
public:
    explicit HandleSink(void* handle) noexcept : handle_(handle) {}
    void write(std::string_view text) override;

private:
    void* handle_;
    bool broken_ = false;
};

}  // namespace brindlecot::runner
