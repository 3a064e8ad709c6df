/*
 * Chooses the border tiles for a mask around a set of highlighted cells and converts world points
 * to canvas points. Compute2 gives every highlighted cell one tile and adds bordering empty cells
 * that need a piece of their own; Compute instead fills four quarters per highlighted cell and
 * puts inner corners on empty diagonal cells. Both read neighbours from the unchanged input and
 * append the extra cells after the highlighted ones. No state is kept between calls.
 */
#include "match3/guide/masks/cell_algorithm.h"

#include "engine/camera.h"
#include "engine/ui_graphics.h"

namespace Core {

bool CellAlgorithm::getCell(int32_t row, int32_t col, const Cells& list) {
    for (const RowCol& c : list) {
        if (c.row == row && c.col == col) return true;
    }
    return false;
}

// Gives the index of the cell, adding it when new. The limits are inclusive and checked first, so
// a position outside them yields nothing. An index is returned since push_back may move the cells;
// it holds until the list is erased from or reordered.
std::optional<size_t> CellAlgorithm::getOrAddCell(int32_t row, int32_t col, Cells& list) {
    if (row < minRow || row > maxRow || col < minCol || col > maxCol) return std::nullopt;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].row == row && list[i].col == col) return i;
    }
    RowCol c;
    c.row = row;
    c.col = col;
    list.push_back(c);
    return list.size() - 1;
}

// Yields an index only for a cell that was really added; one already listed and one outside the
// limits both give nothing.
std::optional<size_t> CellAlgorithm::getOrAddCell2(int32_t row, int32_t col, Cells& list) {
    if (getCell(row, col, list)) return std::nullopt;
    return getOrAddCell(row, col, list);
}

namespace {

// The rules are tried from top to bottom and the first match wins, so their order matters. A cell
// with a single side neighbour gets a rounded end on the opposite side, provided the two diagonals
// there are empty too.
const char* HighlightedTile(const CellAlgorithm::RowCol& c, const CellAlgorithm::Cells& l) {
    using A = CellAlgorithm;
    const bool L = A::leftExist(c, l), T = A::topExist(c, l), B = A::bottomExist(c, l), R = A::rightExist(c, l);
    const bool LT = A::leftTopExist(c, l), RT = A::rightTopExist(c, l), LB = A::leftBottomExist(c, l),
               RB = A::rightBottomExist(c, l);
    if (!L && !T && B && !R && !LT && !RT) return TexID::FilletedTop;
    if (T && !L && !B && !R && !LB && !RB) return TexID::FilletedBottom;
    if (R && !L && !T && !B && !LT && !LB) return TexID::FilletedLeft;
    if (L && !T && !B && !R && !RT && !RB) return TexID::FilletedRight;
    // Two neighbours that meet at a corner round the opposite corner: with bottom and right
    // present, left top is rounded if that diagonal is empty.
    if (B && R && !L && !T && !LT) return TexID::FilletedCornerLeftTop;
    if (L && B && !T && !R && !RT) return TexID::FilletedCornerRightTop;
    if (T && R && !L && !B && !LB) return TexID::FilletedCornerLeftBottom;
    if (L && T && !B && !R && !RB) return TexID::FilletedCornerRightBottom;
    if (!L && !T && !B && !R && !LT && !RT && !RB) return TexID::FilletedOnce;
    // The next four rules take cells that the single-neighbour rules refused because of a
    // diagonal. A cell with right and left-bottom present fails FilletedLeft, and here rounds just
    // its left-top corner.
    if (R && LB && !L && !T && !B && !LT) return TexID::FilletedCornerLeftTop;
    if (B && RT && !L && !T && !R && !LT) return TexID::FilletedCornerLeftTop;
    if (L && RT && !T && !B && !R && !RB) return TexID::FilletedCornerRightBottom;
    if (T && LB && !L && !B && !R && !RT) return TexID::FilletedCornerRightBottom;
    return TexID::Filleted;
}

}  // namespace

// Works for an empty cell, from four highlighted neighbours down to two. By the corner rules
// exactly two can be left, so testing a pair is enough: top and left give the right-bottom corner.
// One neighbour, or two facing each other, give no tile.
std::optional<std::string> CellAlgorithm::getCellTexID(const RowCol& c, const Cells& l) {
    const bool T = topExist(c, l), B = bottomExist(c, l), L = leftExist(c, l), R = rightExist(c, l);
    if (T && B && L && R) return TexID::EmptyOnce;
    if (T && B && L && !R) return TexID::EmptyLeft;
    if (T && B && !L && R) return TexID::EmptyRight;
    if (T && !B && L && R) return TexID::EmptyTop;
    if (!T && B && L && R) return TexID::EmptyBottom;
    if (T && L) return TexID::EmptyCornerRightBottom;
    if (T && R) return TexID::EmptyCornerLeftBottom;
    if (B && L) return TexID::EmptyCornerRightTop;
    if (B && R) return TexID::EmptyCornerLeftTop;
    return std::nullopt;
}

CellAlgorithm::Cells CellAlgorithm::Compute2(const Cells& highlighted) {
    Cells result = highlighted;
    for (RowCol& c : result) c.place = HighlightedTile(c, highlighted);
    Cells corners;
    for (const RowCol& c : highlighted) {
        const int32_t around[4][2] = {{c.row, c.col - 1}, {c.row, c.col + 1}, {c.row - 1, c.col}, {c.row + 1, c.col}};
        for (const auto& p : around) {
            // Highlighted neighbours already have their tile in `result`; adding them here would
            // list them twice.
            if (getCell(p[0], p[1], highlighted)) continue;
            const std::optional<size_t> at = getOrAddCell(p[0], p[1], corners);
            if (!at) continue;
            // An empty cell next to several highlighted ones is reached more than once and gets
            // the same tile each time. With 2,2 and 3,3 highlighted, 2,3 is reached from both and
            // gets EmptyCornerRightTop, while 1,2 has one neighbour and is dropped.
            if (auto tex = getCellTexID(corners[*at], highlighted)) {
                corners[*at].place = *tex;
            } else {
                // The tile depends on the input alone, so a cell without one was added just now
                // and is the last entry; erasing it shifts no other index.
                corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(*at));
            }
        }
    }
    result.insert(result.end(), corners.begin(), corners.end());
    return result;
}

CellAlgorithm::Cells CellAlgorithm::Compute(const Cells& highlighted) {
    Cells result = highlighted;
    for (RowCol& c : result) {
        const bool L = leftExist(c, highlighted), T = topExist(c, highlighted), B = bottomExist(c, highlighted),
                   R = rightExist(c, highlighted);
        // A quarter is rounded when neither of the two sides that meet there is highlighted. A
        // lone cell gets four rounded corners; of two cells side by side, the left one keeps its
        // right quarters plain.
        c.leftTopId = L || T ? TexID::Filleted : TexID::FilletedCornerLeftTop;
        c.rightTopId = R || T ? TexID::Filleted : TexID::FilletedCornerRightTop;
        c.leftBottomId = L || B ? TexID::Filleted : TexID::FilletedCornerLeftBottom;
        c.rightBottomId = R || B ? TexID::Filleted : TexID::FilletedCornerRightBottom;
    }
    Cells corners;
    // Writes one quarter through a member pointer. Several highlighted cells may mark the same
    // empty cell, and their quarters then come together in one entry. Positions outside the limits
    // are ignored.
    auto mark = [&corners](int32_t row, int32_t col, std::optional<std::string> RowCol::*field, const char* tex) {
        if (auto at = getOrAddCell(row, col, corners)) corners[*at].*field = tex;
    };
    for (const RowCol& c : highlighted) {
        const bool L = leftExist(c, highlighted), T = topExist(c, highlighted), B = bottomExist(c, highlighted),
                   R = rightExist(c, highlighted);
        // An inner corner arises where two sides are highlighted but the diagonal between them is
        // not. With 1,2, 2,1 and 2,2 highlighted, cell 2,2 marks the right-bottom quarter of the
        // empty 1,1, the quarter that touches it.
        if (L && T && !leftTopExist(c, highlighted))
            mark(c.row - 1, c.col - 1, &RowCol::rightBottomId, TexID::EmptyCornerRightBottom);
        if (R && T && !rightTopExist(c, highlighted))
            mark(c.row - 1, c.col + 1, &RowCol::leftBottomId, TexID::EmptyCornerLeftBottom);
        if (L && B && !leftBottomExist(c, highlighted))
            mark(c.row + 1, c.col - 1, &RowCol::rightTopId, TexID::EmptyCornerRightTop);
        if (R && B && !rightBottomExist(c, highlighted))
            mark(c.row + 1, c.col + 1, &RowCol::leftTopId, TexID::EmptyCornerLeftTop);
    }
    result.insert(result.end(), corners.begin(), corners.end());
    return result;
}

// Runs Compute on a fixed shape of eleven cells that encloses the empty cell 2,3. Its four
// diagonal neighbours each mark one quarter of that cell, so inner corners merging in one entry
// are exercised along with outer ones.
CellAlgorithm::Cells CellAlgorithm::ComputeTest() {
    Cells sample;
    for (auto [r, c] : {std::pair{0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {1, 4}, {2, 4}, {3, 2}, {3, 3}, {3, 4}}) {
        RowCol cell;
        cell.row = r;
        cell.col = c;
        sample.push_back(cell);
    }
    return Compute(sample);
}

engine::Vector2 CellAlgorithm::WorldPositionToCanvasPosition(const engine::Camera& camera,
                                                             const engine::RectTransform& rect,
                                                             const engine::Vector3& world) {
    const engine::Vector3 v = camera.WorldToViewportPoint(world);
    const float w = rect.sizeDelta.x, h = rect.sizeDelta.y;
    // Shifts the origin from the viewport's corner to the middle of the rectangle: a viewport
    // point of 0.5, 0.5 becomes 0, 0, and x = 0.75 on a width of 1000 becomes 250. The depth in
    // v.z is dropped.
    return engine::Vector2(v.x * w - w * 0.5f, v.y * h - h * 0.5f);
}

}  // namespace Core
