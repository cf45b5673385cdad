// SPDX-License-Identifier: MIT
#pragma once
// A terrain of landblocks, as the world is laid out: each landblock 192 units square and
// cut into 8 x 8 cells of 24 units, each cell two triangles, over heights drawn from a
// fixed pseudo-random field.

#include <brindlecot/math.hpp>

#include <cstddef>
#include <vector>

namespace brindlecot::test_support {

inline constexpr float terrain_cell_size = 24.0f;
inline constexpr std::size_t terrain_cells_per_landblock = 8;

// The terrain of n x n landblocks from (0, 0): 128 n^2 triangles, cell by cell in rows
// of increasing y, the two triangles of a cell side by side. The heights are multiples
// of 1/16 in [0, 256), one per vertex of the grid, so that the triangles that share a
// vertex hold it with the same bits; each cell is cut along one diagonal or the other,
// as the field decides.
[[nodiscard]] std::vector<math::Triangle> landblock_terrain(std::size_t n);

}  // namespace brindlecot::test_support
