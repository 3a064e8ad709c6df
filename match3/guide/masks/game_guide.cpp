/*
 * Builds the frame mesh and answers grid questions about the excluded cells. initTriangleIndex
 * fills triList with indices into pointList, and updateMesh turns both into a mesh for the UIMesh,
 * so the points must be in place by then. The four range getters combine the running level's
 * bounds with excludeList, while isEqual goes through cellCIndex to points in pointList.
 */
#include "match3/guide/masks/game_guide.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/board/game_logic.h"
#include "match3/guide/masks/ui_mesh.h"

namespace Core {

namespace {
struct LevelBounds {
    int32_t minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;
};
// Without a running level all four bounds stay 0.
LevelBounds Running() {
    LevelBounds b;
    if (const GameLogic* logic = GameLogic::Instance) {
        b.minRow = logic->minRow;
        b.maxRow = logic->maxRow;
        b.minCol = logic->minCol;
        b.maxCol = logic->maxCol;
    }
    return b;
}
}  // namespace

void GameGuide::updateMesh() {
    // Converts in place, so pointList holds local positions afterwards and must be refilled with
    // world positions before the next call.
    for (engine::Vector3& p : pointList) p = transform()->InverseTransformPoint(p);
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = pointList;
    for (const TriangleIndex& t : triList) {
        m->triangles.push_back(t.idx0);
        m->triangles.push_back(t.idx1);
        m->triangles.push_back(t.idx2);
    }
    for (const engine::Vector3& p : pointList) m->uv.emplace_back(p.x, p.y);
    mesh = m;
    if (auto* ui = gameObject()->GetComponent<UIMesh>()) ui->setMesh(m);
}

// Consecutive pairs of entries form a quad: (3,0,1) and (3,1,2) cover 0-1-2-3. The eight quads
// surround 3-4-10-9, which stays open. Entries are appended, so a second call would double them.
void GameGuide::initTriangleIndex() {
    static constexpr int kTriangles[16][3] = {{3, 0, 1},   {3, 1, 2},   {4, 3, 2},    {4, 2, 5},
                                              {6, 4, 5},   {6, 5, 7},   {9, 8, 0},    {9, 0, 3},
                                              {11, 10, 4}, {11, 4, 6},  {13, 12, 8},  {13, 8, 9},
                                              {14, 13, 9}, {14, 9, 10}, {15, 14, 10}, {15, 10, 11}};
    for (const auto& t : kTriangles) triList.push_back({t[0], t[1], t[2]});
}

bool GameGuide::isNeedDraw(int32_t row, int32_t col) const {
    return std::find(excludeList.begin(), excludeList.end(), RowCol(row, col)) == excludeList.end();
}

std::optional<GameGuide::CIndex> GameGuide::getCIndex(int32_t row, int32_t col) const {
    for (const auto& [key, value] : cellCIndex) {
        if (key.row == row && key.col == col) return value;
    }
    return std::nullopt;
}

// Compares by exact float equality, so both sides must come from the same computation. An
// unrecorded cell above or an index outside pointList gives false.
bool GameGuide::isEqual(int32_t row, int32_t col, engine::Vector3 leftTop, engine::Vector3 rightTop) const {
    const std::optional<CIndex> above = getCIndex(row - 1, col);
    if (!above) return false;
    auto at = [this](int i) -> std::optional<engine::Vector3> {
        if (i < 0 || static_cast<size_t>(i) >= pointList.size()) return std::nullopt;
        return pointList[static_cast<size_t>(i)];
    };
    const auto l = at(above->left), r = at(above->right);
    auto same = [](engine::Vector3 a, engine::Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return l && r && same(*l, leftTop) && same(*r, rightTop);
}

// Starts from the opposite bound so that smaller excluded rows win: maxRow 8 with rows 3 and 5
// gives 3. With nothing excluded the result is maxRow itself, and getMaxRow likewise returns
// minRow.
int32_t GameGuide::getMinRow() const {
    int32_t v = Running().maxRow;
    for (RowCol rc : excludeList) v = std::min(v, rc.row);
    return v;
}

int32_t GameGuide::getMaxRow() const {
    int32_t v = Running().minRow;
    for (RowCol rc : excludeList) v = std::max(v, rc.row);
    return v;
}

int32_t GameGuide::getMinCol() const {
    int32_t v = Running().maxCol;
    for (RowCol rc : excludeList) v = std::min(v, rc.col);
    return v;
}

int32_t GameGuide::getMaxCol() const {
    int32_t v = Running().minCol;
    for (RowCol rc : excludeList) v = std::max(v, rc.col);
    return v;
}

}  // namespace Core
