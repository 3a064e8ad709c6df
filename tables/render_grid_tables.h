#pragma once
// A story world's render grids and furniture-to-cover tables, one file of
// each per area: fid -> (area, entry) across the world's areas with the
// first area's entry winning, the world's one grid step, the cells of a
// world point and the visibility of a fid's cell rectangle.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tables/cover_config_table_generated.h"
#include "tables/furniture_rg_table_generated.h"
#include "tables/key_index.h"
#include "tables/table_open.h"

namespace tables {

struct GridCell {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const GridCell&) const = default;
};

struct GridRect {
    GridCell min, max;  // both ends included
};

class RenderGridTables {
public:
    // The cell of a world point: each coordinate over the step, halves to even.
    static GridCell GetGridCoords(float x, float y, float step);

    explicit RenderGridTables(size_t areaCount) : areas_(areaCount + 1) {}

    // Stores the area's table under area id mod 100. False (logged with the
    // name) when the file is missing or its step is not positive and finite.
    // A later area whose step differs keeps the world's first step, logged.
    bool LoadTable(config::FlatbufferObjManager& manager, int32_t areaId, const std::string& name);
    float GridStep() const { return gridStep_; }

    struct Found {
        const FurnitureRG::FRGInfo* info = nullptr;
        int32_t area = -1;
    };
    Found GetFRGInfo(int64_t fid) const;
    // Whether the fid's cell rectangle overlaps the view's.
    bool FRGInView(int64_t fid, const GridRect& view) const;
    // The cells a fid occupies; indexes outside the area's cells are skipped.
    std::vector<GridCell> GetGridCoords(int64_t fid) const;
    // The cell at an index of an area's cells; none outside them.
    std::optional<GridCell> CellAt(int32_t area, int32_t index) const;
    bool HasArea(int32_t area) const {
        return area >= 0 && static_cast<size_t>(area) < areas_.size() && static_cast<bool>(areas_[static_cast<size_t>(area)].table);
    }
    size_t FidCount() const { return entries_.size(); }
    const FurnitureRG::AreaRenderGrid* Table(int32_t area) const {
        return HasArea(area) ? areas_[static_cast<size_t>(area)].table->table : nullptr;
    }

private:
    struct Area {
        KeptTable<FurnitureRG::AreaRenderGrid> table;
        std::string name;
    };
    struct Entry {
        int32_t area = 0;
        uint32_t index = 0;
    };
    std::vector<Area> areas_;
    KeyIndex<int64_t, Entry> entries_;
    float gridStep_ = -1.0f;
};

class FidToCoversTable {
public:
    bool Load(config::FlatbufferObjManager& manager, const std::string& name);
    void Dispose();
    // The cover ids a placed furniture brings; empty for a fid without an entry.
    std::vector<int64_t> GetCovers(int64_t fid) const;

private:
    KeptTable<CoverConfig::FIDToCoversListBlob> table_;
    KeyIndex<int64_t, uint32_t> index_;
};

}  // namespace tables
