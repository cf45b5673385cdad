// SPDX-License-Identifier: MIT
#pragma once
// Inputs for proving atan2: structured hard cases and random pairs, shared by the
// exhaustive tool and the test that CI runs on a sample.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace brindlecot::reference {

// A small, fixed-seed generator (splitmix64): the same sequence on every platform.
class PairGenerator {
public:
    explicit PairGenerator(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // Even draws: any two bit patterns. Odd draws: a coordinate-like pair, the separation
    // of two points up to a few landblocks apart, with a random number of decimals kept.
    void pair(std::uint64_t draw, float& y, float& x) {
        const std::uint64_t bits = next();
        if (draw % 2 == 0) {
            y = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            x = std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32));
            return;
        }
        const auto coordinate = [](std::uint32_t raw) {
            // Up to +-800 units, on a grid of 2^-k for k in 0..20.
            const auto grid = static_cast<float>(std::ldexp(1.0, -static_cast<int>(raw % 21)));
            const auto steps = static_cast<float>(static_cast<std::int32_t>(raw >> 5) % 1600000);
            return steps * grid * 0.0005f;
        };
        y = coordinate(static_cast<std::uint32_t>(bits));
        x = coordinate(static_cast<std::uint32_t>(bits >> 32));
    }

private:
    std::uint64_t state_;
};

// Magnitudes across the whole float range: every power of two from the least subnormal to
// 2^127, each also with a few mantissas, plus the largest float.
inline std::vector<float> sample_magnitudes() {
    std::vector<float> values;
    for (int e = -149; e <= 127; ++e) {
        for (const double mantissa : {1.0, 1.5, 1.9999999, 1.3333333}) {
            const auto v = static_cast<float>(std::ldexp(mantissa, e));
            if (v != 0.0f && std::isfinite(v)) {
                values.push_back(v);
            }
        }
    }
    values.push_back(std::numeric_limits<float>::max());
    return values;
}

// Calls visit(y, x) on the structured cases: every sign combination of pairs of sample
// magnitudes (tiny and huge ratios, near the axes, subnormals, equal magnitudes), pairs of
// equal or nearly equal magnitude (within 4 ulps) drawn at random, and the special values.
template <class Visit>
void visit_structured_atan2_cases(Visit&& visit, std::uint64_t near_equal_count) {
    const std::vector<float> magnitudes = sample_magnitudes();
    const auto signs = [&](float a, float b) {
        visit(a, b);
        visit(-a, b);
        visit(a, -b);
        visit(-a, -b);
    };
    for (const float a : magnitudes) {
        for (const float b : magnitudes) {
            signs(a, b);
        }
    }
    PairGenerator generator(0x5EEDu);
    for (std::uint64_t i = 0; i < near_equal_count; ++i) {
        const auto bits = static_cast<std::uint32_t>(generator.next()) & 0x7FFFFFFFu;
        if (bits >= 0x7F800000u) {
            continue;
        }
        for (std::int32_t step = -4; step <= 4; ++step) {
            const auto other = static_cast<std::uint32_t>(static_cast<std::int32_t>(bits) + step);
            if (other < 0x7F800000u) {
                signs(std::bit_cast<float>(bits), std::bit_cast<float>(other));
            }
        }
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float a : {0.0f, inf, nan, 1.0f, 1e-40f, 3e38f}) {
        for (const float b : {0.0f, inf, nan, 1.0f, 1e-40f, 3e38f}) {
            signs(a, b);
        }
    }
}

}  // namespace brindlecot::reference
