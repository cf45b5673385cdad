// SPDX-License-Identifier: MIT
#pragma once
// Two answers of a mesh query, the same to the bit: both none, or the same index and
// every float the same (a NaN as any NaN: which NaN operand an operation passes on is the
// compiler's choice).

#include "bits.hpp"

#include <brindlecot/math/mesh_hit.hpp>

#include <optional>

namespace brindlecot::test_support {

inline bool same_hit(const std::optional<math::MeshHit>& g, const std::optional<math::MeshHit>& h) {
    return g.has_value() == h.has_value() &&
           (!g || (g->index == h->index && same_bits_or_both_nan(g->point, h->point) &&
                   same_bits_or_both_nan(g->distance_squared, h->distance_squared)));
}

inline bool same_hit(const std::optional<math::SurfaceHit>& g,
                     const std::optional<math::SurfaceHit>& h) {
    return g.has_value() == h.has_value() &&
           (!g || (g->index == h->index && same_bits(g->z, h->z)));
}

inline bool same_hit(const std::optional<math::SegmentHit>& g,
                     const std::optional<math::SegmentHit>& h) {
    return g.has_value() == h.has_value() &&
           (!g || (g->index == h->index && same_bits(g->t, h->t) &&
                   same_bits_or_both_nan(g->point, h->point)));
}

}  // namespace brindlecot::test_support
