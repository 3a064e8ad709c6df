/*
 * Answers lookups by fid or cover id for one area, backed either by opened table files or by rows
 * added in memory. Load and LoadRows both begin with Dispose, so neither inherits the other's
 * rows, and Initialized gates the fid lookups. Covers are found through hash maps that hold row
 * numbers into the open table, so map and table must be replaced together. Record pointers handed
 * out must not be kept past Dispose or a reload.
 */
#include "storyworld/scene/isometric_area_table.h"

#include <algorithm>
#include <limits>

#include "storyworld/furniture/furniture_icon_table.h"

namespace storyworld {

namespace {

// Opens a table and indexes its rows by key; the first row of a key stays.
template <class Root, class RowsOf, class KeyOf>
bool IsometricAreaOpenIndexed(config::FlatbufferObjManager& manager, const std::string& name, tables::KeptTable<Root>& kept,
                              tables::KeyIndex<int64_t, int32_t>& index, RowsOf rowsOf, KeyOf keyOf) {
    // The old index goes even when the open fails, so no row number outlives the table it points
    // into.
    kept = tables::KeptTable<Root>::Open(manager, name);
    index.clear();
    if (!kept) return false;
    if (const auto* rows = rowsOf(*kept->table)) {
        index.Reserve(rows->size());
        int32_t row = 0;
        // row advances on repeated keys as well, so it stays the position in the list: keys 7, 7,
        // 9 index 7 at 0 and 9 at 2.
        for (const auto* r : *rows) index.TryAdd(keyOf(*r), row++);
    }
    return true;
}

}  // namespace

IsometricAreaTable::IsometricAreaTable(int32_t areaIndex) : AreaIndex(areaIndex) {}
// Defaulted here, where FurnitureIconTable is complete: the header only declares it, and
// unique_ptr needs the full type to delete it.
IsometricAreaTable::~IsometricAreaTable() = default;
IsometricAreaTable::IsometricAreaTable(IsometricAreaTable&&) noexcept = default;
IsometricAreaTable& IsometricAreaTable::operator=(IsometricAreaTable&&) noexcept = default;

bool IsometricAreaTable::Load(config::FlatbufferObjManager& manager, const std::string& setName, const std::string& pairName,
                              AreaTableNames others) {
    // Dispose comes first, so a failed load leaves an empty area rather than the previous one.
    Dispose();
    others_ = std::move(others);
    if (setName.empty() || pairName.empty()) return false;
    if (!fids_.Load(manager, setName, pairName)) return false;
    FidSet.FidBase = fids_.FidBase();
    FidSet.FnCount = fids_.FnCount();
    if (!others_.cover.empty()) LoadCover(manager, others_.cover);
    if (!others_.fidToCover.empty()) LoadFidToCover(manager, others_.fidToCover);
    if (!others_.navigation.empty())
        NavigationData = tables::KeptTable<HomeDataBlob::HomeNavigationDataBlob>::Open(manager, others_.navigation);
    if (!others_.furnitureIcon.empty()) {
        auto icons = tables::KeptTable<FIDConfig::RunTimeFnInfo>::Open(manager, others_.furnitureIcon);
        if (icons) {
            furnitureIconTable_ = std::make_unique<FurnitureIconTable>();
            furnitureIconTable_->Init(std::move(icons));
        }
    }
    Initialized = true;
    return true;
}

// An empty table just removes the current icons; pointers from FnIconTable do not survive the call
// either way.
void IsometricAreaTable::SetFnIconTable(tables::KeptTable<FIDConfig::RunTimeFnInfo> table) {
    if (furnitureIconTable_) furnitureIconTable_->Dispose();
    furnitureIconTable_.reset();
    if (!table) return;
    furnitureIconTable_ = std::make_unique<FurnitureIconTable>();
    furnitureIconTable_->Init(std::move(table));
}

std::optional<std::string> IsometricAreaTable::GetAssetLocation(int64_t fid, std::string_view suffix) const {
    if (!Initialized || !fids_.Loaded()) return std::nullopt;
    return fids_.GetAssetLocation(fid, suffix);
}

bool IsometricAreaTable::LoadCover(config::FlatbufferObjManager& manager, const std::string& name) {
    return IsometricAreaOpenIndexed(
        manager, name, Cover, CoverHashMap, [](const HomeDataBlob::HomeDataCoverListBlob& t) { return t.CoverList(); },
        [](const HomeDataBlob::HomeDataCoverBlob& c) { return c.CoverID(); });
}

bool IsometricAreaTable::LoadFidToCover(config::FlatbufferObjManager& manager, const std::string& name) {
    return IsometricAreaOpenIndexed(
        manager, name, FidToCover, FidToCoverHashMap, [](const CoverConfig::FIDToCoversListBlob& t) { return t.FIDToCoversList(); },
        [](const CoverConfig::FIDToCoversBlob& c) { return c.FID(); });
}

const HomeDataBlob::HomeDataCoverBlob* IsometricAreaTable::GetCover(int64_t coverId) const {
    const int32_t* row = CoverHashMap.Find(coverId);
    // No null or range check is needed while Cover and CoverHashMap come from the same LoadCover:
    // a hit proves the row exists.
    return row ? Cover->table->CoverList()->Get(static_cast<uint32_t>(*row)) : nullptr;
}

std::optional<int32_t> IsometricAreaTable::CoverRow(int64_t coverId) const {
    const int32_t* row = CoverHashMap.Find(coverId);
    return row ? std::optional<int32_t>(*row) : std::nullopt;
}

// row comes from the caller, not the index, so list and range are checked here; the negative test
// precedes the unsigned cast, which would turn -1 into a huge number.
const HomeDataBlob::HomeDataCoverBlob* IsometricAreaTable::CoverAt(int32_t row) const {
    const HomeDataBlob::HomeDataCoverListBlob* list = CoverList();
    if (list == nullptr || list->CoverList() == nullptr || row < 0 || static_cast<uint32_t>(row) >= list->CoverList()->size())
        return nullptr;
    return list->CoverList()->Get(static_cast<uint32_t>(row));
}

const flatbuffers::Vector<int64_t>* IsometricAreaTable::CoversOf(int64_t fid) const {
    const CoverConfig::FIDToCoversBlob* row = GetFidToCovers(fid);
    return row ? row->Covers() : nullptr;
}

const CoverConfig::FIDToCoversBlob* IsometricAreaTable::GetFidToCovers(int64_t fid) const {
    const int32_t* row = FidToCoverHashMap.Find(fid);
    return row ? FidToCover->table->FIDToCoversList()->Get(static_cast<uint32_t>(*row)) : nullptr;
}

void IsometricAreaTable::LoadRows(int64_t fidBase, int32_t fnCount) {
    // fids_ stays unloaded, which makes Item use rows_. Call AddFid after this, as Dispose empties
    // rows_.
    Dispose();
    FidSet.FidBase = fidBase;
    FidSet.FnCount = fnCount;
    Initialized = true;
}

int32_t IsometricAreaTable::Item(int64_t fid) const {
    if (!Initialized) return -1;
    // A loaded file set decides alone; rows_ is not a fallback for fids it lacks.
    if (fids_.Loaded()) return fids_.GetIndex(fid);
    const int32_t* r = rows_.Find(fid);
    return r ? *r : -1;
}

std::optional<FidStruct> IsometricAreaTable::GetFidInfo(int64_t fid) const {
    // The listing is checked first because ParseFidToStruct gets only the number and cannot tell
    // whether this area has it.
    if (Item(fid) < 0) return std::nullopt;
    if (const FIDConfig::FIDStruct* s = fids_.Loaded() ? fids_.GetFidStruct(fid) : nullptr)
        return FidStruct{s->WorldId(), s->AreaId(), s->FNodeId(), s->FValueId(), s->Type()};
    return IsometricSceneUtility::ParseFidToStruct(fid);
}

int32_t IsometricAreaTable::GetFidClickType(int64_t fid) const {
    return Initialized && fids_.Loaded() ? fids_.GetClickType(fid) : 0;
}

std::optional<std::array<float, 3>> IsometricAreaTable::GetFidCameraPos(int64_t fid) const {
    if (!Initialized || !fids_.Loaded()) return std::nullopt;
    return fids_.GetCameraPos(fid);
}

void IsometricAreaTable::SetBGMWeight(std::vector<int32_t> weightList) {
    BGMWeight = std::move(weightList);
    // Summed in 64 bits: two weights of 2000000000 make 4000000000, which is clamped to 2147483647
    // instead of overflowing int32_t.
    int64_t total = 0;
    for (int32_t w : BGMWeight) total += w;
    // Downloaded weights may sum past the draw's range.
    BGMWeightTotal = static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
}

// Counts the index entries at 12 bytes each, plus the icons: 10 fids and 2 covers come to 144. The
// table buffers are not included.
int32_t IsometricAreaTable::CalNativeSize() const {
    const size_t pair = sizeof(int64_t) + sizeof(int32_t);
    return static_cast<int32_t>((fids_.FidCount() + rows_.size() + CoverHashMap.size() + FidToCoverHashMap.size()) * pair) +
           (furnitureIconTable_ ? furnitureIconTable_->CalNativeSize() : 0);
}

// The maps are cleared with their tables, so later lookups miss instead of following stale rows.
// AreaIndex, ClickPrefab, the music lists and others_ keep their values.
void IsometricAreaTable::Dispose() {
    fids_.Dispose();
    Cover.reset();
    CoverHashMap.clear();
    FidToCover.reset();
    FidToCoverHashMap.clear();
    NavigationData.reset();
    if (furnitureIconTable_) furnitureIconTable_->Dispose();
    furnitureIconTable_.reset();
    rows_ = {};
    FidSet = {};
    Initialized = false;
}

}  // namespace storyworld
