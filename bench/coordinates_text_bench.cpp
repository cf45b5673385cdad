// SPDX-License-Identifier: MIT
// Outdoor coordinate text at two decimals, the library against std::to_chars writing the
// same three numbers and letters, and against snprintf:
//   coordinates_text(2)/writer      the library's text writer into a caller's buffer
//   coordinates_text(2)/to_chars    std::to_chars into a caller's buffer
//   coordinates_text(2)/library     to_string_with_precision(2), a std::string
//   coordinates_text(2)/to_chars+string, /snprintf   the same, then one std::string
// and, since strings allocate, the same two string makers on a cold heap (below).

#include "inputs.hpp"

#include <brindlecot/position/world_coordinates.hpp>
#include <brindlecot/text.hpp>

#include <malloc.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace brindlecot::bench {
namespace {

using position::WorldCoordinates;

// Places all over a world of 255 landblocks a side, both hemispheres, heights either side
// of zero.
const std::vector<WorldCoordinates>& outdoor_places() {
    static const std::vector<WorldCoordinates> places = [] {
        auto random = seeded_generator(5);
        std::vector<WorldCoordinates> out;
        out.reserve(input_count);
        for (std::size_t i = 0; i < input_count; ++i) {
            out.push_back({WorldCoordinates::Outdoor{uniform(random, -102.0f, 102.0f),
                                                     uniform(random, -102.0f, 102.0f),
                                                     uniform(random, -300.0f, 600.0f)}});
        }
        return out;
    }();
    return places;
}

// A caller's buffer, large enough for any of these texts.
struct Buffer {
    char chars[128];
    char* end = chars;
    void write(std::string_view text) noexcept { end += text.copy(end, text.size()); }
    [[nodiscard]] std::string_view view() const noexcept {
        return {chars, static_cast<std::size_t>(end - chars)};
    }
};

char* put_fixed(char* out, char* end, float value, int decimals) {
    return std::to_chars(out, end, value, std::chars_format::fixed, decimals).ptr;
}

char* put_text(char* out, const char* text, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) {
        *out++ = text[k];
    }
    return out;
}

// The text by hand with std::to_chars.
std::string_view to_chars_text(const WorldCoordinates::Outdoor& o, Buffer& buffer) {
    char* const end = buffer.chars + sizeof buffer.chars;
    char* out = put_fixed(buffer.chars, end, std::fabs(o.north), 2);
    out = put_text(out, o.north >= 0.0f ? "N, " : "S, ", 3);
    out = put_fixed(out, end, std::fabs(o.east), 2);
    out = put_text(out, o.east >= 0.0f ? "E, " : "W, ", 3);
    out = put_fixed(out, end, o.z, 1);
    *out++ = 'Z';
    buffer.end = out;
    return buffer.view();
}

const WorldCoordinates::Outdoor& outdoor(const WorldCoordinates& c) {
    return std::get<WorldCoordinates::Outdoor>(c.value);
}

void coordinates_text_writer(benchmark::State& state) {
    const auto& places = outdoor_places();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        Buffer buffer;
        text::write_coordinates(buffer, places[i++ % input_count], 2);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(coordinates_text_writer)->Name("coordinates_text(2)/writer");

void coordinates_text_to_chars(benchmark::State& state) {
    const auto& places = outdoor_places();
    std::size_t i = 0;
    for (auto _ : state) {
        Buffer buffer;
        to_chars_text(outdoor(places[i++ % input_count]), buffer);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(coordinates_text_to_chars)->Name("coordinates_text(2)/to_chars");

void coordinates_text_library(benchmark::State& state) {
    const auto& places = outdoor_places();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(places[i++ % input_count].to_string_with_precision(2));
    }
}
BENCHMARK(coordinates_text_library)->Name("coordinates_text(2)/library");

void coordinates_text_to_chars_string(benchmark::State& state) {
    const auto& places = outdoor_places();
    std::size_t i = 0;
    for (auto _ : state) {
        Buffer buffer;
        benchmark::DoNotOptimize(
            std::string(to_chars_text(outdoor(places[i++ % input_count]), buffer)));
    }
}
BENCHMARK(coordinates_text_to_chars_string)->Name("coordinates_text(2)/to_chars+string");

void coordinates_text_snprintf(benchmark::State& state) {
    const auto& places = outdoor_places();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& o = outdoor(places[i++ % input_count]);
        char buffer[128];
        const int size = std::snprintf(
            buffer, sizeof buffer, "%.2f%c, %.2f%c, %.1fZ", static_cast<double>(std::fabs(o.north)),
            o.north >= 0.0f ? 'N' : 'S', static_cast<double>(std::fabs(o.east)),
            o.east >= 0.0f ? 'E' : 'W', static_cast<double>(o.z));
        benchmark::DoNotOptimize(std::string(buffer, static_cast<std::size_t>(size)));
    }
}
BENCHMARK(coordinates_text_snprintf)->Name("coordinates_text(2)/snprintf");

// Cold heap: each iteration makes the text of every place and keeps them all, so that no
// string reuses the block another one freed, then (untimed) frees them and hands the
// heap's free memory back to the system. Every allocation finds an empty heap, as in a
// program that makes a text now and then. Times are per batch of input_count texts;
// the allocation counts per text.
template <class MakeText>
void cold_heap(benchmark::State& state, MakeText make_text) {
    const auto& places = outdoor_places();
    std::vector<std::string> texts;
    texts.reserve(input_count);
    AllocationsPerOp allocations{state};
    for (auto _ : state) {
        for (const auto& place : places) {
            texts.push_back(make_text(place));
        }
        state.PauseTiming();
        texts.clear();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input_count));
    allocations.per_iteration(input_count);
}

void coordinates_text_library_cold(benchmark::State& state) {
    cold_heap(state, [](const WorldCoordinates& c) { return c.to_string_with_precision(2); });
}
BENCHMARK(coordinates_text_library_cold)->Name("coordinates_text(2) cold heap/library");

void coordinates_text_to_chars_cold(benchmark::State& state) {
    cold_heap(state, [](const WorldCoordinates& c) {
        Buffer buffer;
        return std::string(to_chars_text(outdoor(c), buffer));
    });
}
BENCHMARK(coordinates_text_to_chars_cold)->Name("coordinates_text(2) cold heap/to_chars+string");

}  // namespace
}  // namespace brindlecot::bench
