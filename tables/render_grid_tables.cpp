/*
 * Indexes the furniture rows of several areas' grid files by fid, then answers which cells a piece
 * covers and whether a view meets it. LoadTable opens one area's file, settles the shared step and
 * adds the file's fids to entries_. Queries by fid go through GetFRGInfo, which turns an entry
 * into a row of that area's kept table, so they find nothing until a load has succeeded.
 * FidToCoversTable pairs one file of cover lists with an index of its own in the same way.
 */
#include "tables/render_grid_tables.h"

#include <cmath>
#include <limits>

#include "engine/log_console.h"
#include "runtime/logging/string_format.h"
#include "tables/table_accessor.h"

namespace tables {

using namespace FurnitureRG;

namespace {
// rint rounds halves to the even neighbour in the default rounding mode; a
// position beyond the grid's range takes its nearest end, and NaN gives 0.
int32_t ToCell(float v) {
    // NaN fails both range tests below, and casting it to an integer is undefined, so it has to be
    // caught first.
    if (std::isnan(v)) return 0;
    const double r = std::rint(static_cast<double>(v));
    // The limits are compared as doubles because float cannot hold 2147483647: it would round up
    // to 2147483648, which does not fit the cast.
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}
}  // namespace

GridCell RenderGridTables::GetGridCoords(float x, float y, float step) { return {ToCell(x / step), ToCell(y / step)}; }

bool RenderGridTables::LoadTable(config::FlatbufferObjManager& manager, int32_t areaId, const std::string& name) {
    // A C++ remainder keeps the sign, so 100 is added before the second remainder: area -1 gives
    // -1, then 99, and area 205 gives 5.
    const size_t slot = static_cast<size_t>(((areaId % 100) + 100) % 100);
    if (slot >= areas_.size()) areas_.resize(slot + 1);
    auto table = KeptTable<AreaRenderGrid>::Open(manager, name);
    if (!table) return false;
    const float step = table->table->GridStep();
    if (!std::isfinite(step) || step <= 0.0f) {
        LogTableWarning(name + ": grid step " + std::to_string(step) + " is not a positive number; the table is not used");
        return false;
    }
    // gridStep_ starts at -1 and only positive steps get this far, so a negative value means that
    // no area has set it yet.
    if (gridStep_ < 0.0f) {
        gridStep_ = step;
    } else if (step != gridStep_) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  Global::StringFormat::Format(
                                      "The area grid step is inconsistent!!!!! first gird step:{0},{1} grid step:{2}",
                                      {gridStep_, name, step}));
    }
    const auto* infos = table->table->GridInfos();
    entries_.Reserve(entries_.size() + Length(infos) + 125);
    for (uint32_t i = 0; i < Length(infos); ++i) entries_.TryAdd(infos->Get(i)->Fid(), Entry{static_cast<int32_t>(slot), i});
    areas_[slot].table = std::move(table);
    areas_[slot].name = name;
    return true;
}

RenderGridTables::Found RenderGridTables::GetFRGInfo(int64_t fid) const {
    const Entry* e = entries_.Find(fid);
    if (e == nullptr) return {};
    const Area& area = areas_[static_cast<size_t>(e->area)];
    if (!area.table) return {};
    return {area.table->table->GridInfos()->Get(e->index), e->area};
}

bool RenderGridTables::FRGInView(int64_t fid, const GridRect& view) const {
    const FRGInfo* info = GetFRGInfo(fid).info;
    if (info == nullptr || info->MinMax() == nullptr || gridStep_ <= 0.0f) return false;
    const float4* r = info->MinMax();
    const GridCell lo = GetGridCoords(r->X(), r->Y(), gridStep_);
    const GridCell hi = GetGridCoords(r->Z(), r->W(), gridStep_);
    // Both ends count on each axis: cells 3 to 5 meet a view of 5 to 8, cells 2 to 4 do not.
    return lo.x <= view.max.x && hi.x >= view.min.x && lo.y <= view.max.y && hi.y >= view.min.y;
}

std::vector<GridCell> RenderGridTables::GetGridCoords(int64_t fid) const {
    std::vector<GridCell> cells;
    Found found = GetFRGInfo(fid);
    if (found.info == nullptr) return cells;
    const auto* coords = areas_[static_cast<size_t>(found.area)].table->table->Coords();
    const auto* indexes = found.info->GridCoords();
    for (uint32_t k = 0; k < Length(indexes); ++k) {
        const int32_t i = indexes->Get(k);
        if (i < 0 || static_cast<uint32_t>(i) >= Length(coords)) continue;
        const Int2* c = coords->Get(static_cast<uint32_t>(i));
        cells.push_back({c->X(), c->Y()});
    }
    return cells;
}

std::optional<GridCell> RenderGridTables::CellAt(int32_t area, int32_t index) const {
    const AreaRenderGrid* t = Table(area);
    if (t == nullptr || index < 0 || static_cast<uint32_t>(index) >= Length(t->Coords())) return std::nullopt;
    const Int2* c = t->Coords()->Get(static_cast<uint32_t>(index));
    return GridCell{c->X(), c->Y()};
}

bool FidToCoversTable::Load(config::FlatbufferObjManager& manager, const std::string& name) {
    // Clearing first means a failed load leaves an empty table, not the rows of the previous one.
    Dispose();
    if (name.empty()) return false;
    table_ = KeptTable<CoverConfig::FIDToCoversListBlob>::Open(manager, name);
    if (!table_) return false;
    const auto* list = table_->table->FIDToCoversList();
    index_.Reserve(Length(list));
    for (uint32_t i = 0; i < Length(list); ++i) index_.TryAdd(list->Get(i)->FID(), i);
    return true;
}

void FidToCoversTable::Dispose() {
    table_.reset();
    index_.clear();
}

std::vector<int64_t> FidToCoversTable::GetCovers(int64_t fid) const {
    const uint32_t* i = index_.Find(fid);
    // A hit implies that table_ is open: Load fills the index only after a successful open, and
    // Dispose clears both together.
    if (i == nullptr) return {};
    return Values(table_->table->FIDToCoversList()->Get(*i)->Covers());
}

}  // namespace tables
