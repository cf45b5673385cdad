// SPDX-License-Identifier: MIT
// The three queries through a prepared mesh's hierarchy. Each visits the children of a
// node four at a time, skips those whose bounds (hierarchy.hpp) show they cannot hold a
// better answer or an equal one, and computes the triangles of the leaves it reaches
// exactly as a loop over the mesh would: the closest points by the kernels of the chosen
// path, the heights and segment hits by the triangle's own functions. Among equal
// answers the lowest index as given wins, whatever the order of the visit.

#include "math/prepared_mesh.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace brindlecot::math::detail {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// Four lanes of the compiler's generic vectors: SSE2 on x86-64, NEON on aarch64.
using Lanes = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));

Lanes load(const float (&lanes)[node_width]) noexcept {
    Lanes v;
    std::memcpy(&v, lanes, sizeof v);
    return v;
}
Lanes splat(float f) noexcept {
    return Lanes{f, f, f, f};
}
Lanes larger(Lanes x, Lanes y) noexcept {
    return x > y ? x : y;
}
Lanes magnitude(Lanes x) noexcept {
    return larger(x, -x);
}

// The most entries a traversal keeps: three siblings for each level of the deepest tree
// the builder makes.
constexpr std::size_t stack_size = 4 * max_hierarchy_depth;

// Asks for the memory of a child about to be pushed, so that the wait for it overlaps the
// work on its siblings.
void prefetch(const PreparedMeshStorage& mesh, std::uint32_t child) noexcept {
    const char* first = nullptr;
    std::size_t bytes = 0;
    if ((child & leaf_bit) != 0) {
        first = reinterpret_cast<const char*>(mesh.floats(leaf_first(child)));
        bytes = leaf_count(child) * sizeof(Triangle);
    } else {
        first = reinterpret_cast<const char*>(&mesh.nodes()[child]);
        bytes = sizeof(Node);
    }
    for (std::size_t at = 0; at < bytes; at += 64) {
        __builtin_prefetch(first + at);
    }
}

bool finite(const Vector3& v) noexcept {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A query about point p: `compute(position)` for the triangles outside the tree, then for
// every triangle of the tree when a coordinate of p is not a finite number (no bound
// holds then), else `traverse()`.
template <class Compute, class Traverse>
void search(const PreparedMeshStorage& mesh, const Vector3& p, Compute compute,
            Traverse traverse) noexcept {
    for (std::size_t position = mesh.tree_size(); position < mesh.size(); ++position) {
        compute(position);
    }
    if (!finite(p)) {
        for (std::size_t position = 0; position < mesh.tree_size(); ++position) {
            compute(position);
        }
    } else if (mesh.tree_size() != 0) {
        traverse();
    }
}

// The children of a node to visit, nearest first by `key`: at most four of them.
struct Visits {
    std::array<std::size_t, node_width> child{};
    std::array<float, node_width> key{};
    std::size_t count = 0;

    void add(std::size_t k, float at) noexcept {
        std::size_t i = count++;
        for (; i > 0 && key[i - 1] > at; --i) {
            child[i] = child[i - 1];
            key[i] = key[i - 1];
        }
        child[i] = k;
        key[i] = at;
    }
};

// Four boxes side by side: those of a node's children, or of up to four triangles of a
// leaf (the lanes past them empty).
struct Boxes {
    Lanes low[3];
    Lanes high[3];
};

Boxes boxes_of(const Node& node) noexcept {
    Boxes b;
    for (std::size_t k = 0; k < 3; ++k) {
        b.low[k] = load(node.low[k]);
        b.high[k] = load(node.high[k]);
    }
    return b;
}

Boxes boxes_of(const PreparedMeshStorage& mesh, std::size_t first, std::size_t count) noexcept {
    float low[3][node_width];
    float high[3][node_width];
    for (std::size_t lane = 0; lane < node_width; ++lane) {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k][lane] = infinity;
            high[k][lane] = -infinity;
        }
        if (lane >= count) {
            continue;
        }
        const Triangle& t = mesh.at(first + lane);
        for (const Vector3* v : {&t.a, &t.b, &t.c}) {
            const std::array<float, 3> c{v->x, v->y, v->z};
            for (std::size_t k = 0; k < 3; ++k) {
                low[k][lane] = c[k] < low[k][lane] ? c[k] : low[k][lane];
                high[k][lane] = c[k] > high[k][lane] ? c[k] : high[k][lane];
            }
        }
    }
    Boxes b;
    for (std::size_t k = 0; k < 3; ++k) {
        b.low[k] = load(low[k]);
        b.high[k] = load(high[k]);
    }
    return b;
}

// --- closest point -------------------------------------------------------------------

struct Nearest {
    std::size_t position = 0;
    std::size_t index = 0;
    float distance = std::numeric_limits<float>::quiet_NaN();
    bool found = false;
    bool point_known = false;
    Vector3 point{};
    // The square root of the distance, a little more: no child farther than it can win.
    float radius = infinity;

    // Whether a triangle's distance wins: a smaller number, a number over NaN, or the same
    // number (or NaN) at a lower index.
    [[nodiscard]] bool beaten_by(float d, std::size_t i) const noexcept {
        if (!found) {
            return true;
        }
        if (distance_is_nan(d)) {
            return distance_is_nan(distance) && i < index;
        }
        return distance_is_nan(distance) || d < distance || (d == distance && i < index);
    }
    void take(std::size_t p, std::size_t i, float d, bool known, const Vector3& x) noexcept {
        position = p;
        index = i;
        distance = d;
        found = true;
        point_known = known;
        point = x;
        radius = distance_is_nan(d) ? infinity : std::sqrt(d) * (1.0f + 0x1p-20f);
    }
};

class ClosestPoint {
public:
    ClosestPoint(const PreparedMeshStorage& mesh, const Kernels* kernels, const Vector3& p) noexcept
        : mesh_(mesh), kernels_(kernels), p_(p) {}

    std::optional<MeshHit> run() noexcept {
        search(
            mesh_, p_, [this](std::size_t position) { scalar(position); }, [this] { traverse(); });
        if (!best_.point_known) {
            return hit_of(mesh_, best_.index, p_);
        }
        return MeshHit{best_.index, best_.point, best_.distance};
    }

private:
    struct Entry {
        std::uint32_t child;
        float distance_squared;  // from p to the child's box
        float scale;
        float absolute;
        float reach_squared;
    };

    // Whether a child at `distance_squared` from p, with these bounds, may hold a
    // triangle that wins.
    [[nodiscard]] bool may_win(const Entry& e) const noexcept {
        if (!(e.distance_squared <= e.reach_squared)) {
            return true;
        }
        const float r = (best_.radius + e.absolute) * e.scale;
        return !(e.distance_squared * (1.0f - 0x1p-18f) > r * r);
    }

    void traverse() noexcept {
        std::array<Entry, stack_size> stack;
        std::size_t top = 0;
        visit_node(0, stack, top);
        while (top != 0) {
            const Entry e = stack[--top];
            // The best may have come nearer since the child was pushed.
            if (!may_win(e)) {
                continue;
            }
            if ((e.child & leaf_bit) != 0) {
                leaf(leaf_first(e.child), leaf_count(e.child));
            } else {
                visit_node(e.child, stack, top);
            }
        }
    }

    void visit_node(std::size_t n, std::array<Entry, stack_size>& stack,
                    std::size_t& top) const noexcept {
        const Node& node = mesh_.nodes()[n];
        const Lanes zero = splat(0.0f);
        const auto gap = [&](std::size_t axis, float p) {
            const Lanes at = splat(p);
            return larger(larger(load(node.low[axis]) - at, at - load(node.high[axis])), zero);
        };
        const Lanes gx = gap(0, p_.x);
        const Lanes gy = gap(1, p_.y);
        const Lanes gz = gap(2, p_.z);
        const Lanes d = gx * gx + gy * gy + gz * gz;
        Visits visits;
        std::array<Entry, node_width> entries{};
        for (std::size_t k = 0; k < node_width; ++k) {
            entries[k] = {node.child[k], d[k], node.scale[k], node.absolute[k],
                          node.reach_squared[k]};
            if (node.child[k] != no_child && may_win(entries[k])) {
                visits.add(k, d[k]);
            }
        }
        // The nearest child on top of the stack.
        for (std::size_t i = visits.count; i-- > 0;) {
            prefetch(mesh_, entries[visits.child[i]].child);
            stack[top++] = entries[visits.child[i]];
        }
    }

    void leaf(std::size_t first, std::size_t count) noexcept {
        if (kernels_ == nullptr) {
            for (std::size_t position = first; position < first + count; ++position) {
                scalar(position);
            }
            return;
        }
        const Kernels* k = kernels_;
        while (k->narrower != nullptr && k->narrower->lanes >= count) {
            k = k->narrower;
        }
        KernelHit hit;
        k->nearest(mesh_.floats(first), count, p_, hit);
        const std::size_t position = first + hit.index;
        const std::size_t index = mesh_.index_at(position);
        if (best_.beaten_by(hit.distance, index)) {
            best_.take(position, index, hit.distance,
                       hit.point_known && !distance_is_nan(hit.distance), hit.point);
        }
    }

    void scalar(std::size_t position) noexcept {
        const Vector3 x = mesh_.at(position).closest_point(p_);
        const float d = length_squared(x - p_);
        const std::size_t index = mesh_.index_at(position);
        if (best_.beaten_by(d, index)) {
            best_.take(position, index, d, true, x);
        }
    }

    const PreparedMeshStorage& mesh_;
    const Kernels* kernels_;
    Vector3 p_;
    Nearest best_;
};

// --- surface below ---------------------------------------------------------------------

class SurfaceBelow {
public:
    SurfaceBelow(const PreparedMeshStorage& mesh, const Vector3& p) noexcept : mesh_(mesh), p_(p) {}

    std::optional<SurfaceHit> run() noexcept {
        search(
            mesh_, p_, [this](std::size_t position) { test(position); },
            [this] {
                for (const std::uint32_t position : mesh_.unbounded_below()) {
                    test(position);
                }
                traverse();
            });
        return best_;
    }

private:
    struct Entry {
        std::uint32_t child;
        float highest;  // the highest height the child may give
        float xy_margin;
        float z_margin;
    };

    void traverse() noexcept {
        std::array<Entry, stack_size> stack;
        std::size_t top = 0;
        visit_node(0, stack, top);
        while (top != 0) {
            const Entry e = stack[--top];
            // Skip a child that cannot reach the best height found since it was pushed.
            if (best_ && e.highest < best_->z) {
                continue;
            }
            if ((e.child & leaf_bit) == 0) {
                visit_node(e.child, stack, top);
                continue;
            }
            // The leaf's triangles four at a time, each computed only where its own box,
            // widened as the leaf's, may hold the answer.
            const std::size_t first = leaf_first(e.child);
            const std::size_t count = leaf_count(e.child);
            for (std::size_t at = 0; at < count; at += node_width) {
                const Mask may = may_hold(boxes_of(mesh_, first + at, count - at),
                                          splat(e.xy_margin), splat(e.z_margin))
                                     .may;
                for (std::size_t k = 0; k < node_width && at + k < count; ++k) {
                    if (may[k] != 0) {
                        test(first + at + k);
                    }
                }
            }
        }
    }

    struct Held {
        Mask may;
        Lanes highest;
    };

    // Which of four boxes may hold the surface below p: (x, y) within each, widened
    // across by xy_margin, and its heights, widened by z_margin, reaching from at most
    // p.z to at least the best so far.
    [[nodiscard]] Held may_hold(const Boxes& b, Lanes xy_margin, Lanes z_margin) const noexcept {
        const Lanes px = splat(p_.x);
        const Lanes py = splat(p_.y);
        const Lanes highest = b.high[2] + z_margin;
        Mask may = (b.low[0] - xy_margin <= px) & (px <= b.high[0] + xy_margin) &
                   (b.low[1] - xy_margin <= py) & (py <= b.high[1] + xy_margin) &
                   (b.low[2] - z_margin <= splat(p_.z));
        if (best_) {
            may &= highest >= splat(best_->z);
        }
        return {may, highest};
    }

    void visit_node(std::size_t n, std::array<Entry, stack_size>& stack,
                    std::size_t& top) const noexcept {
        const Node& node = mesh_.nodes()[n];
        const Held held = may_hold(boxes_of(node), load(node.xy_margin), load(node.z_margin));
        Visits visits;
        for (std::size_t k = 0; k < node_width; ++k) {
            if (held.may[k] != 0 && node.child[k] != no_child) {
                // The highest first.
                visits.add(k, -held.highest[k]);
            }
        }
        for (std::size_t i = visits.count; i-- > 0;) {
            const std::size_t k = visits.child[i];
            prefetch(mesh_, node.child[k]);
            stack[top++] = {node.child[k], held.highest[k], node.xy_margin[k], node.z_margin[k]};
        }
    }

    void test(std::size_t position) noexcept {
        const Triangle t = mesh_.at(position);
        if (!t.contains_xy(p_.x, p_.y)) {
            return;
        }
        const std::optional<float> z = t.z_at_xy(p_.x, p_.y);
        // Written so that a NaN height fails both comparisons.
        if (!z || !(*z <= p_.z)) {
            return;
        }
        const std::size_t index = mesh_.index_at(position);
        if (!best_ || *z > best_->z || (*z == best_->z && index < best_->index)) {
            best_ = SurfaceHit{index, *z};
        }
    }

    const PreparedMeshStorage& mesh_;
    Vector3 p_;
    std::optional<SurfaceHit> best_;
};

// --- first hit ------------------------------------------------------------------------

class FirstHit {
public:
    FirstHit(const PreparedMeshStorage& mesh, const Vector3& from, const Vector3& to) noexcept
        : mesh_(mesh), from_(from), to_(to) {}

    std::optional<SegmentHit> run() noexcept {
        for (std::size_t position = mesh_.tree_size(); position < mesh_.size(); ++position) {
            test(position);
        }
        const Vector3 d = to_ - from_;
        if (!finite(from_) || !finite(to_) || !finite(d)) {
            // No triangle is met (Triangle::segment_hit): nothing to search.
        } else if (mesh_.tree_size() != 0) {
            traverse(d);
        }
        if (best_) {
            best_->point = from_ + (to_ - from_) * best_->t;
        }
        return best_;
    }

private:
    void traverse(const Vector3& d) noexcept {
        const std::array<float, 3> direction{d.x, d.y, d.z};
        const std::array<float, 3> origin{from_.x, from_.y, from_.z};
        // The dominant axis, as Triangle::segment_hit takes it: a hit's t lies between the
        // t at which the segment reaches the lowest and the highest coordinate of the
        // triangle's vertices along it.
        std::size_t dominant = 0;
        for (std::size_t k = 1; k < 3; ++k) {
            if (std::fabs(direction[k]) > std::fabs(direction[dominant])) {
                dominant = k;
            }
        }
        if (direction[dominant] == 0.0f) {
            return;
        }
        const float segment_size = std::fmax(std::fmax(std::fabs(from_.x), std::fabs(from_.y)),
                                             std::fmax(std::fabs(from_.z), std::fabs(to_.x)));
        const Lanes query_size =
            splat(std::fmax(segment_size, std::fmax(std::fabs(to_.y), std::fabs(to_.z))));
        Ray ray{};
        for (std::size_t k = 0; k < 3; ++k) {
            ray.origin[k] = splat(origin[k]);
            const float inverse = 1.0f / direction[k];
            // Along an axis where the segment barely moves, whether it starts within the
            // box's extent, widened by that move, decides.
            ray.parallel[k] = !std::isfinite(inverse);
            ray.inverse[k] = splat(ray.parallel[k] ? 0.0f : inverse);
            ray.move[k] = splat(std::fabs(direction[k]));
        }
        ray.dominant = dominant;
        ray.query_size = query_size;

        std::array<Entry, stack_size> stack;
        std::size_t top = 0;
        visit_node(0, ray, stack, top);
        while (top != 0) {
            const Entry e = stack[--top];
            if (best_ && e.first > best_->t) {
                continue;
            }
            if ((e.child & leaf_bit) == 0) {
                visit_node(e.child, ray, stack, top);
                continue;
            }
            // The leaf's triangles four at a time, each computed only where the segment
            // may meet its own box, widened as the leaf's.
            const std::size_t first = leaf_first(e.child);
            const std::size_t count = leaf_count(e.child);
            for (std::size_t at = 0; at < count; at += node_width) {
                const Mask may =
                    may_meet(boxes_of(mesh_, first + at, count - at), splat(e.magnitude), ray).may;
                for (std::size_t k = 0; k < node_width && at + k < count; ++k) {
                    if (may[k] != 0) {
                        test(first + at + k);
                    }
                }
            }
        }
    }

    struct Entry {
        std::uint32_t child;
        float first;      // the least t at which the child's triangles may be met
        float magnitude;  // of the child's box
    };

    struct Ray {
        Lanes origin[3];
        Lanes inverse[3];
        Lanes move[3];
        bool parallel[3];
        std::size_t dominant;
        Lanes query_size;
    };

    struct Met {
        Mask may;
        Lanes first;
    };

    // Which of four boxes of coordinates up to `size` in magnitude the segment may meet
    // a triangle in, before the best t so far; and the least t it may meet one at.
    [[nodiscard]] Met may_meet(const Boxes& b, Lanes size, const Ray& ray) const noexcept {
        // The box widened by the rounding of the sheared vertices.
        const Lanes margin = (size + ray.query_size) * splat(0x1p-16f);
        Lanes enter = splat(-infinity);
        Lanes leave = splat(infinity);
        Mask inside = Lanes{} == Lanes{};
        Lanes dominant_near{};
        Lanes dominant_far{};
        for (std::size_t k = 0; k < 3; ++k) {
            const Lanes low = b.low[k] - margin;
            const Lanes high = b.high[k] + margin;
            if (ray.parallel[k]) {
                inside &=
                    (low - ray.move[k] <= ray.origin[k]) & (ray.origin[k] <= high + ray.move[k]);
                continue;
            }
            const Lanes t0 = (low - ray.origin[k]) * ray.inverse[k];
            const Lanes t1 = (high - ray.origin[k]) * ray.inverse[k];
            const Lanes near = t0 < t1 ? t0 : t1;
            const Lanes far = t0 < t1 ? t1 : t0;
            enter = larger(enter, near);
            leave = leave < far ? leave : far;
            if (k == ray.dominant) {
                dominant_near = near;
                dominant_far = far;
            }
        }
        // The rounding of t itself, relative to the largest t of a vertex along the
        // dominant axis.
        const Lanes slack =
            larger(magnitude(dominant_near), magnitude(dominant_far)) * splat(0x1p-20f);
        const Lanes first = enter - slack;
        const Lanes last = leave + slack;
        const Mask may = inside & (first <= last) & (last >= splat(0.0f)) &
                         (first <= splat(best_ ? best_->t : 1.0f));
        return {may, first};
    }

    void visit_node(std::size_t n, const Ray& ray, std::array<Entry, stack_size>& stack,
                    std::size_t& top) const noexcept {
        const Node& node = mesh_.nodes()[n];
        const Met met = may_meet(boxes_of(node), load(node.magnitude), ray);
        Visits visits;
        for (std::size_t k = 0; k < node_width; ++k) {
            if (met.may[k] != 0 && node.child[k] != no_child) {
                visits.add(k, met.first[k]);
            }
        }
        for (std::size_t i = visits.count; i-- > 0;) {
            const std::size_t k = visits.child[i];
            prefetch(mesh_, node.child[k]);
            stack[top++] = {node.child[k], met.first[k], node.magnitude[k]};
        }
    }

    void test(std::size_t position) noexcept {
        const std::optional<float> t = mesh_.at(position).segment_hit(from_, to_);
        if (!t) {
            return;
        }
        const std::size_t index = mesh_.index_at(position);
        if (!best_ || *t < best_->t || (*t == best_->t && index < best_->index)) {
            best_ = SegmentHit{index, *t, {}};
        }
    }

    const PreparedMeshStorage& mesh_;
    Vector3 from_;
    Vector3 to_;
    std::optional<SegmentHit> best_;
};

}  // namespace

std::optional<MeshHit> closest_in_hierarchy(const PreparedMeshStorage& mesh, const Kernels* kernels,
                                            const Vector3& p) noexcept {
    return ClosestPoint(mesh, kernels, p).run();
}

std::optional<SurfaceHit> surface_below_in_hierarchy(const PreparedMeshStorage& mesh,
                                                     const Vector3& p) noexcept {
    return SurfaceBelow(mesh, p).run();
}

std::optional<SegmentHit> first_hit_in_hierarchy(const PreparedMeshStorage& mesh,
                                                 const Vector3& from, const Vector3& to) noexcept {
    return FirstHit(mesh, from, to).run();
}

}  // namespace brindlecot::math::detail
