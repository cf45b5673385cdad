// SPDX-License-Identifier: MIT
// Triangles and headings: the library against the same steps written out by hand.

#include "closest_point_by_hand.hpp"
#include "inputs.hpp"

#include <brindlecot/math.hpp>

#include <algorithm>
#include <array>
#include <cmath>  // ::sincosf, a GNU extension declared with the C functions

namespace brindlecot::bench {
namespace {

using math::Quaternion;
using math::Triangle;
using math::Vector3;

struct ClosestPointCase {
    Triangle triangle;
    Vector3 p;
};

// Random triangles and points, kept so that each of the seven regions answers for an
// equal share, then shuffled.
const std::vector<ClosestPointCase>& closest_point_cases() {
    static const std::vector<ClosestPointCase> cases = [] {
        auto random = seeded_generator(1);
        const auto point = [&](float extent) {
            return Vector3{uniform(random, -extent, extent), uniform(random, -extent, extent),
                           uniform(random, -extent, extent)};
        };
        constexpr std::size_t per_region = input_count / 7 + 1;
        std::array<std::size_t, 8> found{};
        std::vector<ClosestPointCase> out;
        while (out.size() < 7 * per_region) {
            const ClosestPointCase c{{point(10.0f), point(10.0f), point(10.0f)}, point(14.0f)};
            int region = 0;
            closest_point_by_hand<true>(c.triangle, c.p, &region);
            if (found[static_cast<std::size_t>(region)] < per_region) {
                ++found[static_cast<std::size_t>(region)];
                out.push_back(c);
            }
        }
        std::shuffle(out.begin(), out.end(), random);
        out.resize(input_count);
        return out;
    }();
    return cases;
}

void closest_point_library(benchmark::State& state) {
    const auto& cases = closest_point_cases();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        const ClosestPointCase& c = cases[i++ % input_count];
        benchmark::DoNotOptimize(c.triangle.closest_point(c.p));
    }
}
BENCHMARK(closest_point_library)->Name("closest_point/library");

void closest_point_baseline(benchmark::State& state) {
    const auto& cases = closest_point_cases();
    std::size_t i = 0;
    for (auto _ : state) {
        const ClosestPointCase& c = cases[i++ % input_count];
        benchmark::DoNotOptimize(closest_point_by_hand<false>(c.triangle, c.p));
    }
}
BENCHMARK(closest_point_baseline)->Name("closest_point/baseline");

void heading_round_trip_library(benchmark::State& state) {
    const auto& values = headings();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        const Quaternion q = Quaternion::from_heading(values[i++ % input_count]);
        benchmark::DoNotOptimize(q.to_heading());
    }
}
BENCHMARK(heading_round_trip_library)->Name("heading_round_trip/library");

// One sincosf, the canonical sign, one atan2f and one fmodf.
void heading_round_trip_baseline(benchmark::State& state) {
    const auto& values = headings();
    std::size_t i = 0;
    for (auto _ : state) {
        const float heading = values[i++ % input_count];
        const float half =
            (450.0f - heading * math::radians_to_degrees) * math::degrees_to_radians * 0.5f;
        float s = 0.0f;
        float c = 0.0f;
        ::sincosf(half, &s, &c);
        if (c < 0.0f) {
            c = -c;
            s = -s;
        }
        const float yaw = std::atan2((c + c) * s, 1.0f - (s + s) * s);
        float d = std::fmod(450.0f - yaw * math::radians_to_degrees, 360.0f);
        if (d < 0.0f) {
            d = d + 360.0f;
        }
        benchmark::DoNotOptimize(d * math::degrees_to_radians);
    }
}
BENCHMARK(heading_round_trip_baseline)->Name("heading_round_trip/baseline");

}  // namespace
}  // namespace brindlecot::bench
