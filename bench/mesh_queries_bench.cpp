// SPDX-License-Identifier: MIT
// Our three mesh queries and the build of a prepared mesh on the real meshes, and the
// queries on the terrain at two sizes: the library's side of the comparisons with Embree
// and CGAL (embree_mesh_bench.cpp, cgal_mesh_bench.cpp).

#include "inputs.hpp"
#include "mesh_cases.hpp"

#include <brindlecot/math/mesh.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace brindlecot::bench {
namespace {

void closest_point(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const auto& points = mesh.points(set);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            math::closest_point_on_mesh(mesh.prepared, points[i++ % input_count]));
    }
}

void surface_below(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const auto& points = mesh.points(set);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(math::surface_below(mesh.prepared, points[i++ % input_count]));
    }
}

void first_hit(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const auto& segments = mesh.segments(set);
    std::size_t i = 0;
    for (auto _ : state) {
        const Segment& s = segments[i++ % input_count];
        benchmark::DoNotOptimize(math::first_hit(mesh.prepared, s.from, s.to));
    }
}

constexpr NamedQuery queries[] = {
    {closest_point_query, closest_point},
    {surface_below_query, surface_below},
    {first_hit_query, first_hit},
};

// The constructor of a prepared mesh, with the bytes it holds afterwards per triangle
// (triangles included) and the most it held at once while building.
void build(benchmark::State& state, const MeshCase& mesh) {
    double held = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        const std::int64_t before = live_bytes();
        reset_peak_bytes();
        const math::PreparedMesh prepared(mesh.triangles);
        held = static_cast<double>(live_bytes() - before);
        peak = static_cast<double>(peak_bytes() - before);
        benchmark::DoNotOptimize(prepared.size());
    }
    state.counters["bytes_per_triangle"] = held / static_cast<double>(mesh.triangles.size());
    state.counters["peak_bytes"] = peak;
    state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
}

void register_mesh_query_benchmarks() {
    register_mesh_side(library_side, queries, build);
    for (const int landblocks : {small_terrain, large_terrain}) {
        for (const auto& [query, run] : queries) {
            benchmark::RegisterBenchmark(growth_benchmark_name(query, landblocks).c_str(),
                                         [landblocks, run = run](benchmark::State& state) {
                                             run(state, terrain_case(landblocks), QuerySet::near);
                                         });
        }
    }
}

[[maybe_unused]] const bool registered = (register_mesh_query_benchmarks(), true);

}  // namespace
}  // namespace brindlecot::bench
