// SPDX-License-Identifier: MIT
#pragma once
// A digest of the headings (from_heading, to_heading, heading_to) over a fixed spread of
// inputs. With BRINDLECOT_PORTABLE_MATH it is the same on every platform; the test of
// portable_heading_digest_tests.cpp compares it with one committed constant, and the same
// function serves a hand check on platforms whose runner is not built.
//
// Inputs come from integers through float operations that are exact or rounded once
// (the including file is built without contraction), so they are the same everywhere too.

#include "xorshift.hpp"

#include <brindlecot/math.hpp>
#include <brindlecot/position.hpp>

#include <bit>
#include <cmath>
#include <cstdint>

namespace brindlecot::math::further_tests {

// FNV-1a over the bits of each result. Every NaN counts as one value: which NaN an
// operation makes from non-NaN operands differs between processors (x86 makes a negative
// one), and the headings pass NaN through ordinary float operations.
class Digest {
public:
    void add(float value) {
        const std::uint32_t bits =
            std::isnan(value) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            hash_ = (hash_ ^ ((bits >> shift) & 0xFFu)) * 0x100000001B3u;
        }
    }
    [[nodiscard]] std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325u;
};

inline std::uint64_t heading_digest() {
    Digest digest;
    test_support::Xorshift32 random{0x2545F491u};
    const auto round_trip = [&](float heading) {
        const Quaternion q = Quaternion::from_heading(heading);
        digest.add(q.w);
        digest.add(q.z);
        digest.add(q.to_heading());
    };
    // Headings across a turn and a little beyond, on a fine grid.
    for (int i = -1000; i < 70000; ++i) {
        round_trip(static_cast<float>(i) * 0.0001f);
    }
    // Any bit pattern: huge headings, subnormals, infinities, NaNs.
    for (int i = 0; i < 50000; ++i) {
        round_trip(std::bit_cast<float>(random.next()));
    }
    // to_heading of rotations that are not about +z only, and of arbitrary components.
    for (int i = 0; i < 50000; ++i) {
        const auto component = [&] {
            return static_cast<float>(static_cast<std::int32_t>(random.next() % 2000001u) -
                                      1000000) *
                   0.000001f;
        };
        const Quaternion q{component(), component(), component(), component()};
        digest.add(q.to_heading());
    }
    // heading_to between positions in the same and in different landblocks.
    for (int i = 0; i < 50000; ++i) {
        const auto local = [&] { return static_cast<float>(random.next() % 192000u) * 0.001f; };
        const std::uint32_t id = random.next() & 0xFFFF0000u;
        const std::uint32_t other_id = (i % 2 == 0) ? id : (random.next() & 0x0303FFFFu) + id;
        const position::WorldPosition from{id, {local(), local(), local()}, {}};
        const position::WorldPosition to{other_id, {local(), local(), local()}, {}};
        digest.add(from.heading_to(to));
    }
    return digest.value();
}

// The digest computed on x86-64 Linux, checked by hand on aarch64 (qemu) and Windows
// (mingw-w64, wine).
inline constexpr std::uint64_t expected_heading_digest = 0x504A11B4E0DB9F5Fu;

}  // namespace brindlecot::math::further_tests
