// SPDX-License-Identifier: MIT
#pragma once
// The meshes that the mesh-query benchmarks run on and the fixed query sets over each,
// shared by our rows and by the rows of the other libraries, so that every side of a
// comparison answers the same queries on the same triangles.

#include <brindlecot/math/mesh.hpp>
#include <brindlecot/math/triangle.hpp>
#include <brindlecot/math/vector.hpp>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brindlecot::bench {

// The names of the real meshes available on this machine, in a fixed order. Cheap: the
// meshes are read on first use.
[[nodiscard]] const std::vector<std::string>& real_mesh_names();

// The two sizes of the terrain in the growth rows, in landblocks along a side.
inline constexpr int small_terrain = 16;
inline constexpr int large_terrain = 128;

struct Segment {
    math::Vector3 from;
    math::Vector3 to;
};

// Where the queries come from: near the surface (within 1 % of the bounding diagonal of
// a point on a random triangle), or anywhere in a box twice the mesh's, sharing its
// centre.
enum class QuerySet { near, far };

[[nodiscard]] std::string_view query_set_name(QuerySet set) noexcept;

// One mesh, prepared, with its query sets: input_count points and segments each.
struct MeshCase {
    std::string name;
    std::vector<math::Triangle> triangles;
    math::PreparedMesh prepared;
    std::vector<math::Vector3> near_points;
    std::vector<math::Vector3> far_points;
    // From a point near the surface to another, or between two points of the far box.
    std::vector<Segment> near_segments;
    std::vector<Segment> far_segments;

    [[nodiscard]] const std::vector<math::Vector3>& points(QuerySet set) const noexcept {
        return set == QuerySet::near ? near_points : far_points;
    }
    [[nodiscard]] const std::vector<Segment>& segments(QuerySet set) const noexcept {
        return set == QuerySet::near ? near_segments : far_segments;
    }
};

// A real mesh by name, or the terrain of `landblocks` x `landblocks`: read, prepared and
// given its query sets on first use, then kept for the rest of the process, so that each
// benchmark repetition measures the queries alone.
[[nodiscard]] const MeshCase& real_mesh_case(std::string_view name);
[[nodiscard]] const MeshCase& terrain_case(int landblocks);

// The benchmark names that pair up in the ratio table: one side of a query on a mesh
// ("mesh_query/closest_point/bunny00/near/embree"), of a build
// ("mesh_build/bunny00/cgal"), and of the terrain growth
// ("mesh_growth/first_hit/library/128").
[[nodiscard]] std::string query_benchmark_name(std::string_view query, std::string_view mesh,
                                               QuerySet set, std::string_view side);
[[nodiscard]] std::string build_benchmark_name(std::string_view mesh, std::string_view side);
[[nodiscard]] std::string growth_benchmark_name(std::string_view query, int landblocks);

// The queries by their names in the benchmarks.
inline constexpr std::string_view closest_point_query = "closest_point";
inline constexpr std::string_view surface_below_query = "surface_below";
inline constexpr std::string_view first_hit_query = "first_hit";

// The sides of a comparison.
inline constexpr std::string_view library_side = "library";
inline constexpr std::string_view embree_side = "embree";
inline constexpr std::string_view cgal_side = "cgal";

// A query as one side answers it, by its name in the benchmarks.
struct NamedQuery {
    std::string_view name;
    void (*run)(benchmark::State& state, const MeshCase& mesh, QuerySet set);
};

// Registers one side's rows on every real mesh: each query on both query sets, then the
// build, which reports the bytes held per triangle ("bytes_per_triangle") and the most
// held at once while building ("peak_bytes").
void register_mesh_side(std::string_view side, std::span<const NamedQuery> queries,
                        void (*build)(benchmark::State& state, const MeshCase& mesh));

// A row of the ratio table at the end of a run.
struct MeshQueryComparison {
    std::string operation;
    std::string library;
    std::string baseline;
    double target;
};

// Every row of the mesh queries against Embree and CGAL, on every real mesh and query
// set, the builds, and the terrain growth. A row whose benchmarks did not run (a library
// missing, or filtered out) is left out of the table.
[[nodiscard]] std::vector<MeshQueryComparison> mesh_query_comparisons();

}  // namespace brindlecot::bench
