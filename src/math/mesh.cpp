// The mesh queries: the choice of path, and triangles turned into columns for it.

#include "math/mesh_paths.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace brindlecot::math {
namespace mesh_detail {
namespace {

constexpr std::array paths{
#if BRINDLECOT_MESH_X86_PATHS
    &avx512_path,
    &avx2_path,
#endif
    &portable_path,
};

// Triangles are copied into columns this many at a time, on the stack.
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

}  // namespace

std::span<const Path* const> compiled_paths() noexcept {
    return paths;
}

const Path& chosen_path() noexcept {
    static const Path& chosen = **std::find_if(
        paths.begin(), paths.end(), [](const Path* path) { return path->supported(); });
    return chosen;
}

std::optional<MeshHit> closest_point_on_mesh(const Path& path, std::span<const Triangle> triangles,
                                             const Vector3& p) noexcept {
    Nearest best;
    Block columns;
    for (std::size_t first = 0; first < triangles.size(); first += block) {
        const std::size_t count = std::min(block, triangles.size() - first);
        path.nearest(columns.fill(triangles.data() + first, count), count, p, first, best);
    }
    if (!best.found) {
        return std::nullopt;
    }
    // The winner's point and distance again, one triangle the scalar way: the same
    // values, and a NaN keeps the payload the scalar query gives it.
    const Vector3 point = triangles[best.index].closest_point(p);
    return MeshHit{best.index, point, distance_squared(point, p)};
}

void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    const std::size_t size = std::min(triangles.size(), out.size());
    Block columns;
    for (std::size_t first = 0; first < size; first += block) {
        const std::size_t count = std::min(block, size - first);
        path.points(columns.fill(triangles.data() + first, count), count, p, out.data() + first);
    }
}

}  // namespace mesh_detail

std::optional<MeshHit> closest_point_on_mesh(std::span<const Triangle> triangles,
                                             const Vector3& p) noexcept {
    return mesh_detail::closest_point_on_mesh(mesh_detail::chosen_path(), triangles, p);
}

void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept {
    mesh_detail::closest_points(mesh_detail::chosen_path(), triangles, p, out);
}

}  // namespace brindlecot::math
