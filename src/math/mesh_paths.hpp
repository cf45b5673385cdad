// SPDX-License-Identifier: MIT
#pragma once
// The mesh query's compiled paths, each a kernel over triangles stored as columns.
//
// Every path gives the same bits; they differ only in how many triangles one step
// handles. The public functions take the path the CPU supports best; the tests and
// benchmarks run each compiled path the CPU can execute.
//
// The kernels of the vector paths live in files compiled with AVX flags. Whatever such
// a file calls that is not local to it (an inline function of a header, a standard
// library template) could be emitted there with AVX instructions and then shared, by
// the linker, with code that runs on CPUs without them. So the kernels call nothing but
// intrinsics and their own file-local code: they compute whole steps of lanes only, and
// everything else (filling up a last step, the choice among lanes, the CPU test)
// happens here and in mesh.cpp.

#include <brindlecot/math/mesh.hpp>

#include <cstddef>
#include <optional>
#include <span>

namespace brindlecot::math::mesh_detail {

// Triangles as nine columns of floats: a.x of every triangle, then a.y, a.z, b.x, ...
// c.z (a plain array: the kernels may not call std::array's members).
struct Columns {
    const float* column[9];
};

// One instruction set's kernels, on triangles as columns or as given (`floats`: the
// nine floats of each triangle in turn). Each takes the first `steps` * `lanes`
// triangles; `narrower`, when there is one, takes what is left after them, where a
// step of fewer lanes wastes less. `nearest` gives, for each lane, the smallest
// distance among its triangles (lane, lane + lanes, ...) and the step it came from: the
// first such triangle on a tie, a number over NaN, step 0 when all are NaN. `steps`
// stays below 2^24, so that a step number is exact as a float. `points` writes the
// closest point of each triangle.
struct Kernels {
    std::size_t lanes;
    void (*nearest)(const Columns& columns, std::size_t steps, const Vector3& p,
                    float* lane_distances, float* lane_steps) noexcept;
    void (*nearest_given)(const float* floats, std::size_t steps, const Vector3& p,
                          float* lane_distances, float* lane_steps) noexcept;
    void (*points)(const Columns& columns, std::size_t steps, const Vector3& p,
                   Vector3* out) noexcept;
    void (*points_given)(const float* floats, std::size_t steps, const Vector3& p,
                         Vector3* out) noexcept;
    const Kernels* narrower;
};

#if BRINDLECOT_MESH_X86_PATHS
extern const Kernels avx2_kernels;
extern const Kernels avx512_kernels;
#endif

// The portable kernels are written with the generic vectors of GCC and Clang; without
// them the portable path is the plain loop over Triangle::closest_point.
#if defined(__GNUC__) || defined(__clang__)
#define BRINDLECOT_MESH_PORTABLE_KERNELS 1
extern const Kernels portable_kernels;
#else
#define BRINDLECOT_MESH_PORTABLE_KERNELS 0
#endif

// A path: its kernels (none: the plain loop) and whether this CPU can run them.
struct Path {
    const char* name;
    bool (*supported)() noexcept;
    const Kernels* kernels;
};

// Every path compiled into the library, fastest first; some may not run on this CPU.
[[nodiscard]] std::span<const Path> compiled_paths() noexcept;

// The fastest path this CPU supports.
[[nodiscard]] const Path& chosen_path() noexcept;

// The queries on a given path.
[[nodiscard]] std::optional<MeshHit> closest_point_on_mesh(const Path& path,
                                                           std::span<const Triangle> triangles,
                                                           const Vector3& p) noexcept;
void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept;
[[nodiscard]] std::optional<MeshHit> closest_point_on_mesh(const Path& path,
                                                           const PreparedMesh& mesh,
                                                           const Vector3& p) noexcept;
void closest_points(const Path& path, const PreparedMesh& mesh, const Vector3& p,
                    std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math::mesh_detail
