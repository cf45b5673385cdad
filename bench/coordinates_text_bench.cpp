// Outdoor coordinate text at two decimals: the library against std::to_chars into a
// stack buffer and against snprintf, each then making one std::string.

#include "inputs.hpp"

#include <brindlecot/world_coordinates.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace brindlecot::bench {
namespace {

using position::WorldCoordinates;

// Places all over a world of 255 landblocks a side, both hemispheres, heights either side
// of zero.
const std::vector<WorldCoordinates::Outdoor>& outdoor_places() {
    static const std::vector<WorldCoordinates::Outdoor> places = [] {
        auto random = seeded_generator(5);
        std::vector<WorldCoordinates::Outdoor> out(input_count);
        for (auto& o : out) {
            o = {uniform(random, -102.0f, 102.0f), uniform(random, -102.0f, 102.0f),
                 uniform(random, -300.0f, 600.0f)};
        }
        return out;
    }();
    return places;
}

void coordinates_text_library(benchmark::State& state) {
    std::vector<WorldCoordinates> coordinates;
    for (const auto& o : outdoor_places()) {
        coordinates.push_back({o});
    }
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(coordinates[i++ % input_count].to_string_with_precision(2));
    }
}
BENCHMARK(coordinates_text_library)->Name("coordinates_text(2)/library");

char* put_fixed(char* out, char* end, float value, int decimals) {
    return std::to_chars(out, end, value, std::chars_format::fixed, decimals).ptr;
}

char* put_text(char* out, const char* text, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) {
        *out++ = text[k];
    }
    return out;
}

void coordinates_text_to_chars(benchmark::State& state) {
    const auto& places = outdoor_places();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& o = places[i++ % input_count];
        char buffer[128];
        char* const end = buffer + sizeof buffer;
        char* out = put_fixed(buffer, end, std::fabs(o.north), 2);
        out = put_text(out, o.north >= 0.0f ? "N, " : "S, ", 3);
        out = put_fixed(out, end, std::fabs(o.east), 2);
        out = put_text(out, o.east >= 0.0f ? "E, " : "W, ", 3);
        out = put_fixed(out, end, o.z, 1);
        *out++ = 'Z';
        benchmark::DoNotOptimize(std::string(buffer, out));
    }
}
BENCHMARK(coordinates_text_to_chars)->Name("coordinates_text(2)/to_chars");

void coordinates_text_snprintf(benchmark::State& state) {
    const auto& places = outdoor_places();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& o = places[i++ % input_count];
        char buffer[128];
        const int size = std::snprintf(
            buffer, sizeof buffer, "%.2f%c, %.2f%c, %.1fZ", static_cast<double>(std::fabs(o.north)),
            o.north >= 0.0f ? 'N' : 'S', static_cast<double>(std::fabs(o.east)),
            o.east >= 0.0f ? 'E' : 'W', static_cast<double>(o.z));
        benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(size)));
    }
}
BENCHMARK(coordinates_text_snprintf)->Name("coordinates_text(2)/snprintf");

}  // namespace
}  // namespace brindlecot::bench
