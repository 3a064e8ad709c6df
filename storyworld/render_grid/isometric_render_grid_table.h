#pragma once
// The render grid rows of a world's areas: which cells each furniture covers,
// the world's one grid step (the first loaded; a differing one is logged and
// overridden) and whether a furniture lies in a view of cells.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "storyworld/render_grid/grid_utilities.h"

namespace storyworld {

class IsometricRenderGridTable {
public:
    explicit IsometricRenderGridTable(size_t areaCount) : _tables(areaCount) {}

    bool LoadTable(config::FlatbufferObjManager& manager, int32_t areaIndex, const std::string& name) {
        return _tables.LoadTable(manager, areaIndex, name);
    }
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
};

struct GridCellHash {
    size_t operator()(GridCell c) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(c.x)) << 32) | static_cast<uint32_t>(c.y));
    }
};

// The furniture slots bound to each cell.
class GridManager {
public:
    struct GridNode {
        std::vector<int32_t> fslotIndexs;
    };

    GridManager() { _nodes.reserve(256); }
    const GridNode* GetGridNode(GridCell cell) const {
        auto it = _nodes.find(cell);
        return it == _nodes.end() ? nullptr : &it->second;
    }
    // True when the slot was not yet bound to the cell.
    bool BindFurnitureSlot(GridCell cell, int32_t slot) {
        auto& v = _nodes[cell].fslotIndexs;
        for (int32_t s : v)
            if (s == slot) return false;
        v.push_back(slot);
        return true;
    }
    void UnbindFurnitureSlot(GridCell cell, int32_t slot) {
        auto it = _nodes.find(cell);
        if (it == _nodes.end()) return;
        auto& v = it->second.fslotIndexs;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == slot) {
                v[i] = v.back();
                v.pop_back();
                return;
            }
    }
    void Clear() { _nodes.clear(); }
    void Reset() {
        Clear();
        _nodes.reserve(256);
    }
    void Dispose() { Clear(); }

private:
    std::unordered_map<GridCell, GridNode, GridCellHash> _nodes;
};

}  // namespace storyworld
