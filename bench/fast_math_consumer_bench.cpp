// SPDX-License-Identifier: MIT
// closest_point as a consumer built with -Ofast calls it (this file alone is compiled
// with -Ofast): the library's compiled copy, which keeps its bits, against the same steps
// written out by hand and compiled with -Ofast, which do not. What the library's bits
// cost a consumer who asked for fast math.

#include "closest_point_by_hand.hpp"
#include "inputs.hpp"

#include <brindlecot/math.hpp>

static_assert(BRINDLECOT_DETAIL_CALLER_FLOAT_FLAGS == 1, "built with -Ofast");

namespace brindlecot::bench {
namespace {

void closest_point_ofast_library(benchmark::State& state) {
    const auto& cases = closest_point_cases();
    std::size_t i = 0;
    for (auto _ : state) {
        const ClosestPointCase& c = cases[i++ % input_count];
        benchmark::DoNotOptimize(c.triangle.closest_point(c.p));
    }
}
BENCHMARK(closest_point_ofast_library)->Name("closest_point -Ofast consumer/library");

void closest_point_ofast_baseline(benchmark::State& state) {
    const auto& cases = closest_point_cases();
    std::size_t i = 0;
    for (auto _ : state) {
        const ClosestPointCase& c = cases[i++ % input_count];
        benchmark::DoNotOptimize(closest_point_by_hand<false>(c.triangle, c.p));
    }
}
BENCHMARK(closest_point_ofast_baseline)->Name("closest_point -Ofast consumer/baseline");

}  // namespace
}  // namespace brindlecot::bench
