// SPDX-License-Identifier: MIT
#pragma once
// The bounding-volume hierarchy of a prepared mesh: nodes of four children, each child a
// box with the bounds that let a query skip it, and either a node or a leaf of up to
// eight triangles.
//
// The hierarchy only chooses which triangles a query computes, never how: each one is
// computed by the same code as in a plain loop, and ties go to the lowest index of the
// mesh as given. A query skips a child only when its bounds show that no triangle in it
// can give a better answer or an equal one: the bounds allow for the rounding of the
// triangle's own computation (docs/mesh-hierarchy.md gives the argument).

#include <brindlecot/math/triangle.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brindlecot::math::detail {

inline constexpr std::size_t node_width = 4;
inline constexpr std::size_t max_leaf_triangles = 8;

// A child reference: a node's number, or (leaf_bit set) a leaf: its first triangle in
// leaf order in the low 28 bits, and its size less one in bits 28-30.
inline constexpr std::uint32_t leaf_bit = std::uint32_t{1} << 31;
inline constexpr std::uint32_t no_child = ~std::uint32_t{0};
inline constexpr std::uint32_t leaf_first_mask = (std::uint32_t{1} << 28) - 1;
// The hierarchy addresses at most this many triangles; a larger mesh is searched whole.
inline constexpr std::size_t max_hierarchy_triangles = std::size_t{1} << 28;
// No leaf lies deeper than this: the queries keep their work on a stack of fixed size.
inline constexpr std::size_t max_hierarchy_depth = 64;

[[nodiscard]] constexpr std::uint32_t leaf_of(std::size_t first, std::size_t count) noexcept {
    return leaf_bit | static_cast<std::uint32_t>((count - 1) << 28) |
           static_cast<std::uint32_t>(first);
}
[[nodiscard]] constexpr std::size_t leaf_first(std::uint32_t child) noexcept {
    return child & leaf_first_mask;
}
[[nodiscard]] constexpr std::size_t leaf_count(std::uint32_t child) noexcept {
    return ((child >> 28) & 7u) + 1;
}

// Four children side by side, each field a lane per child, in four cache lines. An unused
// child has no_child and an empty box (low +inf, high -inf).
struct alignas(64) Node {
    float low[3][node_width];  // the box of the child's triangles: x, y, z
    float high[3][node_width];
    std::uint32_t child[node_width];

    // Closest point. A triangle's computed distance is at least R * (1 - e) - absolute,
    // with R the distance from the query point to the box, while R <= reach; `scale` is
    // 1 / (1 - e), rounded up (infinite when e >= 1). reach is squared.
    float scale[node_width];
    float absolute[node_width];
    float reach_squared[node_width];

    // Surface below. A triangle that takes (x, y) lies within xy_margin of the box across,
    // and its height there within z_margin of the box's heights.
    float xy_margin[node_width];
    float z_margin[node_width];

    // First hit: the largest magnitude of a coordinate of the box.
    float magnitude[node_width];
};
static_assert(sizeof(Node) <= 256);

// A mesh's hierarchy: node 0 is the root. `order` lists the indices of the triangles as
// given, in leaf order: first the tree's, each leaf's in increasing index; then those the
// tree leaves out (a coordinate that is not a finite number), which every query computes.
struct Hierarchy {
    std::vector<Node> nodes;
    std::vector<std::uint32_t> order;
    std::size_t tree_size = 0;
    // The positions of the tree's triangles that have no surface bound, which every
    // surface query computes.
    std::vector<std::uint32_t> unbounded_below;
};

// Binned surface-area heuristic, top down: each node splits its triangles in two by the
// cheapest plane among a few per axis, then splits the larger halves again, up to four
// children. Time N log N for N triangles; a mesh must have more than max_leaf_triangles
// and at most max_hierarchy_triangles of them.
[[nodiscard]] Hierarchy build_hierarchy(std::span<const Triangle> triangles);

}  // namespace brindlecot::math::detail
