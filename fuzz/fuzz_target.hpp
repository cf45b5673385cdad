// SPDX-License-Identifier: MIT
#pragma once
// What every fuzz target shares: the entry libFuzzer and the corpus replay call, a
// reader that turns the input bytes into values, and the way a broken property ends
// the run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Checks one input; returns 0, and aborts when a property does not hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace brindlecot::fuzz {

// Reads values from the front of the input. Past its end every byte reads as zero, so
// any input, however short, decodes to something.
class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) noexcept : data_(data), size_(size) {}

    template <class T>
    requires std::is_trivially_copyable_v<T>
    [[nodiscard]] T take() noexcept {
        unsigned char bytes[sizeof(T)]{};
        const std::size_t count = std::min(sizeof(T), size_);
        if (count > 0) {
            std::memcpy(bytes, data_, count);
        }
        data_ += count;
        size_ -= count;
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

    // The bytes not read yet.
    [[nodiscard]] std::string_view rest() const noexcept {
        return {reinterpret_cast<const char*>(data_), size_};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Ends the run: a property does not hold for this input.
[[noreturn]] inline void property_broken(const std::string& what) {
    std::fprintf(stderr, "property broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace brindlecot::fuzz
