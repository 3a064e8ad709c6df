/*
 * Turns fractional row and column values into world XY by scaling to cell size, shearing and
 * squashing by the Y rotation, then rotating the whole plane, and undoes those steps in reverse
 * order to find the cell under a world point. Each grid class hands itself to GridConversions as
 * the template argument, so the shared formulas read that grid's own constants and matrices. The
 * inverse matrix is computed from the forward one, which keeps the two directions in agreement
 * when an angle changes.
 */
#pragma once
// World positions and the isometric grids: the building grid and the finer
// grid of the characters, both of the same form. Angles are the stored
// rounded degrees; sines and cosines are taken in double precision and kept
// as floats.

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/vector.h"
#include "storyworld/navigation/mat2.h"

namespace storyworld {

namespace grid_detail {
// Dereferences the result without a test, so the matrix must be invertible; a rotation is, its
// determinant being cos² + sin², about 1.
inline Mat2 Inverted(const Mat2& m) { return *m.invert(); }
// The degrees are multiplied as floats and only then widened, so the float rounding of the product
// is part of the stored constants.
inline float Sin(float deg, float deg2rad) { return static_cast<float>(std::sin(static_cast<double>(deg * deg2rad))); }
inline float Cos(float deg, float deg2rad) { return static_cast<float>(std::cos(static_cast<double>(deg * deg2rad))); }

// The conversions shared by both grids.
template <class G>
struct GridConversions {
    // Gives the corner of a cell, not its centre. In the building grid, row 2 and column 0 give r
    // = 1, c = 0.6 and r2 = 0.8, a vector of length 1 that the matrix then turns.
    static engine::Vector3 getXYByRowColForLine(float row, float col) {
        const float r = G::ItemHeight * row;
        const float c = G::ItemWidth * col - G::YRotationSin * r;
        const float r2 = r * G::YRotationCos;
        const Mat2& m = G::WholeRotationMat();
        return {c * m.m11 + r2 * m.m12, c * m.m21 + r2 * m.m22, 0.0f};
    }
    // Half a cell on both axes moves from the corner to the centre.
    static engine::Vector3 getXYByRowCol(float row, float col) { return getXYByRowColForLine(row + 0.5f, col + 0.5f); }
    static engine::Vector3 getOriginXY(float worldX, float worldY) {
        const Mat2& inv = G::WholeRotationMatInv();
        // Undoes the rotation and the squash first, because the shear can only be removed once the
        // unsquashed row distance is known.
        const float a = (inv.m21 * worldX + inv.m22 * worldY) / G::YRotationCos;
        return {inv.m11 * worldX + inv.m12 * worldY + G::YRotationSin * a, a, 0.0f};
    }
    // Row first; rounds down.
    static std::pair<int32_t, int32_t> getRowColByXY(float worldX, float worldY) {
        // The row comes from y and the column from x. Floor keeps negative positions in their own
        // cells: -0.2 becomes -1, where a plain cast would give 0. Nothing is clamped to the
        // board.
        const engine::Vector3 o = getOriginXY(worldX, worldY);
        return {static_cast<int32_t>(std::floor(o.y / G::ItemHeight)), static_cast<int32_t>(std::floor(o.x / G::ItemWidth))};
    }
};
}  // namespace grid_detail

class BuildingGridAlgorithm : public grid_detail::GridConversions<BuildingGridAlgorithm> {
public:
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr int32_t BoardRows = 1000;
    static constexpr int32_t BoardCols = 1000;
    static constexpr float StaticYRotation = 36.87f;
    static constexpr float StaticWholeRotation = 26.565f;
    static constexpr float StaticItemWidth = 0.5f;
    static constexpr float StaticItemHeight = 0.5f;
    static constexpr float YRotation = -36.87f;
    static constexpr float WholeRotation = -26.565f;
    static constexpr float ItemWidth = 0.5f;
    static constexpr float ItemHeight = 0.5f;
    // About -0.6, with a cosine near 0.8, so subtracting YRotationSin * r shifts higher rows
    // toward positive x before the rotation.
    static inline const float YRotationSin = grid_detail::Sin(YRotation, Deg2Rad);
    static inline const float YRotationCos = grid_detail::Cos(YRotation, Deg2Rad);

    static const Mat2& WholeRotationMat() {
        static const Mat2 m(grid_detail::Cos(WholeRotation, Deg2Rad), -grid_detail::Sin(WholeRotation, Deg2Rad),
                            grid_detail::Sin(WholeRotation, Deg2Rad), grid_detail::Cos(WholeRotation, Deg2Rad));
        return m;
    }
    static const Mat2& WholeRotationMatInv() {
        static const Mat2 m = grid_detail::Inverted(WholeRotationMat());
        return m;
    }
    // A direction in the grid's skewed axes, rotated into the world.
    static engine::Vector2 transformXY(float x, float y) {
        // The same shear and squash as the grid conversion but without cell sizes: (0, 1) becomes
        // (0.6, 0.8) and, rotated, about (0.894, 0.447).
        const float x2 = x - YRotationSin * y;
        const float y2 = YRotationCos * y;
        return WholeRotationMat().apply({x2, y2});
    }
};

class NPCGridAlgorithm : public grid_detail::GridConversions<NPCGridAlgorithm> {
public:
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr int32_t BoardRows = 1000;
    static constexpr int32_t BoardCols = 1000;
    static constexpr int32_t StaticYRotation = 30;
    static constexpr int32_t StaticWholeRotation = 30;
    static constexpr float StaticItemWidth = 0.17f;
    static constexpr float StaticItemHeight = 0.17f;
    static constexpr int32_t YRotation = -30;
    static constexpr int32_t WholeRotation = -30;
    static constexpr float ItemWidth = 0.17f;
    static constexpr float ItemHeight = 0.17f;
    static inline const float YRotationSin = grid_detail::Sin(static_cast<float>(YRotation), Deg2Rad);
    static inline const float YRotationCos = grid_detail::Cos(static_cast<float>(YRotation), Deg2Rad);

    static const Mat2& WholeRotationMat() {
        const float w = static_cast<float>(WholeRotation);
        // The sines carry the opposite signs to the building grid's matrix, so a negative angle
        // turns the column axis up, to about (0.866, 0.5), and not down. The two matrices are not
        // interchangeable.
        static const Mat2 m(grid_detail::Cos(w, Deg2Rad), grid_detail::Sin(w, Deg2Rad), -grid_detail::Sin(w, Deg2Rad),
                            grid_detail::Cos(w, Deg2Rad));
        return m;
    }
    static const Mat2& WholeRotationMatInv() {
        static const Mat2 m = grid_detail::Inverted(WholeRotationMat());
        return m;
    }
};

}  // namespace storyworld
