// The mesh queries: the choice of path, triangles turned into columns for it, and what
// the kernels leave to the code that runs on every CPU (see mesh_paths.hpp).

#include "math/mesh_paths.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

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

constexpr std::array paths{
#if BRINDLECOT_MESH_X86_PATHS
    Path{"avx512", has_avx512, &avx512_kernels},
    Path{"avx2", has_avx2, &avx2_kernels},
#endif
    Path{"portable", always, &portable_kernels},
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
};

Triangle triangle_at(const Columns& m, std::size_t i) noexcept {
    return {{m.ax[i], m.ay[i], m.az[i]}, {m.bx[i], m.by[i], m.bz[i]}, {m.cx[i], m.cy[i], m.cz[i]}};
}

Columns advanced(const Columns& m, std::size_t n) noexcept {
    return {m.ax + n, m.ay + n, m.az + n, m.bx + n, m.by + n,
            m.bz + n, m.cx + n, m.cy + n, m.cz + n};
}

// Steps per kernel call: few enough that a step number is exact as a float.
constexpr std::size_t steps_per_call = std::size_t{1} << 20;

// Considers triangles 0 .. count - 1 of the columns as first_index + i.
void nearest(const Kernels& k, const Columns& m, std::size_t count, const Vector3& p,
             std::size_t first_index, Nearest& best) noexcept {
    const std::size_t whole = count - count % k.lanes;
    for (std::size_t start = 0; start < whole; start += steps_per_call * k.lanes) {
        const std::size_t steps = std::min(steps_per_call, (whole - start) / k.lanes);
        alignas(64) std::array<float, 16> distances{};
        alignas(64) std::array<float, 16> lane_steps{};
        k.nearest(advanced(m, start), steps, p, distances.data(), lane_steps.data());
        for (std::size_t lane = 0; lane < k.lanes; ++lane) {
            const auto step = static_cast<std::size_t>(lane_steps[lane]);
            best.consider(distances[lane], first_index + start + step * k.lanes + lane);
        }
    }
    for (std::size_t i = whole; i < count; ++i) {
        best.consider(distance_squared(triangle_at(m, i).closest_point(p), p), first_index + i);
    }
}

void points(const Kernels& k, const Columns& m, std::size_t count, const Vector3& p,
            Vector3* out) noexcept {
    const std::size_t whole = count - count % k.lanes;
    for (std::size_t start = 0; start < whole; start += steps_per_call * k.lanes) {
        const std::size_t steps = std::min(steps_per_call, (whole - start) / k.lanes);
        k.points(advanced(m, start), steps, p, out + start);
    }
    for (std::size_t i = whole; i < count; ++i) {
        out[i] = triangle_at(m, i).closest_point(p);
    }
}

// Triangles are copied into columns this many at a time, on the stack: a whole number
// of steps of every path.
constexpr std::size_t block = 256;

struct Block {
    std::array<std::array<float, block>, 9> column;

    // Copies triangles[0 .. count - 1] (count <= block) into the columns.
    Columns fill(const Triangle* triangles, std::size_t count) noexcept {
        for (std::size_t i = 0; i < count; ++i) {
            const Triangle& t = triangles[i];
            column[0][i] = t.a.x;
            column[1][i] = t.a.y;
            column[2][i] = t.a.z;
            column[3][i] = t.b.x;
            column[4][i] = t.b.y;
            column[5][i] = t.b.z;
            column[6][i] = t.c.x;
            column[7][i] = t.c.y;
            column[8][i] = t.c.z;
        }
        return {column[0].data(), column[1].data(), column[2].data(),
                column[3].data(), column[4].data(), column[5].data(),
                column[6].data(), column[7].data(), column[8].data()};
    }
};

Columns columns_of(const PreparedMesh& mesh) noexcept {
    return {mesh.column(0).data(), mesh.column(1).data(), mesh.column(2).data(),
            mesh.column(3).data(), mesh.column(4).data(), mesh.column(5).data(),
            mesh.column(6).data(), mesh.column(7).data(), mesh.column(8).data()};
}

// The hit for the winner: its point and distance once more, the scalar way, so that a
// NaN comes out as the scalar query makes it.
MeshHit hit(std::size_t index, const Triangle& triangle, const Vector3& p) noexcept {
    const Vector3 point = triangle.closest_point(p);
    return {index, point, distance_squared(point, p)};
}

}  // namespace

std::span<const Path> compiled_paths() noexcept {
    return paths;
}

const Path& chosen_path() noexcept {
    static const Path& chosen =
        *std::find_if(paths.begin(), paths.end(), [](const Path& path) { return path.supported(); });
    return chosen;
}

std::optional<MeshHit> closest_point_on_mesh(const Path& path, std::span<const Triangle> triangles,
                                             const Vector3& p) noexcept {
    Nearest best;
    Block columns;
    for (std::size_t first = 0; first < triangles.size(); first += block) {
        const std::size_t count = std::min(block, triangles.size() - first);
        nearest(*path.kernels, columns.fill(triangles.data() + first, count), count, p, first,
                best);
    }
    if (!best.found) {
        return std::nullopt;
    }
    return hit(best.index, triangles[best.index], p);
}

void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    const std::size_t size = std::min(triangles.size(), out.size());
    Block columns;
    for (std::size_t first = 0; first < size; first += block) {
        const std::size_t count = std::min(block, size - first);
        points(*path.kernels, columns.fill(triangles.data() + first, count), count, p,
               out.data() + first);
    }
}

std::optional<MeshHit> closest_point_on_mesh(const Path& path, const PreparedMesh& mesh,
                                             const Vector3& p) noexcept {
    Nearest best;
    const Columns m = columns_of(mesh);
    nearest(*path.kernels, m, mesh.size(), p, 0, best);
    if (!best.found) {
        return std::nullopt;
    }
    return hit(best.index, triangle_at(m, best.index), p);
}

void closest_points(const Path& path, const PreparedMesh& mesh, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    points(*path.kernels, columns_of(mesh), std::min(mesh.size(), out.size()), p, out.data());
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
    return mesh_detail::triangle_at(mesh_detail::columns_of(*this), i);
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
