#pragma once
// The mesh query's compiled paths, each a kernel over triangles stored as columns.
//
// Every path gives the same bits; they differ only in how many triangles one step
// handles. The public functions take the path the CPU supports best; the tests run each
// compiled path the CPU can execute against the scalar loop.

#include <brindlecot/math.hpp>

#include <cstddef>
#include <span>
#include <string_view>

namespace brindlecot::math::mesh_detail {

// Triangles as nine columns of floats: a.x of every triangle, then a.y, and so on.
struct Columns {
    const float* ax;
    const float* ay;
    const float* az;
    const float* bx;
    const float* by;
    const float* bz;
    const float* cx;
    const float* cy;
    const float* cz;

    [[nodiscard]] Triangle triangle(std::size_t i) const noexcept {
        return {{ax[i], ay[i], az[i]}, {bx[i], by[i], bz[i]}, {cx[i], cy[i], cz[i]}};
    }
};

// The best candidate so far of a nearest-triangle search.
struct Nearest {
    std::size_t index = 0;
    float distance = 0.0f;
    bool found = false;

    // Takes `distance` of triangle `index` if it beats the candidate: a smaller
    // distance, or an equal one at a lower index; a number beats NaN, and between two
    // NaNs the lower index stays.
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

// One compiled path. `nearest` considers triangles 0 .. count - 1 of the columns as
// indices first_index + i; `points` writes the closest point of each.
struct Path {
    std::string_view name;
    bool (*supported)() noexcept;
    void (*nearest)(const Columns& columns, std::size_t count, const Vector3& p,
                    std::size_t first_index, Nearest& best) noexcept;
    void (*points)(const Columns& columns, std::size_t count, const Vector3& p,
                   Vector3* out) noexcept;
};

extern const Path portable_path;
#if BRINDLECOT_MESH_X86_PATHS
extern const Path avx2_path;
extern const Path avx512_path;
#endif

// Every path compiled into the library, fastest first; some may not run on this CPU.
[[nodiscard]] std::span<const Path* const> compiled_paths() noexcept;

// The fastest path this CPU supports.
[[nodiscard]] const Path& chosen_path() noexcept;

// The queries on a given path.
[[nodiscard]] std::optional<MeshHit> closest_point_on_mesh(const Path& path,
                                                           std::span<const Triangle> triangles,
                                                           const Vector3& p) noexcept;
void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math::mesh_detail
