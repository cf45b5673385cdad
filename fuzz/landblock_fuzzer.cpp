// SPDX-License-Identifier: MIT
// WorldPosition::rebucket_outdoor_landblock and normalize_outdoor_cell, against the
// landblock that holds the global plane position, found in double precision.
//
// Indoor and null identifiers come back untouched by both. For outdoor ones:
// normalizing sets the cell of the local coordinates and nothing else; rebucketing
// leaves a position alone unless an axis can step, and otherwise puts each axis in the
// landblock that holds its global coordinate (at most 255 steps away), keeping that
// coordinate within rounding, or, where the landblock byte saturated, pins it to the
// edge of landblock 0 or 255; the cell then matches the coordinates, z and rotation
// never change, and rebucketing again changes nothing.

#include "bits.hpp"
#include "fuzz_target.hpp"

#include <brindlecot/position.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <sstream>

namespace {

using brindlecot::fuzz::InputBytes;
using brindlecot::fuzz::property_broken;
using brindlecot::position::WorldPosition;
using brindlecot::test_support::same_bits;

constexpr double side = 192.0;
// The clamp's value just below 192, and the cell edge of column and row 7.
constexpr float edge = 191.9999f;

bool outdoor(std::uint32_t id) {
    return id != 0 && (id >> 8 & 0xFFu) == 0;
}

// Column or row of a local coordinate: which 24-unit strip holds it, 0 for NaN and
// anything at or below 0, 7 from 168 up.
std::uint32_t strip(float v) {
    if (std::isnan(v) || v <= 0.0f) {
        return 0;
    }
    if (v >= 168.0f) {
        return 7;
    }
    return static_cast<std::uint32_t>(std::floor(double{v} / 24.0));
}

std::uint32_t cell_of(float x, float y) {
    return strip(x) * 8 + strip(y) + 1;
}

std::string describe(const WorldPosition& before, const WorldPosition& after) {
    std::ostringstream out;
    out << before << " became " << after;
    return out.str();
}

// Whether this axis steps at least once.
bool can_step(float v, std::uint32_t landblock) {
    return (v >= 192.0f && landblock != 255) || (v < 0.0f && landblock != 0);
}

// One axis of a moved position: its byte and coordinate before and after.
void check_axis(const char* axis, std::uint32_t landblock, float v, std::uint32_t landblock_after,
                float v_after, const std::string& context) {
    const auto broken = [&](const std::string& what) {
        property_broken(std::string(axis) + ": " + what + ": " + context);
    };
    if (std::isnan(v)) {
        if (!std::isnan(v_after) || landblock_after != landblock) {
            broken("NaN must neither step nor clamp");
        }
        return;
    }
    if (!(v_after >= 0.0f && v_after < 192.0f)) {
        broken("the coordinate must end in [0, 192)");
    }
    // The landblock holding the global coordinate, landblock * 192 + v: found from v
    // alone, since adding a tiny v to a large multiple of 192 would round it away.
    const double holding = landblock + std::floor(double{v} / side);
    if (holding < 0) {
        if (landblock_after != 0 || std::bit_cast<std::uint32_t>(v_after) != 0) {
            broken("below landblock 0 the position must be pinned to +0 in landblock 0");
        }
        return;
    }
    if (holding > 255) {
        if (landblock_after != 255 || v_after != edge) {
            broken("beyond landblock 255 the position must be pinned to 191.9999 in landblock 255");
        }
        return;
    }
    if (landblock_after != holding) {
        broken("the landblock must be the one holding the global coordinate");
    }
    // A step of 192 rounds only in its last place near 192, and a westward step that
    // rounds up to 192 itself is clamped to 191.9999.
    const double allowed = (192.0 - double{edge}) + std::fabs(double{v}) * 0x1p-23;
    const double moved_by =
        (static_cast<double>(landblock_after) - landblock) * side + double{v_after} - double{v};
    if (!(std::fabs(moved_by) <= allowed)) {
        broken("the global coordinate moved by more than rounding");
    }
}

float take_coordinate(InputBytes& input, bool raw) {
    if (raw) {
        return std::bit_cast<float>(input.take<std::uint32_t>());
    }
    // Multiples of 1/64 up to some 260 landblocks either way.
    return static_cast<float>(input.take<std::int32_t>() % (1 << 22)) / 64.0f;
}

void check_normalize(const WorldPosition& p) {
    WorldPosition q = p;
    q.normalize_outdoor_cell();
    WorldPosition expected = p;
    if (outdoor(p.landblock_id)) {
        expected.landblock_id = (p.landblock_id & 0xFFFF0000u) | cell_of(p.coords.x, p.coords.y);
    }
    if (!same_bits(q, expected)) {
        property_broken("normalize_outdoor_cell: " + describe(p, q));
    }
}

void check_rebucket(const WorldPosition& p) {
    const WorldPosition r = p.rebucket_outdoor_landblock();
    const std::string context = describe(p, r);
    if (!same_bits(r.rebucket_outdoor_landblock(), r)) {
        property_broken("rebucketing twice differs from once: " + context);
    }
    const std::uint32_t lx = p.landblock_id >> 24;
    const std::uint32_t ly = p.landblock_id >> 16 & 0xFFu;
    if (!outdoor(p.landblock_id) || (!can_step(p.coords.x, lx) && !can_step(p.coords.y, ly))) {
        if (!same_bits(r, p)) {
            property_broken("a position that cannot step must come back untouched: " + context);
        }
        return;
    }
    WorldPosition unmoved = r;
    unmoved.landblock_id = p.landblock_id;
    unmoved.coords.x = p.coords.x;
    unmoved.coords.y = p.coords.y;
    if (!same_bits(unmoved, p)) {
        property_broken("z and rotation must not change: " + context);
    }
    const std::uint32_t lx_after = r.landblock_id >> 24;
    const std::uint32_t ly_after = r.landblock_id >> 16 & 0xFFu;
    check_axis("x", lx, p.coords.x, lx_after, r.coords.x, context);
    check_axis("y", ly, p.coords.y, ly_after, r.coords.y, context);
    const std::uint32_t landblock_part = r.landblock_id & 0xFFFF0000u;
    const std::uint32_t cell = landblock_part == 0 && (p.landblock_id & 0xFFFFu) == 0
                                   ? 0
                                   : cell_of(r.coords.x, r.coords.y);
    if ((r.landblock_id & 0xFFFFu) != cell) {
        property_broken("the cell must match the coordinates: " + context);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputBytes input(data, size);
    const auto mode = input.take<std::uint8_t>();
    WorldPosition p;
    p.landblock_id = input.take<std::uint32_t>();
    if ((mode & 2) != 0) {
        p.landblock_id &= 0xFFFF00FFu;  // mostly outdoor
    }
    p.coords.x = take_coordinate(input, (mode & 1) != 0);
    p.coords.y = take_coordinate(input, (mode & 1) != 0);
    p.coords.z = std::bit_cast<float>(input.take<std::uint32_t>());
    p.rotation = {std::bit_cast<float>(input.take<std::uint32_t>()),
                  std::bit_cast<float>(input.take<std::uint32_t>()),
                  std::bit_cast<float>(input.take<std::uint32_t>()),
                  std::bit_cast<float>(input.take<std::uint32_t>())};
    check_normalize(p);
    check_rebucket(p);
    return 0;
}
