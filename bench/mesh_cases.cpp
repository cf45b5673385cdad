// SPDX-License-Identifier: MIT
#include "mesh_cases.hpp"

#include "inputs.hpp"
#include "real_meshes.hpp"
#include "terrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace brindlecot::bench {
namespace {

using math::Triangle;
using math::Vector3;

// The meshes to measure, by name, each with what reads it: the scans of 20 000 to 89 000
// triangles and two small models with sharp edges from CGAL's data, and two models of
// other formats through assimp. A set whose package is missing is left out (the build
// says which).
struct MeshSource {
    std::string name;
    std::function<std::vector<Triangle>()> read;
};

// Holds only names and readers: no mesh is read until a reader is called. Each package adds its
// own entries, so with neither macro defined the list is empty and the real-mesh rows vanish
// without an error.
const std::vector<MeshSource>& mesh_sources() {
    static const std::vector<MeshSource> sources = [] {
        std::vector<MeshSource> out;
#ifdef BRINDLECOT_TEST_HAVE_CGAL_MESHES
        for (const std::string_view name : {"armadillo", "bunny00", "refined_elephant",
                                            "ChineseDragon-10kv", "fandisk", "knot1"}) {
            // The view is captured by value and points into a string literal, so it stays valid
            // for as long as the static list does.
            out.push_back({std::string(name), [name] { return test_support::cgal_mesh(name); }});
        }
#endif
#ifdef BRINDLECOT_TEST_HAVE_ASSIMP_MODELS
        for (const auto& model :
             {std::pair<std::string_view, std::string_view>{"duck", "Collada/duck.dae"},
              {"wuson", "OBJ/WusonOBJ.obj"}}) {
            // Copied out because model refers to a pair in a temporary array that ends with the
            // loop, while the reader runs much later.
            const std::string_view path = model.second;
            out.push_back(
                {std::string(model.first), [path] { return test_support::assimp_model(path); }});
        }
#endif
        return out;
    }();
    return sources;
}

struct Box {
    Vector3 low;
    Vector3 high;
};

// The list must not be empty, since front() is read before the loop; make_case checks that first.
Box bounds(const std::vector<Triangle>& triangles) {
    // Both corners start at a real vertex rather than at zero, which would stretch the box of a
    // mesh lying away from the origin.
    Box box{triangles.front().a, triangles.front().a};
    for (const Triangle& t : triangles) {
        for (const Vector3& v : {t.a, t.b, t.c}) {
            box.low = {std::min(box.low.x, v.x), std::min(box.low.y, v.y),
                       std::min(box.low.z, v.z)};
            box.high = {std::max(box.high.x, v.x), std::max(box.high.y, v.y),
                        std::max(box.high.z, v.z)};
        }
    }
    return box;
}

// The query sets of a mesh. Near points lie within `near_reach` of a random point on a
// random triangle (by default 1 % of the bounding diagonal), and a near segment runs from
// one to another, at most `segment_reach` away when one is given (else anywhere).
MeshCase make_case(std::string name, std::vector<Triangle> triangles, std::uint32_t salt,
                   float near_reach = 0.0f, float segment_reach = 0.0f) {
    // Must come before bounds, and before near_point, where size() - 1 would wrap round to a huge
    // index on an empty list.
    if (triangles.empty()) {
        throw std::runtime_error("mesh " + name + " has no triangles");
    }
    const Box box = bounds(triangles);
    const Vector3 extent = box.high - box.low;
    const float diagonal = std::sqrt(length_squared(extent));
    const Vector3 centre = (box.low + box.high) * 0.5f;
    // One generator feeds all four query sets, so adding, removing or reordering a draw anywhere
    // below changes the queries that follow it and makes timings hard to compare with earlier
    // runs.
    auto random = seeded_generator(salt);
    const auto near_point = [&] {
        // Triangles are drawn with equal chance whatever their area, so finely divided parts of
        // the surface get more of the points.
        const Triangle& t =
            triangles[std::uniform_int_distribution<std::size_t>{0, triangles.size() - 1}(random)];
        float u = uniform(random, 0.0f, 1.0f);
        float v = uniform(random, 0.0f, 1.0f);
        // Folds the half of the unit square outside the triangle back into it: u = 0.8, v = 0.5
        // becomes 0.2, 0.5, whose sum of 0.7 is inside. The points stay evenly spread over the
        // triangle.
        if (u + v > 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        const Vector3 on = t.a + (t.b - t.a) * u + (t.c - t.a) * v;
        // At most 1 % of the diagonal away (or near_reach): up to that / sqrt(3) along
        // each axis.
        const float reach = (near_reach > 0.0f ? near_reach : 0.01f * diagonal) / std::sqrt(3.0f);
        // The offset fills a cube, not a ball. With a near_reach of 24 its half side is about
        // 13.86, and a corner lies sqrt(3 * 13.86^2), about 24, away.
        return on + Vector3{uniform(random, -reach, reach), uniform(random, -reach, reach),
                            uniform(random, -reach, reach)};
    };
    const auto far_point = [&] {
        // The offset goes a full extent each way: a mesh from 0 to 10 in x gets points from -5 to
        // 15. The mesh's own box is an eighth of that volume, so most far points start outside it.
        return centre + Vector3{uniform(random, -extent.x, extent.x),
                                uniform(random, -extent.y, extent.y),
                                uniform(random, -extent.z, extent.z)};
    };
    // Prepared from triangles while the vector is still whole; near_point also reads it by
    // reference, so it is moved into the result only after the loop.
    MeshCase out{std::move(name), {}, math::PreparedMesh(triangles), {}, {}, {}, {}};
    for (std::size_t i = 0; i < input_count; ++i) {
        out.near_points.push_back(near_point());
        out.far_points.push_back(far_point());
        const Vector3 from = near_point();
        Vector3 to = near_point();
        if (segment_reach > 0.0f) {
            // Toward the other point, at most segment_reach long.
            const float length = std::sqrt(length_squared(to - from));
            if (length > segment_reach) {
                // Keeps the direction and shortens the length: 480 with a reach of 192 is scaled
                // by 0.4. The test above also means the divisor is greater than zero.
                to = from + (to - from) * (segment_reach / length);
            }
        }
        out.near_segments.push_back({from, to});
        out.far_segments.push_back({far_point(), far_point()});
    }
    out.triangles = std::move(triangles);
    return out;
}

// The map belongs to the key type, not to the make function, so two makers with the same key type
// would share entries. A make that throws stores nothing, and the next call tries again. Nothing
// locks the map, so calls must not overlap between threads.
template <typename Key>
const MeshCase& cached(const Key& key, MeshCase (*make)(const Key&)) {
    static std::map<Key, std::unique_ptr<const MeshCase>, std::less<>> cases;
    auto it = cases.find(key);
    if (it == cases.end()) {
        it = cases.emplace(key, std::make_unique<const MeshCase>(make(key))).first;
    }
    return *it->second;
}

}  // namespace

// Keeps the order of mesh_sources, which sets the order of both the registered rows and the
// comparison rows.
const std::vector<std::string>& real_mesh_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const MeshSource& source : mesh_sources()) {
            out.push_back(source.name);
        }
        return out;
    }();
    return names;
}

// A value added to QuerySet would be called "far" here until it gets its own case, and its
// benchmark names would then clash with the far ones.
std::string_view query_set_name(QuerySet set) noexcept {
    return set == QuerySet::near ? "near" : "far";
}

const MeshCase& real_mesh_case(std::string_view name) {
    // The maker is passed as a plain function pointer, so the lambda can't capture anything and
    // takes the name through key.
    return cached<std::string>(std::string(name), [](const std::string& key) {
        const auto& sources = mesh_sources();
        const auto source = std::find_if(sources.begin(), sources.end(),
                                         [&](const MeshSource& s) { return s.name == key; });
        if (source == sources.end()) {
            throw std::runtime_error("no mesh named " + key);
        }
        return make_case(key, source->read(), 31);
    });
}

const MeshCase& terrain_case(int landblocks) {
    // The size must be positive, as a negative one turns into a huge std::size_t. The default
    // reach of 1 % of the diagonal would grow with the terrain, from about 43 at 16 landblocks to
    // about 348 at 128, so the two sizes would get different kinds of queries.
    return cached<int>(landblocks, [](const int& key) {
        // Near the ground as an entity is, at every size: within a cell of the surface,
        // segments of at most a landblock.
        return make_case("terrain " + std::to_string(key),
                         test_support::landblock_terrain(static_cast<std::size_t>(key)), 32, 24.0f,
                         192.0f);
    });
}

// Registration and mesh_query_comparisons both build their names here, so the two match exactly; a
// name spelled out elsewhere could drop its row from the table.
std::string query_benchmark_name(std::string_view query, std::string_view mesh, QuerySet set,
                                 std::string_view side) {
    return "mesh_query/" + std::string(query) + '/' + std::string(mesh) + '/' +
           std::string(query_set_name(set)) + '/' + std::string(side);
}

std::string build_benchmark_name(std::string_view mesh, std::string_view side) {
    return "mesh_build/" + std::string(mesh) + '/' + std::string(side);
}

std::string growth_benchmark_name(std::string_view query, int landblocks) {
    return "mesh_growth/" + std::string(query) + "/library/" + std::to_string(landblocks);
}

// May run during static initialisation, as it does for the library's side; the name list is a
// function-local static, so it is ready whatever order the files initialise in.
void register_mesh_side(std::string_view side, std::span<const NamedQuery> queries,
                        void (*build)(benchmark::State& state, const MeshCase& mesh)) {
    for (const std::string& name : real_mesh_names()) {
        for (const NamedQuery& query : queries) {
            for (const QuerySet set : {QuerySet::near, QuerySet::far}) {
                // Captures are copies because the benchmark runs long after these loops. The mesh
                // is looked up inside the lambda, so a filtered-out row loads nothing, and the
                // first load finishes before run starts its timed loop.
                benchmark::RegisterBenchmark(
                    query_benchmark_name(query.name, name, set, side).c_str(),
                    [name, set, run = query.run](benchmark::State& state) {
                        run(state, real_mesh_case(name), set);
                    });
            }
        }
        benchmark::RegisterBenchmark(
            build_benchmark_name(name, side).c_str(),
            [name, build](benchmark::State& state) { build(state, real_mesh_case(name)); });
    }
}

std::vector<MeshQueryComparison> mesh_query_comparisons() {
    // query and other go into benchmark names and must match the registered ones; the two words
    // fields only label the row.
    struct Pairing {
        std::string_view query;
        std::string_view words;
        std::string_view other;
        std::string_view other_words;
        double target;
    };
    constexpr Pairing pairings[] = {
        {closest_point_query, "closest point", embree_side, "Embree", 1.0},
        {closest_point_query, "closest point", cgal_side, "CGAL", 0.25},
        {surface_below_query, "surface below", embree_side, "Embree", 1.0},
        {first_hit_query, "first hit", embree_side, "Embree", 1.25},
        {first_hit_query, "first hit", cgal_side, "CGAL", 0.25},
    };
    // Each mesh gives five pairings on two query sets and two builds, 12 rows; with all eight
    // meshes and the three growth rows that makes 99.
    std::vector<MeshQueryComparison> out;
    for (const std::string& mesh : real_mesh_names()) {
        for (const Pairing& p : pairings) {
            for (const QuerySet set : {QuerySet::near, QuerySet::far}) {
                out.push_back({std::string(p.words) + ' ' + mesh + ' ' +
                                   std::string(query_set_name(set)) + " / " +
                                   std::string(p.other_words),
                               query_benchmark_name(p.query, mesh, set, library_side),
                               query_benchmark_name(p.query, mesh, set, p.other), p.target});
            }
        }
        out.push_back({"build " + mesh + " / Embree", build_benchmark_name(mesh, library_side),
                       build_benchmark_name(mesh, embree_side), 2.0});
        out.push_back({"build " + mesh + " / CGAL", build_benchmark_name(mesh, library_side),
                       build_benchmark_name(mesh, cgal_side), 1.0});
    }
    // Here the library is its own baseline: 128^2 landblocks against 16^2 is 64 times the ground,
    // with a target of 3. These rows don't depend on the real meshes.
    for (const std::string_view query :
         {closest_point_query, surface_below_query, first_hit_query}) {
        out.push_back({std::string(query) + " terrain " + std::to_string(large_terrain) + "^2 / " +
                           std::to_string(small_terrain) + "^2 landblocks",
                       growth_benchmark_name(query, large_terrain),
                       growth_benchmark_name(query, small_terrain), 3.0});
    }
    return out;
}

}  // namespace brindlecot::bench
