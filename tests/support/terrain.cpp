// SPDX-License-Identifier: MIT
#include "terrain.hpp"

#include "xorshift.hpp"

#include <cstdint>

namespace brindlecot::test_support {

// Draws every height first and then one value per cell for its diagonal, all from one generator
// with a fixed start, so an added or reordered draw changes the terrain.
std::vector<math::Triangle> landblock_terrain(std::size_t n) {
    const std::size_t cells = n * terrain_cells_per_landblock;
    // A row has one more vertex than cells: n = 1 gives 8 cells and 9 vertices, n = 0 a single
    // vertex and no triangles.
    const std::size_t side = cells + 1;
    Xorshift32 field;
    std::vector<math::Vector3> grid;
    grid.reserve(side * side);
    for (std::size_t j = 0; j < side; ++j) {
        for (std::size_t i = 0; i < side; ++i) {
            // Coordinates up to 128 * 192 and heights of 12 bits are exact as floats.
            const auto height = static_cast<float>(field.next() >> 20) * 0.0625f;
            // With i running fastest, vertex (i, j) lands at j * side + i, the index the cell loop
            // relies on.
            grid.push_back({static_cast<float>(i) * terrain_cell_size,
                            static_cast<float>(j) * terrain_cell_size, height});
        }
    }
    std::vector<math::Triangle> triangles;
    triangles.reserve(2 * cells * cells);
    for (std::size_t j = 0; j < cells; ++j) {
        for (std::size_t i = 0; i < cells; ++i) {
            const math::Vector3& sw = grid[j * side + i];
            const math::Vector3& se = grid[j * side + i + 1];
            const math::Vector3& nw = grid[(j + 1) * side + i];
            const math::Vector3& ne = grid[(j + 1) * side + i + 1];
            // Both counter-clockwise seen from above.
            if ((field.next() & 1u) == 0) {
                // Cut from sw to ne; the other branch cuts from se to nw.
                triangles.push_back({sw, se, ne});
                triangles.push_back({sw, ne, nw});
            } else {
                triangles.push_back({sw, se, nw});
                triangles.push_back({se, ne, nw});
            }
        }
    }
    return triangles;
}

}  // namespace brindlecot::test_support
