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

void closest_point_library(benchmark::State& state) {
    const auto& cases = closest_point_cases();
    // Takes its starting counts after the inputs are fetched, and writes "allocs" and "bytes" into
    // the state when it is destroyed, after the loop.
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        const ClosestPointCase& c = cases[i++ % input_count];
        benchmark::DoNotOptimize(c.triangle.closest_point(c.p));
    }
}
// The ratio table in main.cpp finds its rows by these exact names and silently leaves out a pair
// when either is missing.
BENCHMARK(closest_point_library)->Name("closest_point/library");

void closest_point_baseline(benchmark::State& state) {
    const auto& cases = closest_point_cases();
    std::size_t i = 0;
    for (auto _ : state) {
        // Starts at the same case and steps in the same order as the library's loop, so both sides
        // meet the same sequence of branches.
        const ClosestPointCase& c = cases[i++ % input_count];
        benchmark::DoNotOptimize(closest_point_by_hand<false>(c.triangle, c.p));
    }
}
BENCHMARK(closest_point_baseline)->Name("closest_point/baseline");

void heading_round_trip_library(benchmark::State& state) {
    const auto& values = headings();
    // Must follow headings(): its first call fills a static vector, which would otherwise count as
    // an allocation of the operation.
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
        // A heading of 90 degrees gives a half angle of 180: c = -1 is flipped to 1, yaw comes out
        // as 0, and 450 modulo 360 returns 90.
        const float half =
            (450.0f - heading * math::radians_to_degrees) * math::degrees_to_radians * 0.5f;
        float s = 0.0f;
        float c = 0.0f;
        ::sincosf(half, &s, &c);
        // Negating both leaves c * s and s * s, and so the yaw, unchanged.
        if (c < 0.0f) {
            c = -c;
            s = -s;
        }
        // Double-angle formulas: the arguments are the sine and cosine of twice the half angle.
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
