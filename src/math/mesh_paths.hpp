// SPDX-License-Identifier: MIT
#pragma once
// The mesh query's compiled paths, each a kernel over triangles as given.
//
// Every path gives the same bits; they differ only in how many triangles one step
// handles. The public functions take the path the CPU supports best; the tests and
// benchmarks run each compiled path the CPU can execute.
//
// The kernels of the vector paths live in files compiled with AVX flags. Whatever such
// a file calls that is not local to it (an inline function of a header, a standard
// library template) could be emitted there with AVX instructions and then shared, by
// the linker, with code that runs on CPUs without them. So the kernels call nothing but
// intrinsics and their own file-local code: they compute steps of lanes and pick the
// nearest of them, and everything else (which kernel takes which triangles, the scalar
// query, the CPU test) happens here and in mesh.cpp.

#include <brindlecot/math/mesh.hpp>

#include <cstddef>
#include <optional>
#include <span>

namespace brindlecot::math::detail {

// The first of the nearest triangles among those of one kernel call: its index among
// them, its squared distance and, when it lies in the call's last step, its closest
// point (the caller computes it otherwise). When every distance is NaN it is the first
// triangle, and its point is left to the caller.
struct KernelHit {
    std::size_t index;
    float distance;
    bool point_known;
    Vector3 point;
};

// One instruction set's kernels, on the first `count` triangles of `floats` (triangles as
// given: the nine floats of each in turn), `lanes` at a time. The last step may be
// partial: its missing lanes repeat the last triangle, and only the `count` triangles are
// read. `nearest` finds the first of the nearest triangles: the smallest distance, a
// number before NaN, the lower index on a tie. `count` stays at or below
// triangles_per_call, so that an index is exact as a float. `points` writes the closest
// point of each triangle. `narrower`, when there is one, is the next kernel of fewer
// lanes: a short run of triangles wastes less in its step.
struct Kernels {
    std::size_t lanes;
    void (*nearest)(const float* floats, std::size_t count, const Vector3& p,
                    KernelHit& hit) noexcept;
    void (*points)(const float* floats, std::size_t count, const Vector3& p, Vector3* out) noexcept;
    const Kernels* narrower;
};

// The most triangles of one kernel call: their indices are exact as floats.
inline constexpr std::size_t triangles_per_call = std::size_t{1} << 23;

// The most lanes of any kernel.
inline constexpr std::size_t max_lanes = 32;

#if BRINDLECOT_MESH_X86_PATHS
extern const Kernels avx2_kernels;
extern const Kernels avx2_eight_lanes;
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

// A path: its kernels (none: the plain loop), whether this CPU can run them, and up to
// how many triangles the scalar query beats them. Where the object stays near the same
// triangles the scalar query's branches are learned, and then its few instructions
// beat a step's long chain of dependent operations.
struct Path {
    const char* name;
    bool (*supported)() noexcept;
    const Kernels* kernels;
    std::size_t scalar_max;
};

// Every path compiled into the library, fastest first; some may not run on this CPU.
[[nodiscard]] std::span<const Path> compiled_paths() noexcept;

// The fastest path this CPU supports.
[[nodiscard]] const Path& chosen_path() noexcept;

// The queries on a given path; as the public ones, a mesh of few triangles inline.
[[nodiscard]] std::optional<MeshHit> closest_point_on_larger_mesh(
    const Path& path, std::span<const Triangle> triangles, const Vector3& p) noexcept;
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    const Path& path, std::span<const Triangle> triangles, const Vector3& p) noexcept {
    return detail::nearest_inline_if_few(
        triangles, p, [&] { return closest_point_on_larger_mesh(path, triangles, p); });
}
[[nodiscard]] std::optional<MeshHit> closest_point_on_larger_mesh(const Path& path,
                                                                  const PreparedMesh& mesh,
                                                                  const Vector3& p) noexcept;
// A prepared mesh, as the public query takes it: a few triangles as given, inline.
[[nodiscard]] BRINDLECOT_DETAIL_MESH_ALWAYS_INLINE std::optional<MeshHit> closest_point_on_mesh(
    const Path& path, const PreparedMesh& mesh, const Vector3& p) noexcept {
    const std::span<const Triangle> few = detail::few_triangles_of(mesh);
    const auto larger = [&] { return closest_point_on_larger_mesh(path, mesh, p); };
    if (few.empty()) {
        return larger();
    }
    return detail::nearest_inline_if_few(few, p, larger);
}
void closest_points(const Path& path, std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept;
void closest_points(const Path& path, const PreparedMesh& mesh, const Vector3& p,
                    std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math::detail
