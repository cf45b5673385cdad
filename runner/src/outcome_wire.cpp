// SPDX-License-Identifier: MIT
#include "outcome_wire.hpp"

#include <cstdint>

namespace brindlecot::runner {
namespace {

// Writes eight bytes, lowest first, whatever the byte order of the machine: 258 becomes 02 01 and
// six zero bytes.
void put_number(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
    }
}

// Consumes a view from the front without owning the bytes. A failed text() may already have
// consumed its length, so callers must stop at the first false.
class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool number(std::uint64_t& value) {
        if (data_.size() < 8) {
            return false;
        }
        value = 0;
        for (int i = 7; i >= 0; --i) {
            // Without the cast, a byte from 0x80 up could sign-extend and overwrite the higher
            // bits.
            value = (value << 8) | static_cast<unsigned char>(data_[static_cast<std::size_t>(i)]);
        }
        data_.remove_prefix(8);
        return true;
    }

    bool text(std::string& value) {
        std::uint64_t size = 0;
        // Comparing the length with what is left, before copying, stops a corrupt length from
        // causing a huge allocation.
        if (!number(size) || data_.size() < size) {
            return false;
        }
        value.assign(data_.substr(0, size));
        data_.remove_prefix(size);
        return true;
    }

    bool byte(unsigned char& value) {
        if (data_.empty()) {
            return false;
        }
        value = static_cast<unsigned char>(data_.front());
        data_.remove_prefix(1);
        return true;
    }

    [[nodiscard]] bool at_end() const noexcept { return data_.empty(); }

private:
    std::string_view data_;
};

}  // namespace

// The field order must match decode(). The captured output is not included.
std::string encode(const Outcome& outcome) {
    std::string out;
    out += static_cast<char>(outcome.verdict);
    put_number(out, outcome.line);
    put_number(out, static_cast<std::uint64_t>(outcome.duration.count()));
    put_number(out, outcome.file.size());
    out += outcome.file;
    put_number(out, outcome.message.size());
    out += outcome.message;
    return out;
}

std::optional<Outcome> decode(std::string_view data) {
    Reader reader(data);
    Outcome outcome;
    unsigned char verdict = 0;
    std::uint64_t line = 0;
    std::uint64_t duration = 0;
    // The || chain reads in wire order and stops at the first failure. The range check keeps the
    // cast to Verdict valid, and at_end() refuses trailing bytes.
    if (!reader.byte(verdict) || verdict > static_cast<unsigned char>(Verdict::ignored) ||
        !reader.number(line) || !reader.number(duration) || !reader.text(outcome.file) ||
        !reader.text(outcome.message) || !reader.at_end()) {
        return std::nullopt;
    }
    outcome.verdict = static_cast<Verdict>(verdict);
    outcome.line = static_cast<std::uint32_t>(line);
    outcome.duration = std::chrono::microseconds{static_cast<std::int64_t>(duration)};
    return outcome;
}

}  // namespace brindlecot::runner
