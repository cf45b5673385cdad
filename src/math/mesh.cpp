// SPDX-License-Identifier: MIT
// The mesh queries: the choice of path, and what the kernels leave to the code that runs
// on every CPU (see mesh_paths.hpp).

#include "math/mesh_paths.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

namespace brindlecot::math {
namespace mesh_detail {
namespace {

bool always() noexcept {
    return true;
}

#if BRINDLECOT_MESH_X86_PATHS
bool has_avx2() noexcept {
    return __builtin_cpu_supports("avx2");
}
bool has_avx512() noexcept {
    return __builtin_cpu_supports("avx512f");
}
#endif

#if BRINDLECOT_MESH_PORTABLE_KERNELS
constexpr const Kernels* portable = &portable_kernels;
#else
constexpr const Kernels* portable = nullptr;
#endif

constexpr std::array paths {
#if BRINDLECOT_MESH_X86_PATHS
    Path{"avx512", has_avx512, &avx512_kernels}, Path{"avx2", has_avx2, &avx2_kernels},
#endif
        Path{"portable", always, portable},
};

// The best candidate so far of a nearest-triangle search.
struct Nearest {
    std::size_t index = 0;
    float distance = 0.0f;
    bool found = false;

    // Takes `candidate`, the distance of triangle `candidate_index`, if it beats the best
    // so far: a smaller distance, or an equal one at a lower index; a number beats NaN,
    // and between two NaNs the lower index stays.
    void consider(float candidate, std::size_t candidate_index) noexcept {
        const bool better =
            !found || candidate < distance || (candidate == distance && candidate_index < index) ||
            (distance != distance && (candidate == candidate || candidate_index < index));
        if (better) {
            index = candidate_index;
            distance = candidate;
            found = true;
        }
    }

    // The same for a triangle after every one considered so far: a tie never wins.
    void consider_next(float candidate, std::size_t candidate_index) noexcept {
        if (!found || candidate < distance || (distance != distance && candidate == candidate)) {
            index = candidate_index;
            distance = candidate;
            found = true;
        }
    }
};

// Triangles as given, or as the columns of a prepared mesh: what the kernels take
// (from triangle `first` on), and one triangle for the scalar query.
struct Given {
    std::span<const Triangle> triangles;

    [[nodiscard]] const float* from(std::size_t first) const noexcept {
        static_assert(sizeof(Triangle) == 9 * sizeof(float));
        return &triangles[first].a.x;
    }
    [[nodiscard]] const Triangle& operator[](std::size_t i) const noexcept { return triangles[i]; }
};

struct Prepared {
    Columns columns;

    explicit Prepared(const PreparedMesh& mesh) noexcept {
        for (std::size_t k = 0; k < 9; ++k) {
            columns.column[k] = mesh.column(k).data();
        }
    }
    [[nodiscard]] Columns from(std::size_t first) const noexcept {
        Columns out = columns;
        for (const float*& column : out.column) {
            column += first;
        }
        return out;
    }
    [[nodiscard]] Triangle operator[](std::size_t i) const noexcept {
        const auto& c = columns.column;
        return {
            {c[0][i], c[1][i], c[2][i]}, {c[3][i], c[4][i], c[5][i]}, {c[6][i], c[7][i], c[8][i]}};
    }
};

void run_nearest(const Kernels& k, const Given& triangles, std::size_t steps, const Vector3& p,
                 float* distances, float* lane_steps, std::size_t first) noexcept {
    k.nearest_given(triangles.from(first), steps, p, distances, lane_steps);
}
void run_nearest(const Kernels& k, const Prepared& mesh, std::size_t steps, const Vector3& p,
                 float* distances, float* lane_steps, std::size_t first) noexcept {
    k.nearest(mesh.from(first), steps, p, distances, lane_steps);
}
void run_points(const Kernels& k, const Given& triangles, std::size_t steps, const Vector3& p,
                Vector3* out, std::size_t first) noexcept {
    k.points_given(triangles.from(first), steps, p, out);
}
void run_points(const Kernels& k, const Prepared& mesh, std::size_t steps, const Vector3& p,
                Vector3* out, std::size_t first) noexcept {
    k.points(mesh.from(first), steps, p, out);
}

// Steps per kernel call: few enough that a step number is exact as a float.
constexpr std::size_t steps_per_call = std::size_t{1} << 20;

// The most lanes of any path.
constexpr std::size_t max_lanes = 32;

// A kernel step costs about as much as two or three scalar queries on every path, so
// the scalar query takes the last triangles only when there are this few of them.
constexpr std::size_t scalar_tail_max = 2;

// The last `count - first` triangles of `mesh`, fewer than one step of `lanes`, made a
// whole step of triangles as given (nine floats each): the lanes past `count` repeat
// the last triangle, and whatever the kernel finds for them is ignored.
template <class Mesh>
void fill_tail_step(const Mesh& mesh, std::size_t first, std::size_t count, std::size_t lanes,
                    std::span<float, 9 * max_lanes> step) noexcept {
    static_assert(sizeof(Triangle) == 9 * sizeof(float));
    for (std::size_t lane = 0; lane < lanes; ++lane) {
        const Triangle t = mesh[std::min(first + lane, count - 1)];
        std::memcpy(&step[9 * lane], &t, sizeof t);
    }
}

// Kernels that have narrower ones take this many whole steps at least, or none.
constexpr std::size_t min_wide_steps = 4;

// The whole steps of kernels `k` among triangles 0 .. count - 1, then those of its
// narrower kernels among the triangles left: calls `run(kernels, first, steps)` for
// each batch of steps, and returns where the whole steps end and the narrowest kernels,
// which take the rest (none: the plain loop takes everything).
template <class RunSteps>
std::pair<std::size_t, const Kernels*> run_whole_steps(const Kernels* k, std::size_t count,
                                                       RunSteps run) noexcept {
    std::size_t done = 0;
    const Kernels* narrowest = k;
    for (; k != nullptr; k = k->narrower) {
        // A power of two, so that no division is needed: one would cost more than the
        // rest of this on a short mesh.
        const auto lanes_shift = static_cast<unsigned>(std::countr_zero(k->lanes));
        std::size_t end = done + (((count - done) >> lanes_shift) << lanes_shift);
        if (k->narrower != nullptr && end - done < min_wide_steps * k->lanes) {
            end = done;  // too few steps to pay for the wider ones' setup
        }
        for (std::size_t first = done; first < end; first += steps_per_call * k->lanes) {
            run(*k, first, std::min(steps_per_call, (end - first) >> lanes_shift));
        }
        done = end;
        narrowest = k;
    }
    return {done, narrowest};
}

// Whether the triangles after the whole steps go to one more step of `k`, filled up
// (fill_tail_step), or to the scalar query.
bool tail_in_kernel(const Kernels* k, std::size_t whole, std::size_t count) noexcept {
    return k != nullptr && count - whole > scalar_tail_max;
}

// The nearest of triangles 0 .. count - 1: the kernels for whole steps of lanes and for
// the rest too unless it is very short, the scalar query for that.
template <class Mesh>
std::optional<MeshHit> nearest(const Kernels* kernels, const Mesh& mesh, std::size_t count,
                               const Vector3& p) noexcept {
    Nearest best;
    // Each kernel call writes as many as it has lanes, and only those are read.
    alignas(64) std::array<float, max_lanes> distances;
    alignas(64) std::array<float, max_lanes> lane_steps;
    const auto [whole, k] = run_whole_steps(
        kernels, count, [&](const Kernels& step_kernels, std::size_t first, std::size_t steps) {
            run_nearest(step_kernels, mesh, steps, p, distances.data(), lane_steps.data(), first);
            for (std::size_t lane = 0; lane < step_kernels.lanes; ++lane) {
                const auto step = static_cast<std::size_t>(lane_steps[lane]);
                best.consider(distances[lane], first + step * step_kernels.lanes + lane);
            }
        });
    if (tail_in_kernel(k, whole, count)) {
        std::array<float, 9 * max_lanes> step;  // filled as far as the kernel reads
        fill_tail_step(mesh, whole, count, k->lanes, step);
        k->nearest_given(step.data(), 1, p, distances.data(), lane_steps.data());
        for (std::size_t i = whole; i < count; ++i) {
            best.consider_next(distances[i - whole], i);
        }
    } else {
        for (std::size_t i = whole; i < count; ++i) {
            best.consider_next(length_squared(mesh[i].closest_point(p) - p), i);
        }
    }
    if (!best.found) {
        return std::nullopt;
    }
    // The winner's point and distance once more, the scalar way, so that a NaN comes
    // out as the scalar query makes it.
    const Vector3 point = mesh[best.index].closest_point(p);
    return MeshHit{best.index, point, length_squared(point - p)};
}

template <class Mesh>
void points(const Kernels* kernels, const Mesh& mesh, std::size_t count, const Vector3& p,
            Vector3* out) noexcept {
    const auto [whole, k] = run_whole_steps(
        kernels, count, [&](const Kernels& step_kernels, std::size_t first, std::size_t steps) {
            run_points(step_kernels, mesh, steps, p, out + first, first);
        });
    if (tail_in_kernel(k, whole, count)) {
        std::array<float, 9 * max_lanes> step;  // filled as far as the kernel reads
        fill_tail_step(mesh, whole, count, k->lanes, step);
        std::array<Vector3, max_lanes> step_points;
        k->points_given(step.data(), 1, p, step_points.data());
        std::copy(step_points.begin(), step_points.begin() + (count - whole), out + whole);
    } else {
        for (std::size_t i = whole; i < count; ++i) {
            out[i] = mesh[i].closest_point(p);
        }
    }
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

std::optional<MeshHit> closest_point_on_mesh(const Path& path, std::span<const Triangle> triangles,
                                             const Vector3& p) noexcept {
    return nearest(path.kernels, Given{triangles}, triangles.size(), p);
}

void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    points(path.kernels, Given{triangles}, std::min(triangles.size(), out.size()), p, out.data());
}

std::optional<MeshHit> closest_point_on_mesh(const Path& path, const PreparedMesh& mesh,
                                             const Vector3& p) noexcept {
    return nearest(path.kernels, Prepared{mesh}, mesh.size(), p);
}

void closest_points(const Path& path, const PreparedMesh& mesh, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    points(path.kernels, Prepared{mesh}, std::min(mesh.size(), out.size()), p, out.data());
}

}  // namespace mesh_detail

PreparedMesh::PreparedMesh(std::span<const Triangle> triangles)
    : columns_(9 * triangles.size()), size_(triangles.size()) {
    for (std::size_t i = 0; i < size_; ++i) {
        const Triangle& t = triangles[i];
        const std::array<float, 9> coordinates{t.a.x, t.a.y, t.a.z, t.b.x, t.b.y,
                                               t.b.z, t.c.x, t.c.y, t.c.z};
        for (std::size_t k = 0; k < coordinates.size(); ++k) {
            columns_[k * size_ + i] = coordinates[k];
        }
    }
}

Triangle PreparedMesh::operator[](std::size_t i) const noexcept {
    return mesh_detail::Prepared{*this}[i];
}

std::optional<MeshHit> closest_point_on_mesh(std::span<const Triangle> triangles,
                                             const Vector3& p) noexcept {
    return mesh_detail::closest_point_on_mesh(mesh_detail::chosen_path(), triangles, p);
}

void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    mesh_detail::closest_points(mesh_detail::chosen_path(), triangles, p, out);
}

std::optional<MeshHit> closest_point_on_mesh(const PreparedMesh& mesh, const Vector3& p) noexcept {
    return mesh_detail::closest_point_on_mesh(mesh_detail::chosen_path(), mesh, p);
}

void closest_points(const PreparedMesh& mesh, const Vector3& p, std::span<Vector3> out) noexcept {
    mesh_detail::closest_points(mesh_detail::chosen_path(), mesh, p, out);
}

}  // namespace brindlecot::math
