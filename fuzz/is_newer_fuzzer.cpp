// SPDX-License-Identifier: MIT
// sequence::is_newer for both widths against the wrapping difference taken in 64-bit
// arithmetic: a is newer than b when (a - b) mod 2^N lies strictly between 0 and
// 2^(N-1). So a number is never newer than itself, never both ways, and of two
// different numbers exactly one is newer unless they are half the range apart.

#include "fuzz_target.hpp"

#include <brindlecot/sequence.hpp>

#include <string>

namespace {

using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;

template <class T>
void check_pair(T a, T b) {
    constexpr int bits = sizeof(T) * 8;
    constexpr std::int64_t range = std::int64_t{1} << bits;
    const std::int64_t difference = ((std::int64_t{a} - std::int64_t{b}) % range + range) % range;
    const bool newer = difference > 0 && difference < range / 2;
    const std::string pair =
        std::to_string(bits) + " bits, a " + std::to_string(a) + ", b " + std::to_string(b);
    if (brindlecot::sequence::is_newer(a, b) != newer) {
        property_broken("is_newer(a, b) disagrees with the wrapping difference: " + pair);
    }
    if (brindlecot::sequence::is_newer(a, a)) {
        property_broken("a number is newer than itself: " + pair);
    }
    const bool either =
        brindlecot::sequence::is_newer(a, b) || brindlecot::sequence::is_newer(b, a);
    const bool both = brindlecot::sequence::is_newer(a, b) && brindlecot::sequence::is_newer(b, a);
    if (both || either != (difference != 0 && difference != range / 2)) {
        property_broken("is_newer both ways or neither way: " + pair);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    const auto a16 = input.take<std::uint16_t>();
    const auto b16 = input.take<std::uint16_t>();
    const auto a32 = input.take<std::uint32_t>();
    const auto b32 = input.take<std::uint32_t>();
    check_pair(a16, b16);
    check_pair(a32, b32);
    return 0;
}
