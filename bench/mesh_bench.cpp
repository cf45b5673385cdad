// SPDX-License-Identifier: MIT
// The mesh query on each compiled path against a plain loop over Triangle::closest_point
// that keeps the nearest, at 1 to 100 000 triangles around the point (mesh_sizes).

#include "closest_point_by_hand.hpp"
#include "inputs.hpp"
#include "math/mesh_paths.hpp"

#include <brindlecot/math.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace brindlecot::bench {
namespace {

using math::Triangle;
using math::Vector3;

// Triangles around the origin, each of the seven regions answering for an equal share
// of them (seen from the origin), shuffled.
const std::vector<Triangle>& mesh(std::size_t size) {
    static const std::vector<Triangle> triangles = [] {
        auto random = seeded_generator(13);
        const auto point = [&] {
            return Vector3{uniform(random, -10.0f, 10.0f), uniform(random, -10.0f, 10.0f),
                           uniform(random, -10.0f, 10.0f)};
        };
        constexpr std::size_t largest = mesh_sizes.back();
        constexpr std::size_t per_region = largest / 7 + 1;
        std::array<std::size_t, 8> found{};
        std::vector<Triangle> out;
        while (out.size() < 7 * per_region) {
            const Triangle t{point(), point(), point()};
            int region = 0;
            closest_point_by_hand<true>(t, Vector3{}, &region);
            if (found[static_cast<std::size_t>(region)] < per_region) {
                ++found[static_cast<std::size_t>(region)];
                out.push_back(t);
            }
        }
        std::shuffle(out.begin(), out.end(), random);
        out.resize(largest);
        return out;
    }();
    static std::array<std::vector<Triangle>, mesh_sizes.size()> prefixes;
    const auto slot = static_cast<std::size_t>(
        std::find(mesh_sizes.begin(), mesh_sizes.end(), size) - mesh_sizes.begin());
    if (prefixes[slot].empty()) {
        prefixes[slot].assign(triangles.begin(),
                              triangles.begin() + static_cast<std::ptrdiff_t>(size));
    }
    return prefixes[slot];
}

// Query points near the origin, a different one each time: with one fixed point the
// branch predictor of the baseline would learn the regions of a small mesh by heart,
// which a moving object never lets it do.
const std::vector<Vector3>& query_points() {
    static const std::vector<Vector3> points = [] {
        auto random = seeded_generator(14);
        std::vector<Vector3> out(input_count);
        for (Vector3& p : out) {
            p = {uniform(random, -1.0f, 1.0f), uniform(random, -1.0f, 1.0f),
                 uniform(random, -1.0f, 1.0f)};
        }
        return out;
    }();
    return points;
}

void mesh_library(benchmark::State& state) {
    const auto& triangles = mesh(static_cast<std::size_t>(state.range(0)));
    const auto& points = query_points();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(math::closest_point_on_mesh(triangles, points[i++ % input_count]));
    }
}

// The public query on a prepared mesh, which the library answers in its own code.
void mesh_library_prepared(benchmark::State& state) {
    const math::PreparedMesh prepared(mesh(static_cast<std::size_t>(state.range(0))));
    const auto& points = query_points();
    AllocationsPerOp allocations{state};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(math::closest_point_on_mesh(prepared, points[i++ % input_count]));
    }
}

// On the triangles as given, or (Prepared) on their columns built beforehand.
template <bool Prepared>
void mesh_on_path(benchmark::State& state, const math::detail::Path* path) {
    if (!path->supported()) {
        state.SkipWithError("this CPU cannot run the path");
        return;
    }
    const auto& triangles = mesh(static_cast<std::size_t>(state.range(0)));
    const math::PreparedMesh prepared(Prepared ? triangles : std::vector<Triangle>{});
    const auto& points = query_points();
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3& p = points[i++ % input_count];
        if constexpr (Prepared) {
            benchmark::DoNotOptimize(math::detail::closest_point_on_mesh(*path, prepared, p));
        } else {
            benchmark::DoNotOptimize(math::detail::closest_point_on_mesh(*path, triangles, p));
        }
    }
}

// What a caller writes without the mesh query, for the same answer: the nearest
// triangle's index, its closest point and the squared distance.
void mesh_baseline(benchmark::State& state) {
    const auto& triangles = mesh(static_cast<std::size_t>(state.range(0)));
    const auto& points = query_points();
    std::size_t query = 0;
    for (auto _ : state) {
        const Vector3& p = points[query++ % input_count];
        std::size_t best = 0;
        Vector3 best_point{};
        float best_distance = 0.0f;
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            const Vector3 q = triangles[i].closest_point(p);
            const float d = length_squared(q - p);
            if (i == 0 || d < best_distance) {
                best = i;
                best_point = q;
                best_distance = d;
            }
        }
        benchmark::DoNotOptimize(best);
        benchmark::DoNotOptimize(best_point);
        benchmark::DoNotOptimize(best_distance);
    }
}

void register_mesh_benchmarks() {
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        for (const std::size_t size : mesh_sizes) {
            b->Arg(static_cast<std::int64_t>(size));
        }
    };
    benchmark::RegisterBenchmark("closest_point_on_mesh/baseline", mesh_baseline)->Apply(sizes);
    benchmark::RegisterBenchmark("closest_point_on_mesh/library", mesh_library)->Apply(sizes);
    benchmark::RegisterBenchmark("closest_point_on_mesh/library_prepared", mesh_library_prepared)
        ->Apply(sizes);
    for (const math::detail::Path& path : math::detail::compiled_paths()) {
        const std::string name = "closest_point_on_mesh/" + std::string(path.name);
        benchmark::RegisterBenchmark(name.c_str(), mesh_on_path<false>, &path)->Apply(sizes);
        benchmark::RegisterBenchmark((name + "_prepared").c_str(), mesh_on_path<true>, &path)
            ->Apply(sizes);
    }
}

[[maybe_unused]] const bool registered = (register_mesh_benchmarks(), true);

}  // namespace
}  // namespace brindlecot::bench
