// SPDX-License-Identifier: MIT
// The correctly rounded sine, cosine and atan2 of BRINDLECOT_PORTABLE_MATH against the C
// library's sincosf and atan2f, whatever mode this build is in: the heading round trip
// written out with each, and each function alone, on the same inputs.

#include "inputs.hpp"
#include "math/correctly_rounded.hpp"

#include <brindlecot/math.hpp>

#include <cmath>  // ::sincosf, a GNU extension declared with the C functions
#include <vector>

namespace brindlecot::bench {
namespace {

namespace cr = math::detail;

// The rotation's (sin, cos) of a heading's half angle, and the yaw read back from them:
// the two calls of the round trip, with the C library or the portable functions.
struct CLibrary {
    static void sin_cos(float half, float& s, float& c) { ::sincosf(half, &s, &c); }
    static float atan2(float y, float x) { return std::atan2(y, x); }
};

struct Portable {
    static void sin_cos(float half, float& s, float& c) {
        const cr::SineCosine result = cr::sin_cos(half);
        s = result.sin;
        c = result.cos;
    }
    static float atan2(float y, float x) { return cr::atan2(y, x); }
};

float half_angle(float heading) {
    return (450.0f - heading * math::radians_to_degrees) * math::degrees_to_radians * 0.5f;
}

// from_heading + to_heading step by step: the half angle, (sin, cos), the canonical sign,
// the yaw, and the heading reduced into one turn.
template <class Trig>
void heading_round_trip(benchmark::State& state) {
    const auto& values = headings();
    std::size_t i = 0;
    for (auto _ : state) {
        float s = 0.0f;
        float c = 0.0f;
        Trig::sin_cos(half_angle(values[i++ % input_count]), s, c);
        if (c < 0.0f) {
            c = -c;
            s = -s;
        }
        const float yaw = Trig::atan2((c + c) * s, 1.0f - (s + s) * s);
        float d = std::fmod(450.0f - yaw * math::radians_to_degrees, 360.0f);
        if (d < 0.0f) {
            d = d + 360.0f;
        }
        benchmark::DoNotOptimize(d * math::degrees_to_radians);
    }
}
BENCHMARK(heading_round_trip<Portable>)->Name("heading_round_trip/portable");
BENCHMARK(heading_round_trip<CLibrary>)->Name("heading_round_trip/c_library");

template <class Trig>
void sin_cos_alone(benchmark::State& state) {
    const auto& values = headings();
    std::size_t i = 0;
    for (auto _ : state) {
        float s = 0.0f;
        float c = 0.0f;
        Trig::sin_cos(half_angle(values[i++ % input_count]), s, c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(sin_cos_alone<Portable>)->Name("sin_cos/portable");
BENCHMARK(sin_cos_alone<CLibrary>)->Name("sin_cos/c_library");

// The yaws of the round trip's rotations: (2 c s, 1 - 2 s^2) for each heading.
template <class Trig>
void atan2_alone(benchmark::State& state) {
    static const std::vector<std::pair<float, float>> pairs = [] {
        std::vector<std::pair<float, float>> out;
        for (const float heading : headings()) {
            const float half = half_angle(heading);
            const float s = std::sin(half);
            const float c = std::cos(half);
            out.emplace_back((c + c) * s, 1.0f - (s + s) * s);
        }
        return out;
    }();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [y, x] = pairs[i++ % input_count];
        benchmark::DoNotOptimize(Trig::atan2(y, x));
    }
}
BENCHMARK(atan2_alone<Portable>)->Name("atan2/portable");
BENCHMARK(atan2_alone<CLibrary>)->Name("atan2/c_library");

}  // namespace
}  // namespace brindlecot::bench
