// SPDX-License-Identifier: MIT
// CGAL's side of the mesh-query comparisons: an AABB tree over the triangles in CGAL's
// double-precision kernel, built with its search tree for distance queries, and per
// query
// - the closest point: closest_point_and_primitive;
// - the first hit: first_intersection on the ray from `from` through `to`, whose hit
//   counts only up to `to` (CGAL's first intersection takes a ray, not a segment).
// CGAL has no query of its own for the surface below. Its memory goes through the
// global operator new, which the suite counts. All of CGAL's templates are instantiated
// in this file alone.

#include "inputs.hpp"
#include "mesh_cases.hpp"

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace brindlecot::bench {
namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Point = Kernel::Point_3;
using Triangles = std::vector<Kernel::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<Kernel, Triangles::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<Kernel, Primitive>>;

Point point(const math::Vector3& v) {
    return {v.x, v.y, v.z};
}

Triangles cgal_triangles(const MeshCase& mesh) {
    Triangles out;
    out.reserve(mesh.triangles.size());
    for (const math::Triangle& t : mesh.triangles) {
        out.emplace_back(point(t.a), point(t.b), point(t.c));
    }
    return out;
}

// The tree and the triangles it points into.
struct Indexed {
    Triangles triangles;
    Tree tree;

    explicit Indexed(const MeshCase& mesh) : triangles(cgal_triangles(mesh)) {
        tree.rebuild(triangles.begin(), triangles.end());
        tree.accelerate_distance_queries();
    }
};

// Built once per mesh and process.
const Indexed& indexed(const MeshCase& mesh) {
    static std::map<const MeshCase*, std::unique_ptr<const Indexed>> built;
    auto it = built.find(&mesh);
    if (it == built.end()) {
        it = built.emplace(&mesh, std::make_unique<const Indexed>(mesh)).first;
    }
    return *it->second;
}

void closest_point(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const Tree& tree = indexed(mesh).tree;
    const auto& points = mesh.points(set);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tree.closest_point_and_primitive(point(points[i++ % input_count])));
    }
}

void first_hit(benchmark::State& state, const MeshCase& mesh, QuerySet set) {
    const Tree& tree = indexed(mesh).tree;
    const auto& segments = mesh.segments(set);
    std::size_t i = 0;
    for (auto _ : state) {
        const Segment& s = segments[i++ % input_count];
        const Point from = point(s.from);
        const Point to = point(s.to);
        bool hit = false;
        if (from != to) {
            if (const auto found = tree.first_intersection(Kernel::Ray_3(from, to))) {
                const Point* at = boost::get<Point>(&found->first);
                hit = at == nullptr ||
                      CGAL::squared_distance(from, *at) <= CGAL::squared_distance(from, to);
            }
        }
        benchmark::DoNotOptimize(hit);
    }
}

constexpr NamedQuery queries[] = {
    {closest_point_query, closest_point},
    {first_hit_query, first_hit},
};

// The tree with its search tree, from CGAL's triangles (made from ours beforehand), with
// the bytes it holds afterwards per triangle (its triangles included) and the most it
// held at once while building.
void build(benchmark::State& state, const MeshCase& mesh) {
    const Triangles triangles = cgal_triangles(mesh);
    double held = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        const std::int64_t before = live_bytes();
        reset_peak_bytes();
        Tree tree(triangles.begin(), triangles.end());
        tree.accelerate_distance_queries();
        held = static_cast<double>(live_bytes() - before);
        peak = static_cast<double>(peak_bytes() - before);
        benchmark::DoNotOptimize(tree.size());
    }
    const double own_triangles = static_cast<double>(triangles.size() * sizeof(triangles[0]));
    state.counters["bytes_per_triangle"] =
        (held + own_triangles) / static_cast<double>(mesh.triangles.size());
    state.counters["peak_bytes"] = peak + own_triangles;
}

[[maybe_unused]] const bool registered = (register_mesh_side(cgal_side, queries, build), true);

}  // namespace
}  // namespace brindlecot::bench
