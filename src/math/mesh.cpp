// SPDX-License-Identifier: MIT
// The mesh queries: the choice of path, and what the kernels leave to the code that runs
// on every CPU (see mesh_paths.hpp).

#include "math/mesh_paths.hpp"
#include "math/preconditions.hpp"
#include "math/prepared_mesh.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace brindlecot::math {
namespace detail {
namespace {

bool always() noexcept {
    return true;
}

#if BRINDLECOT_MESH_X86_PATHS
bool has_avx2() noexcept {
    return __builtin_cpu_supports("avx2");
}
// The AVX-512 path hands short runs to the AVX2 kernels.
bool has_avx512() noexcept {
    return __builtin_cpu_supports("avx512f") && has_avx2();
}
#endif

#if BRINDLECOT_MESH_PORTABLE_KERNELS
constexpr const Kernels* portable = &portable_kernels;
#else
constexpr const Kernels* portable = nullptr;
#endif

// Up to how many triangles each path takes the scalar query (see Path), measured on
// meshes around a moving point: the AVX kernels beat it from five triangles on (a
// mesh of up to four never reaches them); four lanes of SSE2 do more work per triangle
// than the scalar query whose branches are learned, and beat it only past sixteen.
constexpr std::size_t portable_scalar_max = 16;
constexpr std::array paths {
#if BRINDLECOT_MESH_X86_PATHS
    Path{"avx512", has_avx512, &avx512_kernels, detail::few_triangles},
        Path{"avx2", has_avx2, &avx2_kernels, detail::few_triangles},
#endif
        Path{"portable", always, portable, portable_scalar_max},
};

// The nine floats of each triangle, from triangle `first` on: what the kernels take.
const float* floats_of(std::span<const Triangle> triangles, std::size_t first) noexcept {
    static_assert(sizeof(Triangle) == 9 * sizeof(float));
    return &triangles[first].a.x;
}

// The storage of a prepared mesh, null for an empty one.
const math::detail::PreparedMeshStorage* storage_of(const PreparedMesh& mesh) noexcept {
    return math::detail::PreparedMeshAccess::storage(mesh);
}

// Runs the kernels of a path over triangles 0 .. count - 1, calling `run(kernels, first,
// n)` for each run of n triangles from `first` on, in order: the whole steps of the
// widest kernels (at most triangles_per_call a call), then the rest in one step of the
// narrowest kernel with room for it.
template <class Run>
void run_kernels(const Kernels& widest, std::size_t count, Run run) noexcept {
    const std::size_t whole = count & ~(widest.lanes - 1);
    for (std::size_t first = 0; first < whole; first += triangles_per_call) {
        run(widest, first, std::min(triangles_per_call, whole - first));
    }
    if (whole != count) {
        const Kernels* k = &widest;
        while (k->narrower != nullptr && k->narrower->lanes >= count - whole) {
            k = k->narrower;
        }
        run(*k, whole, count - whole);
    }
}

std::optional<MeshHit> nearest(const Path& path, std::span<const Triangle> triangles,
                               const Vector3& p) noexcept {
    const std::size_t count = triangles.size();
    if (count == 0) {
        return std::nullopt;
    }
    if (path.kernels == nullptr || count <= path.scalar_max) {
        return math::detail::nearest_by_scalar(triangles, count, p);
    }
    KernelHit best{0, std::numeric_limits<float>::quiet_NaN(), false, {}};
    run_kernels(*path.kernels, count, [&](const Kernels& k, std::size_t first, std::size_t n) {
        KernelHit hit;
        k.nearest(floats_of(triangles, first), n, p, hit);
        // A later run wins only with a smaller distance, or a number over NaN.
        if (math::detail::beats(hit.distance, best.distance,
                                math::detail::distance_is_nan(best.distance))) {
            best = hit;
            best.index += first;
        }
    });
    // By the scalar query, the point of a winner from an earlier step, and the NaN the
    // scalar query makes where every distance is NaN (the first triangle then).
    if (!best.point_known || math::detail::distance_is_nan(best.distance)) {
        return math::detail::hit_of(triangles, best.index, p);
    }
    return MeshHit{best.index, best.point, best.distance};
}

// The closest point of each triangle into out (as many points as triangles).
void points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
            Vector3* out) noexcept {
    if (path.kernels == nullptr || triangles.size() <= path.scalar_max) {
        for (std::size_t i = 0; i < triangles.size(); ++i) {
            out[i] = triangles[i].closest_point(p);
        }
        return;
    }
    run_kernels(*path.kernels, triangles.size(),
                [&](const Kernels& k, std::size_t first, std::size_t n) {
                    k.points(floats_of(triangles, first), n, p, out + first);
                });
}

}  // namespace

std::span<const Path> compiled_paths() noexcept {
    return paths;
}

const Path& chosen_path() noexcept {
    static const Path& chosen = *std::find_if(paths.begin(), paths.end(),
                                              [](const Path& path) { return path.supported(); });
    return chosen;
}

std::optional<MeshHit> closest_point_on_larger_mesh(const Path& path,
                                                    std::span<const Triangle> triangles,
                                                    const Vector3& p) noexcept {
    return nearest(path, triangles, p);
}

void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    points(path, triangles.first(std::min(triangles.size(), out.size())), p, out.data());
}

std::optional<MeshHit> closest_point_on_larger_mesh(const Path& path, const PreparedMesh& mesh,
                                                    const Vector3& p) noexcept {
    const auto* storage = storage_of(mesh);
    if (storage == nullptr) {
        return std::nullopt;
    }
    if (storage->has_hierarchy()) {
        return closest_in_hierarchy(*storage, path.kernels, p);
    }
    return nearest(path, storage->triangles(), p);
}

void closest_points(const Path& path, const PreparedMesh& mesh, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    const auto* storage = storage_of(mesh);
    if (storage == nullptr) {
        return;
    }
    if (!storage->has_hierarchy()) {
        closest_points(path, storage->triangles(), p, out);
        return;
    }
    // The triangles are in leaf order: a block of them at a time, each point then written
    // where its triangle's index says. Past out's end, there is no room.
    constexpr std::size_t block = 256;
    std::array<Vector3, block> points_of_block;
    for (std::size_t first = 0; first < storage->size(); first += block) {
        const std::size_t n = std::min(block, storage->size() - first);
        points(path, storage->triangles().subspan(first, n), p, points_of_block.data());
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t index = storage->index_at(first + i);
            if (index < out.size()) {
                out[index] = points_of_block[i];
            }
        }
    }
}

}  // namespace detail

namespace detail {

std::optional<MeshHit> closest_point_on_larger_mesh(std::span<const Triangle> triangles,
                                                    const Vector3& p) noexcept {
    return detail::closest_point_on_larger_mesh(detail::chosen_path(), triangles, p);
}

std::optional<MeshHit> closest_point_on_larger_mesh(const PreparedMesh& mesh,
                                                    const Vector3& p) noexcept {
    return detail::closest_point_on_larger_mesh(detail::chosen_path(), mesh, p);
}

BRINDLECOT_DETAIL_COMPILED_COPY std::optional<MeshHit> compiled_closest_point_on_mesh(
    std::span<const Triangle> triangles, const Vector3& p) noexcept {
    return detail::closest_point_on_mesh(detail::chosen_path(), triangles, p);
}

BRINDLECOT_DETAIL_COMPILED_COPY std::optional<MeshHit> compiled_closest_point_on_mesh(
    const PreparedMesh& mesh, const Vector3& p) noexcept {
    return detail::closest_point_on_mesh(detail::chosen_path(), mesh, p);
}

}  // namespace detail

namespace {

// closest_points' precondition: a point for every triangle. Where it is not checked, only
// the common prefix is written.
void expect_one_point_each([[maybe_unused]] std::size_t triangles,
                           [[maybe_unused]] std::size_t points) noexcept {
#if BRINDLECOT_DETAIL_CHECKS_PRECONDITIONS
    if (triangles != points) {
        std::fprintf(stderr,
                     "brindlecot::math::closest_points: out.size() is %zu, but there are %zu "
                     "triangles\n",
                     points, triangles);
        std::abort();
    }
#endif
}

}  // namespace

void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    expect_one_point_each(triangles.size(), out.size());
    detail::closest_points(detail::chosen_path(), triangles, p, out);
}

void closest_points(const PreparedMesh& mesh, const Vector3& p, std::span<Vector3> out) noexcept {
    expect_one_point_each(mesh.size(), out.size());
    detail::closest_points(detail::chosen_path(), mesh, p, out);
}

}  // namespace brindlecot::math
