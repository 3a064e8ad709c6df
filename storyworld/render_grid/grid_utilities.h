#pragma once
// Cells of the story world's render grid: world positions to cells (halves to
// the even neighbour) and the overlap tests of cells and rectangles.

#include <cstdint>

#include "tables/render_grid_tables.h"

namespace storyworld {

using GridCell = tables::GridCell;

struct GridUtilities {
    static GridCell GetGridCoords(float step, float x, float y, GridCell offset = {}) {
        GridCell c = tables::RenderGridTables::GetGridCoords(x, y, step);
        return {c.x + offset.x, c.y + offset.y};
    }
    // Whether the cell's square overlaps the rectangle (x, y lower-left; z, w upper-right).
    static bool Contains(GridCell cell, float step, float x, float y, float z, float w) {
        const float h = step / 2.0f;
        const float cx = static_cast<float>(cell.x) * step, cy = static_cast<float>(cell.y) * step;
        return x <= cx + h && z >= cx - h && y <= cy + h && w >= cy - h;
    }
    static bool Contains(GridCell min, GridCell max, GridCell cell) {
        return min.x <= cell.x && cell.x <= max.x && min.y <= cell.y && cell.y <= max.y;
    }
};

}  // namespace storyworld
