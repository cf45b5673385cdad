// SPDX-License-Identifier: MIT
#pragma once
// A small generator of 32-bit patterns (xorshift32) whose sequence is fixed by its
// arithmetic alone: the same on every platform and standard library, and under any
// float flags, since it does no float arithmetic.

#include <cstdint>

namespace brindlecot::test_support {

struct Xorshift32 {
    std::uint32_t state = 0x9E3779B9u;

    std::uint32_t next() noexcept {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

}  // namespace brindlecot::test_support
