#pragma once
// The render grid rows of a world's areas: which cells each furniture covers,
// the world's one grid step (the first loaded; a differing one is logged and
// overridden) and whether a furniture lies in a view of cells.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storyworld/render_grid/grid_utilities.h"

namespace storyworld {

class IsometricRenderGridTable {
public:
    explicit IsometricRenderGridTable(size_t areaCount) : _tables(areaCount) {}

    bool LoadTable(config::FlatbufferObjManager& manager, int32_t areaIndex, const std::string& name) {
        if (!_tables.LoadTable(manager, areaIndex, name)) return false;
        if (const auto* coords = _tables.Table(areaIndex)->Coords())
            for (const auto* c : *coords) {
                _min = {std::min(_min.x, c->X()), std::min(_min.y, c->Y())};
                _max = {std::max(_max.x, c->X()), std::max(_max.y, c->Y())};
            }
        return true;
    }
    // The corners of every cell the areas list; min above max when there is none.
    GridCell CellMin() const { return _min; }
    GridCell CellMax() const { return _max; }
    float GridStep() const { return _tables.GridStep(); }
    bool SupportRG() const { return _tables.FidCount() > 0; }
    bool HadAreaRGTag(int32_t areaIndex) const { return _tables.HasArea(areaIndex); }
    bool HadFurnitureRGTag(int64_t fid) const { return _tables.GetFRGInfo(fid).info != nullptr; }
    tables::RenderGridTables::Found GetFRGInfo(int64_t fid) const { return _tables.GetFRGInfo(fid); }
    bool FRGInView(int64_t fid, GridCell min, GridCell max) const { return _tables.FRGInView(fid, {min, max}); }
    std::optional<GridCell> GetGridCoords(int32_t areaIndex, int32_t localIndex) const { return _tables.CellAt(areaIndex, localIndex); }
    // Calls f(cell) for every cell the fid's row covers.
    template <class F>
    void ForEachCell(int64_t fid, F&& f) const {
        const auto found = _tables.GetFRGInfo(fid);
        if (!found.info || !found.info->GridCoords()) return;
        for (int32_t e : *found.info->GridCoords())
            if (auto c = _tables.CellAt(found.area, e)) f(*c);
    }
    void Dispose() { _tables = tables::RenderGridTables(0); }

private:
    tables::RenderGridTables _tables;
    GridCell _min{INT32_MAX, INT32_MAX}, _max{INT32_MIN, INT32_MIN};
};

// The furniture slots bound to each cell of a rectangle (the cells the
// world's rows list), stored densely; a cell outside it takes no binding.
class GridManager {
public:
    struct GridNode {
        std::vector<int32_t> fslotIndexs;
        uint32_t version = 0;  // the evaluation that last saw the cell; 0: not remembered
        bool bound = false;
    };

    GridManager() = default;
    GridManager(GridCell min, GridCell max) : _min(min), _max(max) {
        if (min.x <= max.x && min.y <= max.y)
            _nodes.resize(static_cast<size_t>(int64_t{max.x} - min.x + 1) * static_cast<size_t>(int64_t{max.y} - min.y + 1));
    }
    GridCell Min() const { return _min; }
    GridCell Max() const { return _max; }
    bool Empty() const { return _nodes.empty(); }

    // Null outside the rectangle.
    GridNode* Node(GridCell c) {
        if (_nodes.empty() || c.x < _min.x || c.x > _max.x || c.y < _min.y || c.y > _max.y) return nullptr;
        return &_nodes[static_cast<size_t>(int64_t{c.y} - _min.y) * static_cast<size_t>(int64_t{_max.x} - _min.x + 1) +
                       static_cast<size_t>(int64_t{c.x} - _min.x)];
    }
    const GridNode* Node(GridCell c) const { return const_cast<GridManager*>(this)->Node(c); }
    // The node of a cell something was bound to; none otherwise.
    const GridNode* GetGridNode(GridCell cell) const {
        const GridNode* n = Node(cell);
        return n && n->bound ? n : nullptr;
    }
    // True when the slot was not yet bound to the cell.
    bool BindFurnitureSlot(GridCell cell, int32_t slot) {
        GridNode* n = Node(cell);
        if (!n) return false;
        n->bound = true;
        for (int32_t s : n->fslotIndexs)
            if (s == slot) return false;
        n->fslotIndexs.push_back(slot);
        return true;
    }
    void UnbindFurnitureSlot(GridCell cell, int32_t slot) {
        GridNode* n = Node(cell);
        if (!n) return;
        auto& v = n->fslotIndexs;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == slot) {
                v[i] = v.back();
                v.pop_back();
                return;
            }
    }
    template <class F>
    void ForEachNode(F&& f) {
        for (size_t i = 0; i < _nodes.size(); ++i) {
            const int64_t w = int64_t{_max.x} - _min.x + 1;
            f(GridCell{_min.x + static_cast<int32_t>(static_cast<int64_t>(i) % w), _min.y + static_cast<int32_t>(static_cast<int64_t>(i) / w)},
              _nodes[i]);
        }
    }
    void ForgetVersions() {
        for (GridNode& n : _nodes) n.version = 0;
    }
    void Clear() {
        for (GridNode& n : _nodes) n = GridNode{};
    }
    void Reset() { Clear(); }
    void Dispose() { _nodes = {}; }

private:
    GridCell _min, _max;
    std::vector<GridNode> _nodes;
};

}  // namespace storyworld
