#pragma once
// The darkening frame of a guide screen: a mesh of 16 triangles over a 4 by 4
// point grid that leaves the centre quad open, handed to the UIMesh of the
// same object; and the grid bookkeeping of a board highlight that excludes
// given cells.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"
#include "match3/core/row_col.h"

namespace Core {

class GameGuide : public engine::Graphic {
public:
    struct TriangleIndex {
        int idx0 = 0, idx1 = 0, idx2 = 0;
    };
    struct CIndex {
        int left = 0, right = 0;
    };
    struct RowColGridData {
        int32_t row = 0, col = 0;
        engine::Vector3 leftTopPos{}, leftBottomPos{}, rightTopPos{}, rightBottomPos{};
    };
    struct RowColLess {
        bool operator()(RowCol a, RowCol b) const { return a.row != b.row ? a.row < b.row : a.col < b.col; }
    };

    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> pointList;
    std::vector<TriangleIndex> triList;
    std::vector<RowColGridData> gridList;
    std::map<RowCol, CIndex, RowColLess> cellCIndex;
    std::vector<RowCol> excludeList;
    engine::Vector3 inflexionLeftTopPos{}, inflexionRightTopPos{}, inflexionLeftBottomPos{}, inflexionRightBottomPos{};
    engine::Vector3 worldLeftTop{}, worldRightTop{}, worldLeftBottom{}, worldRightBottom{};
    int32_t minRow = 0, maxRow = 0, minCol = 0, maxCol = 0;

    // The points into local space, then a new mesh for the UIMesh of this object.
    void updateMesh();
    void initTriangleIndex();
    void initGridList(const std::vector<RowCol>& exclude) { excludeList = exclude; }
    bool isNeedDraw(int32_t row, int32_t col) const;
    bool isEqual(int32_t row, int32_t col, engine::Vector3 leftTop, engine::Vector3 rightTop) const;
    std::optional<CIndex> getCIndex(int32_t row, int32_t col) const;
    int32_t getMinRow() const;
    int32_t getMaxRow() const;
    int32_t getMinCol() const;
    int32_t getMaxCol() const;
};

}  // namespace Core
