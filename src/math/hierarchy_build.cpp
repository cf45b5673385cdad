// SPDX-License-Identifier: MIT
// Building a mesh's hierarchy, and the bounds of each child (see hierarchy.hpp and
// docs/mesh-hierarchy.md for why each bound holds).

#include "math/hierarchy.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace brindlecot::math::detail {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
// The unit roundoff of float: half the gap between 1 and the next float.
constexpr double unit_roundoff = 0x1p-24;
// The headroom on the first-order error bounds of the triangle operations.
constexpr double closest_point_factor = 128.0;
constexpr double surface_factor = 64.0;
// From this relative error of its closest point's distance on, a triangle is a sliver.
constexpr double sliver_relative = 0x1p-8;

// The smaller and the larger of two numbers: the triangles the builder sees have finite
// coordinates only. (std::fmin and std::fmax honour NaN, and are calls in most builds.)
float smaller(float x, float y) noexcept {
    return y < x ? y : x;
}
float larger(float x, float y) noexcept {
    return x < y ? y : x;
}

// A triangle as the builder sorts it: its box, the middle of that box, and its index.
struct Item {
    float low[3];
    float high[3];
    float centroid[3];
    std::uint32_t index;
};

// A child's box and bounds, summed over its triangles: each bound the loosest of theirs.
struct Bounds {
    float low[3] = {infinity, infinity, infinity};
    float high[3] = {-infinity, -infinity, -infinity};
    double relative = 0.0;  // closest point: the relative error of a distance
    double absolute = 0.0;  // ... and the absolute one
    double reach = std::numeric_limits<double>::infinity();
    double xy_margin = 0.0;  // surface below: across, and in height
    double z_margin = 0.0;
    // A triangle with no surface bound: the surface query computes it whatever the boxes.
    bool unbounded_below = false;

    void add(const Bounds& b) noexcept {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = smaller(low[k], b.low[k]);
            high[k] = larger(high[k], b.high[k]);
        }
        relative = std::fmax(relative, b.relative);
        absolute = std::fmax(absolute, b.absolute);
        reach = std::fmin(reach, b.reach);
        xy_margin = std::fmax(xy_margin, b.xy_margin);
        z_margin = std::fmax(z_margin, b.z_margin);
    }
};

std::array<double, 3> difference(const Vector3& u, const Vector3& v) noexcept {
    return {static_cast<double>(u.x) - v.x, static_cast<double>(u.y) - v.y,
            static_cast<double>(u.z) - v.z};
}

double norm(const std::array<double, 3>& v) noexcept {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

bool is_finite(const Triangle& t) noexcept {
    const std::array<float, 9> c{t.a.x, t.a.y, t.a.z, t.b.x, t.b.y, t.b.z, t.c.x, t.c.y, t.c.z};
    return std::all_of(c.begin(), c.end(), [](float f) { return std::isfinite(f); });
}

// The surface bounds of a triangle that answers, with normal n (in double), longest edge
// and largest coordinate magnitude: how far outside its box seen from above contains_xy
// may take a point, and how far z_at_xy there may lie outside its heights.
//
// contains_xy rounds each edge function relative to the products of the edge and the
// point's offset from its start, so it can only mistake a point within `offset` of an
// edge's line for one on its inner side. The points it may take then lie in the triangle
// with every edge moved out by that much: each vertex moves by w_i times it, w_i the sum
// of the outward normals of its two edges over one plus their dot product. Along w_i the
// height changes by the gradient g = -(n.x, n.y) / n.z dotted with it, which for a steep
// triangle is small: its sharp corners seen from above point along its level lines.
void surface_bounds(const Triangle& t, const std::array<double, 3>& n, double longest,
                    double magnitude, Bounds& b) noexcept {
    const double u = unit_roundoff;
    const std::array<std::array<double, 2>, 3> v{{{t.a.x, t.a.y}, {t.b.x, t.b.y}, {t.c.x, t.c.y}}};
    // The outward unit normal of edge i (from vertex i to the next), seen from above.
    const double turn = n[2] > 0.0 ? 1.0 : -1.0;
    std::array<std::array<double, 2>, 3> outward{};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::array<double, 2>& p = v[i];
        const std::array<double, 2>& q = v[(i + 1) % 3];
        const double dx = q[0] - p[0];
        const double dy = q[1] - p[1];
        const double length = std::sqrt(dx * dx + dy * dy);
        outward[i] = {turn * dy / length, -turn * dx / length};
    }
    const std::array<double, 2> gradient{-n[0] / n[2], -n[1] / n[2]};
    double widest = 0.0;  // the largest |w_i|
    double rise = 0.0;    // the largest |g . w_i|
    for (std::size_t i = 0; i < 3; ++i) {
        const std::array<double, 2>& e1 = outward[(i + 2) % 3];  // the edge into vertex i
        const std::array<double, 2>& e2 = outward[i];            // the edge out of it
        const double apart = 1.0 + e1[0] * e2[0] + e1[1] * e2[1];
        const std::array<double, 2> w{(e1[0] + e2[0]) / apart, (e1[1] + e2[1]) / apart};
        widest = std::fmax(widest, std::sqrt(w[0] * w[0] + w[1] * w[1]));
        rise = std::fmax(rise, std::fabs(gradient[0] * w[0] + gradient[1] * w[1]));
    }
    // The offset: the edge function's error over the edge's length, at most 4.3 u times
    // the point's distance from the edge's start, itself at most the longest edge plus
    // the widening. Where that does not converge (a corner seen from above sharper than
    // about 10^-5 radians, as on a wall a little off the vertical), no bound: the triangle
    // is computed by every surface query, and adds nothing to its box's bounds.
    const double per_offset = surface_factor * u;
    if (!(per_offset * widest < 0.5)) {
        b.unbounded_below = true;
        return;
    }
    const double offset = per_offset * longest / (1.0 - per_offset * widest);
    const double across = widest * offset;
    const double slope = std::fabs(gradient[0]) + std::fabs(gradient[1]);
    const double tilt = norm(n) / std::fabs(n[2]);
    // The rounding of the normal's slope over at most that distance from the first
    // vertex, and of the evaluation of the height.
    const double reach = longest + across;
    b.xy_margin = across;
    b.z_margin = rise * offset + surface_factor * u * tilt * (1.0 + slope) * reach +
                 surface_factor * u * (magnitude + slope * reach);
}

// The bounds of one triangle with finite coordinates, from the shape of the triangle in
// double (see docs/mesh-hierarchy.md): `sine` below is at most the sine of its smallest
// angle, and the errors of its computed closest point and height grow as its square and
// its steepness.
Bounds bounds_of(const Triangle& t) noexcept {
    Bounds b;
    const std::array<const Vector3*, 3> vertices{&t.a, &t.b, &t.c};
    double magnitude = 0.0;
    for (const Vector3* v : vertices) {
        const std::array<float, 3> c{v->x, v->y, v->z};
        for (std::size_t k = 0; k < 3; ++k) {
            b.low[k] = smaller(b.low[k], c[k]);
            b.high[k] = larger(b.high[k], c[k]);
            magnitude = std::fmax(magnitude, std::fabs(static_cast<double>(c[k])));
        }
    }
    const std::array<double, 3> ab = difference(t.b, t.a);
    const std::array<double, 3> ac = difference(t.c, t.a);
    const std::array<double, 3> bc = difference(t.c, t.b);
    const std::array<double, 3> n{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                  ab[0] * ac[1] - ab[1] * ac[0]};
    const double longest = std::fmax(std::fmax(norm(ab), norm(ac)), norm(bc));
    const double sine = norm(n) / (longest * longest);  // NaN when all vertices coincide

    // A relative error e of the distance holds while e * distance stays below the
    // triangle's size: beyond, the computed point is not bounded at all.
    const double u = unit_roundoff;
    const double relative = closest_point_factor * u / (sine * sine);
    if (relative < 0.25) {
        b.relative = relative;
        b.absolute = relative * (longest + magnitude) + 16.0 * u * magnitude;
        b.reach = longest / relative;
    } else {
        b.relative = std::numeric_limits<double>::infinity();
        b.reach = 0.0;
    }

    // Surface below: only a triangle that has a height somewhere ever answers.
    if (t.z_at_xy(t.a.x, t.a.y)) {
        surface_bounds(t, n, longest, magnitude, b);
    }
    return b;
}

float rounded_up(double x) noexcept {
    const auto f = static_cast<float>(x);
    return static_cast<double>(f) >= x ? f : std::nextafter(f, infinity);
}

float rounded_down(double x) noexcept {
    const auto f = static_cast<float>(x);
    return static_cast<double>(f) <= x ? f : std::nextafter(f, -infinity);
}

void set_child(Node& node, std::size_t k, std::uint32_t child, const Bounds& b) noexcept {
    double size = 0.0;  // the largest magnitude of a coordinate in the box
    for (std::size_t axis = 0; axis < 3; ++axis) {
        node.low[axis][k] = b.low[axis];
        node.high[axis][k] = b.high[axis];
        if (b.low[axis] <= b.high[axis]) {
            size = std::fmax(size, std::fmax(std::fabs(static_cast<double>(b.low[axis])),
                                             std::fabs(static_cast<double>(b.high[axis]))));
        }
    }
    node.scale[k] = b.relative < 1.0 ? rounded_up(1.0 / (1.0 - b.relative)) : infinity;
    node.absolute[k] = rounded_up(b.absolute);
    node.reach_squared[k] = rounded_down(b.reach * b.reach);
    node.xy_margin[k] = rounded_up(b.xy_margin);
    node.z_margin[k] = rounded_up(b.z_margin);
    node.magnitude[k] = rounded_up(size);
    node.child[k] = child;
}

Node empty_node() noexcept {
    Node node{};
    const Bounds none;
    for (std::size_t k = 0; k < node_width; ++k) {
        set_child(node, k, no_child, none);
    }
    return node;
}

float half_area(const float (&low)[3], const float (&high)[3]) noexcept {
    const float x = high[0] - low[0];
    const float y = high[1] - low[1];
    const float z = high[2] - low[2];
    return x * y + y * z + z * x;
}

// Sorts the items [first, last) of a leaf by index; returns the bounds of their triangles,
// and adds the positions of those without a surface bound to `unbounded_below`.
Bounds sorted_leaf(std::span<const Triangle> triangles, std::vector<Item>& items, std::size_t first,
                   std::size_t last, std::vector<std::uint32_t>& unbounded_below) {
    const auto begin = items.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = items.begin() + static_cast<std::ptrdiff_t>(last);
    std::sort(begin, end, [](const Item& x, const Item& y) { return x.index < y.index; });
    Bounds b;
    for (std::size_t position = first; position < last; ++position) {
        const Bounds one = bounds_of(triangles[items[position].index]);
        if (one.unbounded_below) {
            unbounded_below.push_back(static_cast<std::uint32_t>(position));
        }
        b.add(one);
    }
    return b;
}

class Builder {
public:
    Builder(std::span<const Triangle> triangles, std::vector<Item>& items, Hierarchy& out)
        : triangles_(triangles), items_(items), out_(out) {}

    // Builds the node of items [first, last), more than max_leaf_triangles of them, at
    // out_.nodes[at], `depth` levels below the root; returns the bounds of its triangles.
    // With `apart` strictly inside the range, [first, apart) and [apart, last) go to
    // different children.
    Bounds build(std::size_t at, std::size_t first, std::size_t last, std::size_t depth = 0,
                 std::size_t apart = 0) {
        // Deep down, where the heuristic has kept splitting off a few triangles at a time,
        // halves by count bound the depth (max_hierarchy_depth).
        const bool halve = depth >= halving_depth;
        std::array<std::pair<std::size_t, std::size_t>, node_width> parts{};
        std::size_t count = 1;
        parts[0] = {first, last};
        if (first < apart && apart < last) {
            parts[0] = {first, apart};
            parts[1] = {apart, last};
            count = 2;
        }
        // Split the part with the most triangles until there are four or none is larger
        // than a leaf.
        while (count < node_width) {
            std::size_t widest = node_width;
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t n = parts[k].second - parts[k].first;
                if (n > leaf_size &&
                    (widest == node_width || n > parts[widest].second - parts[widest].first)) {
                    widest = k;
                }
            }
            if (widest == node_width) {
                break;
            }
            const auto [b, e] = parts[widest];
            const std::size_t middle = halve ? halves(b, e) : split(b, e);
            parts[widest] = {b, middle};
            parts[count++] = {middle, e};
        }
        std::sort(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(count));

        Bounds all;
        for (std::size_t k = 0; k < count; ++k) {
            const auto [b, e] = parts[k];
            Bounds child;
            std::uint32_t reference = 0;
            if (e - b <= max_leaf_triangles) {
                child = sorted_leaf(triangles_, items_, b, e, out_.unbounded_below);
                reference = leaf_of(b, e - b);
            } else {
                const std::size_t node = out_.nodes.size();
                out_.nodes.push_back(empty_node());
                child = build(node, b, e, depth + 1);
                reference = static_cast<std::uint32_t>(node);
            }
            set_child(out_.nodes[at], k, reference, child);
            all.add(child);
        }
        return all;
    }

private:
    static constexpr std::size_t leaf_size = 4;
    static constexpr std::size_t bin_count = 16;
    // Below this depth every split halves, and a node at least halves its parts twice:
    // 2^28 triangles are then at most 14 levels further down.
    static constexpr std::size_t halving_depth = 40;
    static_assert(halving_depth + 14 + 1 <= max_hierarchy_depth);

    void centroid_bounds(std::size_t first, std::size_t last, float (&low)[3],
                         float (&high)[3]) const noexcept {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = infinity;
            high[k] = -infinity;
        }
        for (std::size_t i = first; i < last; ++i) {
            for (std::size_t k = 0; k < 3; ++k) {
                low[k] = smaller(low[k], items_[i].centroid[k]);
                high[k] = larger(high[k], items_[i].centroid[k]);
            }
        }
    }

    // Splits items [first, last) at the median of their centroids along the axis where
    // they spread most; returns the middle.
    std::size_t halves(std::size_t first, std::size_t last) {
        float low[3];
        float high[3];
        centroid_bounds(first, last, low, high);
        std::size_t axis = 0;
        for (std::size_t k = 1; k < 3; ++k) {
            if (high[k] - low[k] > high[axis] - low[axis]) {
                axis = k;
            }
        }
        const std::size_t middle = first + (last - first) / 2;
        std::nth_element(
            items_.begin() + static_cast<std::ptrdiff_t>(first),
            items_.begin() + static_cast<std::ptrdiff_t>(middle),
            items_.begin() + static_cast<std::ptrdiff_t>(last),
            [axis](const Item& x, const Item& y) { return x.centroid[axis] < y.centroid[axis]; });
        return middle;
    }

    static void grow(float (&low)[3], float (&high)[3], const Item& item) noexcept {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = smaller(low[k], item.low[k]);
            high[k] = larger(high[k], item.high[k]);
        }
    }

    // Splits items [first, last) in two, by the binned surface-area heuristic over their
    // centroids; returns where the second part starts (strictly inside the range).
    std::size_t split(std::size_t first, std::size_t last) {
        float c_low[3];
        float c_high[3];
        centroid_bounds(first, last, c_low, c_high);
        struct Bin {
            float low[3] = {infinity, infinity, infinity};
            float high[3] = {-infinity, -infinity, -infinity};
            std::size_t count = 0;
        };
        float best_cost = infinity;
        std::size_t best_axis = 3;
        std::size_t best_bin = 0;
        // The axes from the widest spread of centroids down; the first that splits at all
        // decides, which costs little in the quality of the tree and a third of the time.
        std::array<std::size_t, 3> axes{0, 1, 2};
        std::sort(axes.begin(), axes.end(), [&](std::size_t x, std::size_t y) {
            return c_high[x] - c_low[x] > c_high[y] - c_low[y];
        });
        for (const std::size_t axis : axes) {
            if (best_axis != 3) {
                break;
            }
            // An extent that overflows, or is too small to divide into bins, cannot be
            // binned: a centroid's bin must stay a finite number.
            const float extent = c_high[axis] - c_low[axis];
            const float scale = static_cast<float>(bin_count) / extent;
            if (!(extent > 0.0f) || !std::isfinite(extent) || !std::isfinite(scale)) {
                continue;
            }
            std::array<Bin, bin_count> bins{};
            for (std::size_t i = first; i < last; ++i) {
                Bin& bin = bins[bin_of(items_[i].centroid[axis], c_low[axis], scale)];
                grow(bin.low, bin.high, items_[i]);
                ++bin.count;
            }
            // The cost of each plane: the area times the count on each side.
            std::array<float, bin_count> left_cost{};
            Bin left;
            for (std::size_t k = 0; k + 1 < bin_count; ++k) {
                merge(left, bins[k]);
                left_cost[k] = half_area(left.low, left.high) * static_cast<float>(left.count);
            }
            Bin right;
            for (std::size_t k = bin_count - 1; k > 0; --k) {
                merge(right, bins[k]);
                const float cost = left_cost[k - 1] + half_area(right.low, right.high) *
                                                          static_cast<float>(right.count);
                const std::size_t left_count = (last - first) - right.count;
                if (left_count != 0 && right.count != 0 && cost < best_cost) {
                    best_cost = cost;
                    best_axis = axis;
                    best_bin = k;
                }
            }
        }
        const auto begin = items_.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = items_.begin() + static_cast<std::ptrdiff_t>(last);
        if (best_axis == 3) {
            // Every centroid in one point: halves by count.
            return first + (last - first) / 2;
        }
        const float low = c_low[best_axis];
        const float scale = static_cast<float>(bin_count) / (c_high[best_axis] - low);
        const auto middle = std::partition(begin, end, [&](const Item& item) {
            return bin_of(item.centroid[best_axis], low, scale) < best_bin;
        });
        return static_cast<std::size_t>(middle - items_.begin());
    }

    // The bin of a centroid c, with `scale` the number of bins over the extent.
    static std::size_t bin_of(float c, float low, float scale) noexcept {
        const float at = (c - low) * scale;
        return std::min(static_cast<std::size_t>(larger(at, 0.0f)), bin_count - 1);
    }

    static void merge(auto& into, const auto& bin) noexcept {
        for (std::size_t k = 0; k < 3; ++k) {
            into.low[k] = smaller(into.low[k], bin.low[k]);
            into.high[k] = larger(into.high[k], bin.high[k]);
        }
        into.count += bin.count;
    }

    std::span<const Triangle> triangles_;
    std::vector<Item>& items_;
    Hierarchy& out_;
};

}  // namespace

Hierarchy build_hierarchy(std::span<const Triangle> triangles) {
    Hierarchy out;
    out.order.reserve(triangles.size());
    std::vector<Item> items;
    items.reserve(triangles.size());
    std::vector<std::uint32_t> left_out;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Triangle& t = triangles[i];
        const auto index = static_cast<std::uint32_t>(i);
        if (!is_finite(t)) {
            left_out.push_back(index);
            continue;
        }
        Item item{{t.a.x, t.a.y, t.a.z}, {t.a.x, t.a.y, t.a.z}, {}, index};
        for (const Vector3* v : {&t.b, &t.c}) {
            const std::array<float, 3> c{v->x, v->y, v->z};
            for (std::size_t k = 0; k < 3; ++k) {
                item.low[k] = smaller(item.low[k], c[k]);
                item.high[k] = larger(item.high[k], c[k]);
            }
        }
        // Halved first, so that no sum overflows.
        for (std::size_t k = 0; k < 3; ++k) {
            item.centroid[k] = item.low[k] * 0.5f + item.high[k] * 0.5f;
        }
        items.push_back(item);
    }
    out.tree_size = items.size();
    if (items.size() > max_leaf_triangles) {
        // About one node for every twelve triangles: room for one in ten.
        out.nodes.reserve(items.size() / 10 + 1);
        out.nodes.push_back(empty_node());
        // Slivers apart from the others: the closest point on a sliver has a large bound,
        // and every box above one would take it, among well-shaped triangles, anywhere.
        const auto slivers = std::partition(items.begin(), items.end(), [&](const Item& item) {
            return bounds_of(triangles[item.index]).relative < sliver_relative;
        });
        Builder(triangles, items, out)
            .build(0, 0, items.size(), 0, static_cast<std::size_t>(slivers - items.begin()));
    } else if (!items.empty()) {
        // Too few for a node of their own: a root with one leaf.
        out.nodes.push_back(empty_node());
        set_child(out.nodes[0], 0, leaf_of(0, items.size()),
                  sorted_leaf(triangles, items, 0, items.size(), out.unbounded_below));
    }
    for (const Item& item : items) {
        out.order.push_back(item.index);
    }
    out.order.insert(out.order.end(), left_out.begin(), left_out.end());
    // The items go before the nodes move to a block of their exact size, so that the two
    // blocks of nodes and the items are never held at once.
    std::vector<Item>().swap(items);
    out.nodes.shrink_to_fit();
    return out;
}

}  // namespace brindlecot::math::detail
