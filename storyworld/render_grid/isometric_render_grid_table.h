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
// Beside the nodes, row by row: whether each cell is remembered, and the
// render state epoch at which the remembered cell last held no unloaded slot
// (0: not since remembered). Kept apart so a view walks plain arrays.
class GridManager {
public:
    struct GridNode {
        std::vector<int32_t> fslotIndexs;
        bool bound = false;
    };

    GridManager() = default;
    GridManager(GridCell min, GridCell max) : _min(min), _max(max) {
        if (min.x <= max.x && min.y <= max.y) {
            _width = static_cast<size_t>(int64_t{max.x} - min.x + 1);
            const size_t n = _width * static_cast<size_t>(int64_t{max.y} - min.y + 1);
            _nodes.resize(n);
            _remembered.assign(n, 0);
            _nilChecked.assign(n, 0);
        }
    }
    GridCell Min() const { return _min; }
    GridCell Max() const { return _max; }
    bool Empty() const { return _nodes.empty(); }

    // The cell's place in the arrays; -1 outside the rectangle.
    int64_t IndexOf(GridCell c) const {
        if (_nodes.empty() || c.x < _min.x || c.x > _max.x || c.y < _min.y || c.y > _max.y) return -1;
        return (int64_t{c.y} - _min.y) * static_cast<int64_t>(_width) + (int64_t{c.x} - _min.x);
    }
    // Null outside the rectangle.
    GridNode* Node(GridCell c) {
        const int64_t i = IndexOf(c);
        return i < 0 ? nullptr : &_nodes[static_cast<size_t>(i)];
    }
    const GridNode* Node(GridCell c) const { return const_cast<GridManager*>(this)->Node(c); }
    GridNode* NodeAt(size_t i) { return &_nodes[i]; }
    uint32_t* NilCheckedAt(size_t i) { return &_nilChecked[i]; }
    bool IsRemembered(size_t i) const { return _remembered[i] != 0; }
    bool IsRemembered(GridCell c) const {
        const int64_t i = IndexOf(c);
        return i >= 0 && _remembered[static_cast<size_t>(i)] != 0;
    }
    void Remember(size_t i) { _remembered[i] = 1; }
    void Forget(size_t i) {
        _remembered[i] = 0;
        _nilChecked[i] = 0;
    }
    // The node of a cell something was bound to; none otherwise.
    const GridNode* GetGridNode(GridCell cell) const {
        const GridNode* n = Node(cell);
        return n && n->bound ? n : nullptr;
    }
    // True when the slot was not yet bound to the cell.
    bool BindFurnitureSlot(GridCell cell, int32_t slot) {
        const int64_t i = IndexOf(cell);
        if (i < 0) return false;
        GridNode& n = _nodes[static_cast<size_t>(i)];
        n.bound = true;
        for (int32_t s : n.fslotIndexs)
            if (s == slot) return false;
        n.fslotIndexs.push_back(slot);
        _nilChecked[static_cast<size_t>(i)] = 0;  // the new slot may be unloaded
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
    // Calls f(cell, node, index) for every cell of the rectangle.
    template <class F>
    void ForEachNode(F&& f) {
        for (size_t i = 0; i < _nodes.size(); ++i)
            f(GridCell{_min.x + static_cast<int32_t>(i % _width), _min.y + static_cast<int32_t>(i / _width)}, _nodes[i], i);
    }
    void ForgetNilChecks() { std::fill(_nilChecked.begin(), _nilChecked.end(), 0u); }
    void ForgetAll() {
        std::fill(_remembered.begin(), _remembered.end(), uint8_t{0});
        std::fill(_nilChecked.begin(), _nilChecked.end(), 0u);
    }
    void Clear() {
        for (GridNode& n : _nodes) n = GridNode{};
        ForgetAll();
    }
    void Reset() { Clear(); }
    void Dispose() {
        _nodes = {};
        _remembered = {};
        _nilChecked = {};
    }

private:
    GridCell _min, _max;
    size_t _width = 0;
    std::vector<GridNode> _nodes;
    std::vector<uint8_t> _remembered;
    std::vector<uint32_t> _nilChecked;
};

}  // namespace storyworld
