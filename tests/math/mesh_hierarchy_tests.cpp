// SPDX-License-Identifier: MIT
// The prepared mesh's queries against the plain loops over the same triangles, on real
// meshes and a landblock terrain: the closest point, the surface below and the first
// hit must give the loops' answers to the bit, whatever the prepared mesh does to find
// them faster, on every vector path, with special floats, and from several threads.
// Each mesh and query kind is a check of its own.

#include "bits.hpp"
#include "math/mesh_paths.hpp"
#include "mesh_hits.hpp"
#include "off_reader.hpp"
#include "real_meshes.hpp"
#include "special_floats.hpp"
#include "terrain.hpp"
#include "test_main.hpp"
#include "xorshift.hpp"

#include <brindlecot/math.hpp>
#include <brindlecot_runner/assertions.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace brindlecot::math::mesh_hierarchy_tests {
namespace {

using runner::debug_text;
using test_support::from_bits;
using test_support::inf;
using test_support::nan;
using test_support::same_bits;
using test_support::same_bits_or_both_nan;
using test_support::same_hit;

// --- the meshes ------------------------------------------------------------------------

#ifdef BRINDLECOT_TEST_HAVE_CGAL_MESHES
constexpr std::size_t cgal_count = test_support::cgal_mesh_names.size();
#else
constexpr std::size_t cgal_count = 0;
#endif
#ifdef BRINDLECOT_TEST_HAVE_ASSIMP_MODELS
constexpr std::size_t assimp_count = test_support::assimp_model_names.size();
#else
constexpr std::size_t assimp_count = 0;
#endif
// Landblocks on a side: 32,768 triangles always, and as far as 2.1 million where the
// build gives the loops the time (BRINDLECOT_MESH_TEST_TERRAINS).
constexpr std::array<std::size_t, 4> all_terrain_sizes{16, 32, 64, 128};
constexpr std::size_t terrain_count = BRINDLECOT_MESH_TEST_TERRAINS;
static_assert(terrain_count >= 1 && terrain_count <= all_terrain_sizes.size());
constexpr std::size_t mesh_count = cgal_count + assimp_count + terrain_count;

// Mesh m of the checks: the CGAL meshes, the assimp models, then the terrains.
std::string mesh_name(std::size_t m) {
    if (m < cgal_count) {
        return "cgal/" + std::string(test_support::cgal_mesh_names[m]);
    }
    if (m < cgal_count + assimp_count) {
        return "assimp/" + std::string(test_support::assimp_model_names[m - cgal_count]);
    }
    return "terrain/" + std::to_string(all_terrain_sizes[m - cgal_count - assimp_count]) + "x" +
           std::to_string(all_terrain_sizes[m - cgal_count - assimp_count]);
}

std::vector<Triangle> load_mesh(std::size_t m) {
    if (m < cgal_count) {
        return test_support::cgal_mesh(test_support::cgal_mesh_names[m]);
    }
    if (m < cgal_count + assimp_count) {
        return test_support::assimp_model(test_support::assimp_model_names[m - cgal_count]);
    }
    return test_support::landblock_terrain(all_terrain_sizes[m - cgal_count - assimp_count]);
}

// A name fit for a check: lower case letters, digits and underscores.
std::string check_word(const std::string& name) {
    std::string out;
    for (const char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    return out;
}

// --- how many queries ------------------------------------------------------------------

// What one triangle costs each loop, in triangles of the closest point's (which visits
// several at once on the vector paths): roughly, as measured on x86-64.
constexpr std::size_t closest_point_cost = 1;
constexpr std::size_t surface_below_cost = 6;
constexpr std::size_t first_hit_cost = 14;
// The queries about one point in special_queries: the closest point, the surface below
// and two segments, for four ways of putting a special float in the point.
constexpr std::size_t queries_per_special_point = std::size_t{4} * 4;
constexpr std::size_t special_cost =
    4 * (closest_point_cost + surface_below_cost + 2 * first_hit_cost);

// The loops visit every triangle for every query, so a check gets the queries that fit
// in BRINDLECOT_MESH_TEST_TRIANGLE_VISITS visits of the closest point's loop, up to
// BRINDLECOT_MESH_TEST_QUERIES.
std::size_t query_count(std::size_t triangles, std::size_t cost) {
    const std::size_t fit = static_cast<std::size_t>(BRINDLECOT_MESH_TEST_TRIANGLE_VISITS) /
                            (std::max<std::size_t>(triangles, 1) * cost);
    return std::clamp<std::size_t>(fit, 1, BRINDLECOT_MESH_TEST_QUERIES);
}

// --- random points on and around a mesh ------------------------------------------------

// A float in [0, 1) from 24 random bits.
float unit_float(test_support::Xorshift32& random) noexcept {
    return static_cast<float>(random.next() >> 8) * 0x1p-24f;
}

struct Box {
    Vector3 low{inf, inf, inf};
    Vector3 high{-inf, -inf, -inf};

    // The box of the finite vertices.
    explicit Box(std::span<const Triangle> triangles) {
        for (const Triangle& t : triangles) {
            for (const Vector3& v : {t.a, t.b, t.c}) {
                if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) {
                    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
                    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
                }
            }
        }
    }

    [[nodiscard]] float diagonal() const noexcept { return length(high - low); }
};

// Where the queries of one mesh come from: its triangles, its box, a fixed sequence.
class Sampler {
public:
    explicit Sampler(std::span<const Triangle> triangles)
        : triangles_(triangles), box_(triangles), near_(0.01f * box_.diagonal()) {}

    const Triangle& triangle() noexcept {
        return triangles_[random_.next() % static_cast<std::uint32_t>(triangles_.size())];
    }
    // A point of the triangle, up to rounding.
    Vector3 on(const Triangle& t) noexcept {
        float u = unit_float(random_);
        float v = unit_float(random_);
        if (u + v > 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        return t.a + (t.b - t.a) * u + (t.c - t.a) * v;
    }
    Vector3 on_surface() noexcept { return on(triangle()); }
    // A vector in the cube of half-side `size`.
    Vector3 offset(float size) noexcept {
        return Vector3{2.0f * unit_float(random_) - 1.0f, 2.0f * unit_float(random_) - 1.0f,
                       2.0f * unit_float(random_) - 1.0f} *
               size;
    }
    // Within 1 % of the box's diagonal of the surface.
    Vector3 near_surface() noexcept { return on_surface() + offset(near_); }
    // Anywhere in the box of twice the mesh's size about the same centre.
    Vector3 in_double_box() noexcept {
        const Vector3 size = box_.high - box_.low;
        return Vector3{box_.low.x + size.x * (2.0f * unit_float(random_) - 0.5f),
                       box_.low.y + size.y * (2.0f * unit_float(random_) - 0.5f),
                       box_.low.z + size.z * (2.0f * unit_float(random_) - 0.5f)};
    }
    // A point of one of the triangle's edges, its ends included.
    std::pair<Vector3, Vector3> edge(const Triangle& t) noexcept {
        switch (random_.next() % 3) {
            case 0:
                return {t.a, t.b};
            case 1:
                return {t.b, t.c};
            default:
                return {t.c, t.a};
        }
    }
    Vector3 vertex(const Triangle& t) noexcept { return edge(t).first; }
    float unit() noexcept { return unit_float(random_); }
    [[nodiscard]] float near_size() const noexcept { return near_; }
    [[nodiscard]] float diagonal() const noexcept { return box_.diagonal(); }

private:
    std::span<const Triangle> triangles_;
    Box box_;
    float near_;
    test_support::Xorshift32 random_;
};

// --- the comparisons -------------------------------------------------------------------

// What one mesh's queries compare: the prepared form of the triangles against the
// loops over them, on every path the CPU runs.
class Differential {
public:
    Differential(std::string name, std::vector<Triangle> triangles)
        : name_(std::move(name)), triangles_(std::move(triangles)), prepared_(triangles_) {
        for (const detail::Path& path : detail::compiled_paths()) {
            if (path.supported()) {
                paths_.push_back(&path);
            }
        }
    }

    [[nodiscard]] std::span<const Triangle> triangles() const noexcept { return triangles_; }
    [[nodiscard]] const PreparedMesh& prepared() const noexcept { return prepared_; }

    // The closest point, by the public query or on one of the paths, in turn.
    void closest_point(const Vector3& p) {
        const std::optional<MeshHit> loop = closest_point_on_mesh(triangles_, p);
        const std::size_t turn = next_path_++ % (paths_.size() + 1);
        if (turn == paths_.size()) {
            expect_same(loop, closest_point_on_mesh(prepared_, p), "closest_point_on_mesh",
                        [&] { return debug_text(p); });
        } else {
            const detail::Path& path = *paths_[turn];
            expect_same(loop, detail::closest_point_on_mesh(path, prepared_, p), path.name,
                        [&] { return debug_text(p); });
        }
    }
    void surface_below(const Vector3& p) {
        expect_same(math::surface_below(triangles_, p), math::surface_below(prepared_, p),
                    "surface_below", [&] { return debug_text(p); });
    }
    void first_hit(const Vector3& from, const Vector3& to) {
        expect_same(math::first_hit(triangles_, from, to), math::first_hit(prepared_, from, to),
                    "first_hit", [&] { return debug_text(from) + " to " + debug_text(to); });
    }

private:
    // `query` names the query (or the path of the closest point); `arguments` tells what
    // it was asked, only when the answers differ.
    template <class Hit, class Arguments>
    void expect_same(const std::optional<Hit>& loop, const std::optional<Hit>& got,
                     const char* query, const Arguments& arguments) const {
        BC_ASSERT(same_hit(loop, got), name_, " (", triangles_.size(), " triangles): ", query,
                  " of ", arguments(), " is ", debug_text(got), " on the prepared mesh, ",
                  debug_text(loop), " by the loop");
    }

    std::string name_;
    std::vector<Triangle> triangles_;
    PreparedMesh prepared_;
    std::vector<const detail::Path*> paths_;
    std::size_t next_path_ = 0;
};

// --- the query sets --------------------------------------------------------------------

// Half near the surface, half anywhere in the doubled box.
void closest_points(Differential& d, std::size_t queries) {
    Sampler sample(d.triangles());
    for (std::size_t q = 0; q < queries; ++q) {
        d.closest_point(q % 2 == 0 ? sample.near_surface() : sample.in_double_box());
    }
}

// Points on a triangle, just above and below it, on its vertices (shared by its
// neighbours) and on the midpoints of its edges, and anywhere in the box.
void surfaces_below(Differential& d, std::size_t queries) {
    Sampler sample(d.triangles());
    for (std::size_t q = 0; q < queries; ++q) {
        const Triangle& t = sample.triangle();
        const float dz = sample.near_size() * sample.unit();
        Vector3 p{};
        switch (q % 7) {
            case 0:
                p = sample.on(t);
                break;
            case 1:
                p = sample.on(t) + Vector3{0, 0, dz};
                break;
            case 2:
                p = sample.on(t) - Vector3{0, 0, dz};
                break;
            case 3:
                p = sample.vertex(t);
                break;
            case 4:
                p = sample.vertex(t) + Vector3{0, 0, q % 2 == 0 ? dz : -dz};
                break;
            case 5: {
                const auto [u, v] = sample.edge(t);
                p = u + (v - u) * 0.5f;
                break;
            }
            default:
                p = sample.in_double_box();
                break;
        }
        d.surface_below(p);
    }
}

// Segments from the surface to the surface, grazing an edge (nearly in the plane of a
// triangle, across one of its edges), along an edge, through a vertex, and anywhere.
void first_hits(Differential& d, std::size_t queries) {
    Sampler sample(d.triangles());
    const float far = sample.diagonal();
    for (std::size_t q = 0; q < queries; ++q) {
        const Triangle& t = sample.triangle();
        Vector3 from{};
        Vector3 to{};
        switch (q % 6) {
            case 0:
                from = sample.on(t);
                to = sample.on_surface();
                break;
            case 1: {
                // Across the edge from p to r, in the plane tilted by a thousandth.
                const auto [p, r] = sample.edge(t);
                const Vector3 normal = cross(t.b - t.a, t.c - t.a);
                const Vector3 across = cross(normal, r - p);
                const Vector3 at = p + (r - p) * sample.unit();
                const Vector3 way = across * (1.0f / length(across)) +
                                    normal * (1e-3f * (sample.unit() - 0.5f) / length(normal));
                from = at - way * (0.5f * far * sample.unit());
                to = at + way * (0.5f * far * sample.unit());
                break;
            }
            case 2: {
                const auto [p, r] = sample.edge(t);
                from = p - (r - p) * sample.unit();
                to = r + (r - p) * sample.unit();
                break;
            }
            case 3: {
                const Vector3 v = sample.vertex(t);
                const Vector3 way = sample.offset(far);
                from = v - way;
                to = v + way;
                break;
            }
            case 4:
                from = sample.in_double_box();
                to = sample.in_double_box();
                break;
            default:
                from = sample.in_double_box();
                to = sample.on(t);
                break;
        }
        d.first_hit(from, to);
    }
}

// Special floats in each coordinate of the queries, about points of the mesh.
constexpr std::array<float, 10> special_values{nan,
                                               inf,
                                               -inf,
                                               -0.0f,
                                               0.0f,
                                               from_bits(0x00000001u),
                                               from_bits(0x80000001u),
                                               from_bits(0x007FFFFFu),
                                               std::numeric_limits<float>::max(),
                                               -std::numeric_limits<float>::max()};

void special_queries(Differential& d, std::size_t points) {
    Sampler sample(d.triangles());
    for (std::size_t q = 0; q < points; ++q) {
        const Vector3 base = sample.near_surface();
        const Vector3 other = sample.near_surface();
        const float s = special_values[q % special_values.size()];
        // One coordinate special, then all three.
        for (std::size_t axis = 0; axis < 4; ++axis) {
            Vector3 p = base;
            if (axis == 0 || axis == 3) {
                p.x = s;
            }
            if (axis == 1 || axis == 3) {
                p.y = s;
            }
            if (axis == 2 || axis == 3) {
                p.z = s;
            }
            d.closest_point(p);
            d.surface_below(p);
            d.first_hit(p, other);
            d.first_hit(other, p);
        }
    }
}

// The mesh with NaN, infinite, huge and degenerate triangles put among its own: first,
// last and spread through it.
std::vector<Triangle> poisoned(std::span<const Triangle> triangles) {
    const Triangle& some = triangles[triangles.size() / 2];
    const Vector3 m = some.a;
    const std::array<Triangle, 8> bad{{
        {{nan, m.y, m.z}, some.b, some.c},
        {some.a, {m.x, inf, m.z}, some.c},
        {some.a, some.b, {-inf, -inf, -inf}},
        {{nan, nan, nan}, {nan, nan, nan}, {nan, nan, nan}},
        {m, m, m},
        {some.a, some.b, some.a + (some.b - some.a) * 2.0f},
        {{3e38f, 3e38f, 3e38f}, {-3e38f, 3e38f, 0}, {0, -3e38f, -3e38f}},
        {{-0.0f, -0.0f, -0.0f}, some.b, {from_bits(0x00000001u), 0, 0}},
    }};
    std::vector<Triangle> out;
    const std::size_t spacing = std::max<std::size_t>(triangles.size() / 13, 1);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (i % spacing == 0) {
            out.push_back(bad[(i / spacing) % bad.size()]);
        }
        out.push_back(triangles[i]);
    }
    out.push_back(bad[0]);
    return out;
}

// --- watertightness --------------------------------------------------------------------

using test_support::VertexBits;

Vector3 unit_normal(const Triangle& t) noexcept {
    const Vector3 n = cross(t.b - t.a, t.c - t.a);
    return n * (1.0f / length(n));
}

// The edges that two triangles share, each running one way in one and the other way in
// the other (a surface without a fold or seam there), and the vertices all of whose
// edges are so: where a segment that crosses the surface cannot pass between triangles.
struct SharedPlaces {
    struct Edge {
        Vector3 p;
        Vector3 q;
        std::array<std::size_t, 2> triangles;
    };
    struct Vertex {
        Vector3 v;
        std::vector<std::size_t> triangles;
    };
    std::vector<Edge> edges;
    std::vector<Vertex> vertices;

    explicit SharedPlaces(std::span<const Triangle> mesh) {
        // Each directed edge with its triangle, by its ends' bits in order.
        std::map<std::pair<VertexBits, VertexBits>, std::vector<std::pair<std::size_t, bool>>> at;
        std::map<VertexBits, std::vector<std::size_t>> fans;
        std::map<VertexBits, Vector3> points;
        for (std::size_t i = 0; i < mesh.size(); ++i) {
            const std::array<Vector3, 3> v{mesh[i].a, mesh[i].b, mesh[i].c};
            for (std::size_t k = 0; k < 3; ++k) {
                const VertexBits from = test_support::vertex_bits(v[k]);
                const VertexBits to = test_support::vertex_bits(v[(k + 1) % 3]);
                at[std::minmax(from, to)].emplace_back(i, from < to);
                fans[from].push_back(i);
                points[from] = v[k];
            }
        }
        std::map<VertexBits, bool> whole;  // every edge of the vertex shared as above
        for (const auto& [ends, uses] : at) {
            const bool shared = uses.size() == 2 && uses[0].second != uses[1].second &&
                                uses[0].first != uses[1].first;
            if (shared) {
                edges.push_back(
                    {points[ends.first], points[ends.second], {uses[0].first, uses[1].first}});
            }
            for (const VertexBits& end : {ends.first, ends.second}) {
                const auto [it, inserted] = whole.emplace(end, shared);
                if (!inserted) {
                    it->second = it->second && shared;
                }
            }
        }
        for (const auto& [v, all_shared] : whole) {
            if (all_shared) {
                vertices.push_back({points[v], fans[v]});
            }
        }
    }
};

// Whether a segment along `way` crosses every triangle of `around` from its back to its
// front: then, near the point they share, the triangles seen along the segment cover
// the point on every side, and a watertight test must find one.
bool crosses_all(std::span<const Triangle> mesh, const std::vector<std::size_t>& around,
                 const Vector3& way) {
    return std::all_of(around.begin(), around.end(),
                       [&](std::size_t i) { return dot(unit_normal(mesh[i]), way) > 1e-3f; });
}

bool meets_any(std::span<const Triangle> mesh, const std::vector<std::size_t>& around,
               const Vector3& from, const Vector3& to) {
    return std::any_of(around.begin(), around.end(),
                       [&](std::size_t i) { return mesh[i].segment_hit(from, to).has_value(); });
}

// --- the checks ------------------------------------------------------------------------

enum class Kind { closest_point, surface_below, first_hit, special_floats, watertight };

struct KindName {
    Kind kind;
    std::string_view name;
};
constexpr std::array<KindName, 5> kinds{{
    {Kind::closest_point, "closest_point"},
    {Kind::surface_below, "surface_below"},
    {Kind::first_hit, "first_hit"},
    {Kind::special_floats, "special_floats"},
    {Kind::watertight, "watertight"},
}};

// Segments from far away through every point of every shared edge and vertex, and on
// through to as far beyond: the triangles there must meet them, and so must the loop
// and the prepared mesh (on as many of them as the loop has the time for).
void watertight(const std::string& name, std::span<const Triangle> mesh) {
    const PreparedMesh prepared(mesh);
    const SharedPlaces places(mesh);
    const float far = Box(mesh).diagonal();
    // Every segment meets the triangles there; the loop and the prepared mesh see one in
    // `stride`.
    const std::size_t stride =
        std::max<std::size_t>(1, (places.edges.size() * 3 + places.vertices.size()) /
                                     query_count(mesh.size(), 2 * first_hit_cost));
    std::size_t made = 0;
    const auto expect_hit = [&](const std::vector<std::size_t>& around, const Vector3& target,
                                const Vector3& way, const std::string& what) {
        const Vector3 from = target - way * far;
        const Vector3 to = target + way * far;
        BC_ASSERT(meets_any(mesh, around, from, to), name, ": the segment from ", debug_text(from),
                  " to ", debug_text(to), " through ", what, " at ", debug_text(target),
                  " meets none of the ", around.size(), " triangles there");
        if (made++ % stride == 0) {
            BC_ASSERT(
                first_hit(mesh, from, to).has_value() && first_hit(prepared, from, to).has_value(),
                name, ": first_hit misses the segment from ", debug_text(from), " to ",
                debug_text(to), " through ", what, " at ", debug_text(target));
        }
    };
    constexpr std::array<float, 3> along{0.5f, 1.0f / 3.0f, 0.9f};
    for (const SharedPlaces::Edge& e : places.edges) {
        const std::vector<std::size_t> around{e.triangles[0], e.triangles[1]};
        const Vector3 sum = unit_normal(mesh[around[0]]) + unit_normal(mesh[around[1]]);
        const Vector3 way = sum * (1.0f / length(sum));
        if (!crosses_all(mesh, around, way)) {
            continue;  // a fold back on itself: no segment crosses both
        }
        for (const float s : along) {
            expect_hit(around, e.p + (e.q - e.p) * s, way, "an edge");
        }
    }
    for (const SharedPlaces::Vertex& v : places.vertices) {
        Vector3 sum{};
        for (const std::size_t i : v.triangles) {
            sum = sum + unit_normal(mesh[i]);
        }
        const Vector3 way = sum * (1.0f / length(sum));
        if (crosses_all(mesh, v.triangles, way)) {
            expect_hit(v.triangles, v.v, way, "a vertex");
        }
    }
    // On a closed mesh of triangles turned all one way, every edge is shared so.
    BC_ASSERT(!test_support::is_closed(mesh) || 2 * places.edges.size() == 3 * mesh.size(), name,
              " is closed, but only ", places.edges.size(), " of its ", 3 * mesh.size() / 2,
              " edges run opposite ways in their two triangles");
}

// Where every row of a mesh and a kind points: the function that runs it.
constexpr runner::SourceSpan run_source{__FILE__, __LINE__ + 1, 6, 8};
void run(std::size_t m, Kind kind) {
    const std::string name = mesh_name(m);
    std::vector<Triangle> triangles = load_mesh(m);
    if (kind == Kind::watertight) {
        watertight(name, triangles);
        return;
    }
    if (kind == Kind::special_floats) {
        // Special queries on the mesh, then on the mesh with bad triangles among its own,
        // and there the other queries too.
        // As many points as fit, and no more queries than the other checks make.
        const std::size_t points =
            std::min<std::size_t>(query_count(triangles.size(), special_cost),
                                  BRINDLECOT_MESH_TEST_QUERIES / queries_per_special_point + 1);
        Differential plain(name, triangles);
        special_queries(plain, points);
        Differential bad(name + " with bad triangles", poisoned(triangles));
        special_queries(bad, points);
        closest_points(bad, query_count(bad.triangles().size(), 4 * closest_point_cost));
        surfaces_below(bad, query_count(bad.triangles().size(), 4 * surface_below_cost));
        first_hits(bad, query_count(bad.triangles().size(), 4 * first_hit_cost));
        return;
    }
    const std::size_t size = triangles.size();
    Differential d(name, std::move(triangles));
    switch (kind) {
        case Kind::closest_point:
            closest_points(d, query_count(size, closest_point_cost));
            break;
        case Kind::surface_below:
            surfaces_below(d, query_count(size, surface_below_cost));
            break;
        default:
            first_hits(d, query_count(size, first_hit_cost));
            break;
    }
}

template <std::size_t M, std::size_t K>
void check() {
    run(M, kinds[K].kind);
}

// Several threads query one prepared mesh at once, each in its own order, against the
// loops' answers computed beforehand.
BRINDLECOT_CHECK(threads_share_one_prepared_mesh) {
    const std::vector<Triangle> triangles = test_support::landblock_terrain(16);
    const PreparedMesh prepared(triangles);
    constexpr std::size_t thread_count = 4;
    // Enough queries for the threads to overlap, even where the loops have little time.
    const std::size_t queries = std::max<std::size_t>(
        32, query_count(triangles.size(),
                        thread_count * (closest_point_cost + surface_below_cost + first_hit_cost)));
    Sampler sample(triangles);
    std::vector<Vector3> points;
    std::vector<std::optional<MeshHit>> nearest;
    std::vector<std::optional<SurfaceHit>> below;
    std::vector<std::optional<SegmentHit>> hits;
    for (std::size_t q = 0; q < queries; ++q) {
        points.push_back(sample.near_surface() + Vector3{0, 0, 0.5f * sample.near_size()});
        nearest.push_back(closest_point_on_mesh(triangles, points.back()));
        below.push_back(surface_below(triangles, points.back()));
    }
    for (std::size_t q = 0; q < queries; ++q) {
        hits.push_back(first_hit(triangles, points[q], points[(q + 1) % queries]));
    }
    std::array<std::size_t, thread_count> wrong{};
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < thread_count; ++k) {
        threads.emplace_back([&, k] {
            // Thread k goes through the queries with a stride of its own.
            for (std::size_t n = 0; n < queries; ++n) {
                const std::size_t q = (n * (2 * k + 1)) % queries;
                const bool right =
                    same_hit(nearest[q], closest_point_on_mesh(prepared, points[q])) &&
                    same_hit(below[q], surface_below(prepared, points[q])) &&
                    same_hit(hits[q], first_hit(prepared, points[q], points[(q + 1) % queries]));
                wrong[k] += right ? 0 : 1;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t k = 0; k < thread_count; ++k) {
        BC_ASSERT(wrong[k] == 0, "thread ", k, " got ", wrong[k], " of ", queries,
                  " answers other than the loops'");
    }
}

// The OFF reader: polygons cut into fans, and errors that say where and what.
BRINDLECOT_CHECK(off_reader_reads_polygons_and_refuses_malformed_files) {
    std::istringstream square(
        "OFF\n# a comment\n5 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n9 9 9\n"
        "4 0 1 2 3\n3 4 0 1 255 0 0\n");
    const std::vector<Triangle> read = test_support::read_off(square, "square");
    const std::vector<Triangle> expected{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                                         {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                         {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}}};
    BC_ASSERT(read == expected, std::to_string(read.size()));
    struct Malformed {
        std::string_view text;
        std::string_view message;
    };
    constexpr std::array<Malformed, 6> cases{{
        {"PLY\n1 0 0\n", "bad:1: the header is not \"OFF\""},
        {"OFF\n3 1\n", "bad:2: the text ends before the edge count"},
        {"OFF\n1 0 0\n0 x 0\n", "bad:3: a vertex coordinate is \"x\", not a number"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n",
         "bad:6: face 0 has 2 vertices, fewer than three"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "bad:6: face 0 names vertex 3 of 3"},
        {"OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         "bad:6: the text ends before a face's vertex count"},
    }};
    for (const Malformed& c : cases) {
        std::istringstream in{std::string(c.text)};
        std::string message = "no error";
        try {
            static_cast<void>(test_support::read_off(in, "bad"));
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        BC_ASSERT(message == c.message, "\"", message, "\", expected \"", c.message, "\"");
    }
}

// Whether a mesh is closed, from its edges: the meshes the watertightness checks rely on.
BRINDLECOT_CHECK(closed_meshes_are_told_from_open_ones) {
    const std::vector<Triangle> tetrahedron{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                                            {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                            {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    BC_ASSERT(test_support::is_closed(tetrahedron));
    // A face missing; a face doubled (three faces on its edges); -0.0 where 0 was (split
    // vertex bits).
    const std::vector<Triangle> open(tetrahedron.begin(), tetrahedron.end() - 1);
    std::vector<Triangle> doubled = tetrahedron;
    doubled.push_back(tetrahedron[3]);
    std::vector<Triangle> split = tetrahedron;
    split[1].a = {-0.0f, 0, 0};
    for (const auto& mesh : {open, doubled, split, std::vector<Triangle>{}}) {
        BC_ASSERT(!test_support::is_closed(mesh), std::to_string(mesh.size()));
    }
    BC_ASSERT(!test_support::is_closed(test_support::landblock_terrain(1)));
}

// The terrain: its size, its grid and the bits its neighbours share.
BRINDLECOT_CHECK(terrain_is_a_grid_of_landblocks_that_share_vertices) {
    const std::vector<Triangle> terrain = test_support::landblock_terrain(2);
    BC_ASSERT(terrain.size() == std::size_t{2} * 2 * 8 * 8 * 2);
    const Box box(terrain);
    BC_ASSERT(box.low.x == 0 && box.low.y == 0 && box.high.x == 384 && box.high.y == 384,
              debug_text(box.low), " ", debug_text(box.high));
    // Every point of the ground has a surface below it from above, and each interior
    // edge is shared by exactly two triangles, run opposite ways.
    const SharedPlaces places(terrain);
    BC_ASSERT(places.edges.size() == 3 * 16 * 16 - 2 * 16, std::to_string(places.edges.size()));
    BC_ASSERT(places.vertices.size() == std::size_t{15} * 15,
              std::to_string(places.vertices.size()));
    for (const float x : {0.0f, 12.5f, 191.0f, 383.9f}) {
        BC_ASSERT(surface_below(terrain, {x, x / 2, 1000}).has_value(), debug_text(x));
    }
}

// Mesh and kind from the table's rows, with names such as
// "math::mesh_hierarchy::closest_point::cgal_armadillo".
template <std::size_t... I>
std::vector<runner::CheckEntry> mesh_rows(std::index_sequence<I...>) {
    static std::deque<std::string> names;
    std::vector<runner::CheckEntry> rows;
    const auto add = [&](std::size_t m, std::size_t k, void (*function)()) {
        names.push_back("math::mesh_hierarchy::" + std::string(kinds[k].name) +
                        "::" + check_word(mesh_name(m)));
        rows.push_back({names.back(), run_source, false, false, runner::CheckKind::unit, function});
    };
    (add(I / kinds.size(), I % kinds.size(), &check<I / kinds.size(), I % kinds.size()>), ...);
    return rows;
}

std::span<const runner::CheckEntry> table() {
    static const std::vector<runner::CheckEntry> rows = [] {
        std::vector<runner::CheckEntry> out{
            BRINDLECOT_CHECK_ROW("math::mesh_hierarchy::", threads_share_one_prepared_mesh),
            BRINDLECOT_CHECK_ROW("math::mesh_hierarchy::",
                                 off_reader_reads_polygons_and_refuses_malformed_files),
            BRINDLECOT_CHECK_ROW("math::mesh_hierarchy::", closed_meshes_are_told_from_open_ones),
            BRINDLECOT_CHECK_ROW("math::mesh_hierarchy::",
                                 terrain_is_a_grid_of_landblocks_that_share_vertices),
        };
        const std::vector<runner::CheckEntry> meshes =
            mesh_rows(std::make_index_sequence<mesh_count * kinds.size()>{});
        out.insert(out.end(), meshes.begin(), meshes.end());
        return out;
    }();
    return rows;
}

}  // namespace
}  // namespace brindlecot::math::mesh_hierarchy_tests

BRINDLECOT_TEST_PROGRAM(brindlecot::math::mesh_hierarchy_tests::table());
