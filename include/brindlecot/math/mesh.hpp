#pragma once
// Closest point on a whole mesh: many triangles against one point.
//
// Each answer is the one a plain loop over Triangle::closest_point gives, to the bit:
// the vector paths compute every region of several triangles at once with the same
// operations in the same order, and pick each lane's region in the order the scalar
// query tests them. The path (AVX-512, AVX2 or portable) is chosen once, when the
// program first asks, from the features of the CPU it runs on.

#include <brindlecot/math.hpp>

#include <cstddef>
#include <optional>
#include <span>

namespace brindlecot::math {

// The triangle of a mesh nearest to a point.
struct MeshHit {
    // The nearest triangle; ties go to the lowest index.
    std::size_t index = 0;
    // Its closest point, as Triangle::closest_point gives it.
    Vector3 point{};
    // dx*dx + dy*dy + dz*dz with d = point - p: each product rounded, summed left to right.
    float distance_squared = 0.0f;

    friend constexpr bool operator==(const MeshHit&, const MeshHit&) = default;
};

// The squared distance as MeshHit reports it.
[[nodiscard]] inline float distance_squared(const Vector3& point, const Vector3& p) noexcept {
    const float dx = point.x - p.x;
    const float dy = point.y - p.y;
    const float dz = point.z - p.z;
    return rounded_product(dx, dx) + rounded_product(dy, dy) + rounded_product(dz, dz);
}

// The nearest triangle to p and its closest point; none for an empty mesh. A NaN
// distance never wins over a number; when every distance is NaN the hit is triangle 0.
[[nodiscard]] std::optional<MeshHit> closest_point_on_mesh(std::span<const Triangle> triangles,
                                                           const Vector3& p) noexcept;

// The closest point of every triangle to p: out[i] = triangles[i].closest_point(p).
// out.size() must equal triangles.size(); only the common prefix is written otherwise.
void closest_points(std::span<const Triangle> triangles, const Vector3& p,
                    std::span<Vector3> out) noexcept;

}  // namespace brindlecot::math
