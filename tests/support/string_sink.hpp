// SPDX-License-Identifier: MIT
#pragma once
// A runner sink that keeps what is written to it, for reading a report in process.

#include <brindlecot_runner/runner.hpp>

#include <string>
#include <string_view>

namespace brindlecot::test_support {

class StringSink final : public runner::Sink {
public:
    void write(std::string_view text) override { text_ += text; }
    [[nodiscard]] const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};

}  // namespace brindlecot::test_support
