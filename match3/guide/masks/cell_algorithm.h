#pragma once
// The outline of a highlighted board area as tiles: a tile name for every
// highlighted cell (rounded where the outline turns) and for every plain cell
// in a concave corner of the area. Pure computation on cell positions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/vector.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Core {

struct TexID {
    static constexpr const char* Filleted = "Filleted";
    static constexpr const char* FilletedOnce = "FilletedOnce";
    static constexpr const char* FilletedTop = "FilletedTop";
    static constexpr const char* FilletedBottom = "FilletedBottom";
    static constexpr const char* FilletedLeft = "FilletedLeft";
    static constexpr const char* FilletedRight = "FilletedRight";
    static constexpr const char* FilletedCornerLeftTop = "FilletedCornerLeftTop";
    static constexpr const char* FilletedCornerRightTop = "FilletedCornerRightTop";
    static constexpr const char* FilletedCornerLeftBottom = "FilletedCornerLeftBottom";
    static constexpr const char* FilletedCornerRightBottom = "FilletedCornerRightBottom";
    static constexpr const char* EmptyOnce = "EmptyOnce";
    static constexpr const char* EmptyTop = "EmptyTop";
    static constexpr const char* EmptyBottom = "EmptyBottom";
    static constexpr const char* EmptyLeft = "EmptyLeft";
    static constexpr const char* EmptyRight = "EmptyRight";
    static constexpr const char* EmptyCornerLeftTop = "EmptyCornerLeftTop";
    static constexpr const char* EmptyCornerRightTop = "EmptyCornerRightTop";
    static constexpr const char* EmptyCornerLeftBottom = "EmptyCornerLeftBottom";
    static constexpr const char* EmptyCornerRightBottom = "EmptyCornerRightBottom";
};

class CellAlgorithm {
public:
    struct RowCol {
        int32_t row = 0;
        int32_t col = 0;
        std::optional<std::string> place;
        std::optional<std::string> leftTopId, rightTopId, leftBottomId, rightBottomId;
    };
    using Cells = std::vector<RowCol>;

    static constexpr int32_t minRow = 0, maxRow = 8, minCol = 0, maxCol = 11;

    static bool getCell(int32_t row, int32_t col, const Cells& list);
    static bool topExist(const RowCol& c, const Cells& l) { return getCell(c.row - 1, c.col, l); }
    static bool bottomExist(const RowCol& c, const Cells& l) { return getCell(c.row + 1, c.col, l); }
    static bool leftExist(const RowCol& c, const Cells& l) { return getCell(c.row, c.col - 1, l); }
    static bool rightExist(const RowCol& c, const Cells& l) { return getCell(c.row, c.col + 1, l); }
    static bool Right2Exist(const RowCol& c, const Cells& l) { return getCell(c.row, c.col + 2, l); }
    static bool leftTopExist(const RowCol& c, const Cells& l) { return getCell(c.row - 1, c.col - 1, l); }
    static bool rightTopExist(const RowCol& c, const Cells& l) { return getCell(c.row - 1, c.col + 1, l); }
    static bool leftBottomExist(const RowCol& c, const Cells& l) { return getCell(c.row + 1, c.col - 1, l); }
    static bool rightBottomExist(const RowCol& c, const Cells& l) { return getCell(c.row + 1, c.col + 1, l); }

    // Index of the cell at the position in the list, appended when missing;
    // none outside the bounds. getOrAddCell2 gives none for an existing cell.
    static std::optional<size_t> getOrAddCell(int32_t row, int32_t col, Cells& list);
    static std::optional<size_t> getOrAddCell2(int32_t row, int32_t col, Cells& list);

    // The highlighted cells with their tiles, then the corner cells.
    static Cells Compute2(const Cells& highlighted);
    static std::optional<std::string> getCellTexID(const RowCol& cell, const Cells& highlighted);
    // The per-corner variant.
    static Cells Compute(const Cells& highlighted);
    static Cells ComputeTest();

    // The camera's viewport position of the world point, scaled to the rectangle and centred.
    static engine::Vector2 WorldPositionToCanvasPosition(const engine::Camera& camera, const engine::RectTransform& rect,
                                                         const engine::Vector3& world);
};

}  // namespace Core
