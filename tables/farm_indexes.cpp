/*
 * Loads the farm tables into maps through each index's Init, after which the const lookups answer
 * from memory. Buildings and restrictions store pointers to rows, so their holder must stay open
 * as long as the map is used; the other indexes copy the values they need and let the holder go
 * when Init ends. Buildings, restrictions and foundation icons load once and return early
 * afterwards, while sizes, wallpapers and zone links are rebuilt by each successful Init. Before
 * Init, lookups give nothing or their defaults.
 */
#include "tables/farm_indexes.h"

#include <charconv>

#include "tables/table_accessor.h"

namespace tables {

bool FMBuildIndex::Init() {
    // A loaded table is not opened again, which keeps the row pointers in map_ and defaultRow_
    // valid. After a failed open the holder is still empty, so the next call retries.
    if (holder_) return true;
    holder_ = KeptTable<Farm::FMBuildTable>::Open(*manager_, kTableName);
    if (!holder_) return false;
    const auto* rows = holder_->table->Data();
    const uint32_t n = Length(rows);
    map_.Reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const Farm::FMBuild* row = rows->Get(i);
        // The default is chosen by position, whatever its ObjectID, and the row is also indexed
        // under its own id.
        if (i == 0) defaultRow_ = row;
        auto id = static_cast<uint32_t>(row->ObjectID());
        if (!map_.TryAdd(id, row))
            engine::LogConsole::Write(engine::LogType::Error, std::string(kTableName) + ": ObjectID " + std::to_string(id) +
                                                                  " repeats in row " + std::to_string(i) + ", the first row is used");
    }
    return true;
}

std::optional<std::string> FMBuildIndex::GetIconPathByObjectId(uint32_t configObjectId) const {
    // An unknown id falls back to the default row and so gets that row's icon. A refused path is
    // logged under the row's own ObjectID, which may then differ from the id asked for.
    const Farm::FMBuild* row = GetAttributes(configObjectId);
    if (row == nullptr) return std::nullopt;
    std::string_view path = View(row->IconPath());
    if (path.empty()) return std::nullopt;
    if (!CheckAssetName(path, kTableName, std::to_string(static_cast<uint32_t>(row->ObjectID())), "IconPath")) return std::nullopt;
    return std::string(path);
}

std::vector<int32_t> FMBuildIndex::Types(const Farm::FMBuild& row) {
    std::string_view text = View(row.Type());
    if (text.empty()) return {kDefaultType};
    std::vector<int32_t> types;
    size_t start = 0;
    // The end counts as a start too, so a trailing comma yields one last empty token: "3, 17"
    // gives 3 and 17, while "3," gives 3 and a warning.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(start, end - start);
        while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
        while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // from_chars stops at the first character it can't use, so the pointer check refuses
        // "17x", and the error code covers values too large for int32_t.
        if (token.empty() || ec != std::errc() || ptr != token.data() + token.size()) {
            LogTableWarning(std::string(kTableName) + ": row " + std::to_string(static_cast<uint32_t>(row.ObjectID())) +
                            ": Type token \"" + std::string(token) + "\" is not a number, skipped");
        } else {
            types.push_back(value);
        }
        start = end + 1;
    }
    // Can be empty when every token was bad; the default category stands in only for an absent or
    // empty text.
    return types;
}

// Parses the text on each call, so a bad token is logged again each time. A row without a Type has
// category 3 and is not a storage house.
bool FMBuildIndex::IsStorageHouse(const Farm::FMBuild& row) {
    for (int32_t t : Types(row))
        if (t == kStorageHouseType) return true;
    return false;
}

bool FMBuildIndex::CanAddMore(uint32_t configObjectId, int32_t owned) const {
    const Farm::FMBuild* row = GetAttributes(configObjectId);
    // Strictly less, as owned excludes the new object: with a MaxCount of 2, owning 1 allows
    // another and owning 2 does not. An unknown id is held to the default row's limit.
    return row != nullptr && owned < row->MaxCount();
}

SupportSurfaceType GetSupportSurfaceType(int32_t ground) {
    if (ground == 1) return SupportSurfaceType::OnlyWater;
    if (ground >= 2 && ground <= 11110) return SupportSurfaceType::OnlyGround;
    // Reached by 0, negative values and anything from 11111 up.
    return SupportSurfaceType::Any;
}

bool FmBuildRestrictionAttributesIndex::Init() {
    if (holder_) return true;
    holder_ = KeptTable<Farm::FMBuildRestrictionAttributesTable>::Open(*manager_, kTableName);
    if (!holder_) return false;
    const auto* data = holder_->table->Data();
    map_.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) map_.try_emplace(data->Get(i)->ObjectID(), data->Get(i));
    return true;
}

const Farm::FMBuildRestrictionAttributes* FmBuildRestrictionAttributesIndex::Get(uint32_t configObjectId) const {
    auto it = map_.find(configObjectId);
    if (it != map_.end()) return it->second;
    // Here the default is found by its key, not by position as in FMBuildIndex, so it may stand
    // anywhere in the table.
    it = map_.find(0);
    return it == map_.end() ? nullptr : it->second;
}

SupportSurfaceType FmBuildRestrictionAttributesIndex::Surface(uint32_t configObjectId) const {
    const auto* row = Get(configObjectId);
    return row ? GetSupportSurfaceType(row->Ground()) : SupportSurfaceType::Any;
}

bool FmBuildRestrictionAttributesIndex::AllowsRoad(uint32_t configObjectId) const {
    const auto* row = Get(configObjectId);
    return row ? row->Sidewalk() : true;
}

bool FoundationIconIndex::Init() {
    if (loaded_) return true;
    auto holder = KeptTable<Farm::FoundationIconTable>::Open(*manager_, kTableName);
    if (!holder) return false;
    const auto* data = holder->table->Data();
    for (uint32_t i = 0; i < Length(data); ++i) {
        const Farm::FoundationIcon* row = data->Get(i);
        // An empty path is stored as well, so it still holds its id against a later row that
        // repeats it.
        paths_.try_emplace(row->IconID(), View(row->Path()));
    }
    loaded_ = true;
    return true;
}

std::optional<std::string> FoundationIconIndex::GetPath(int32_t foundationIcon) const {
    // The swap comes before the lookup, so a refused path for icon 0 is logged as row 1.
    int32_t id = foundationIcon == 0 ? 1 : foundationIcon;
    auto it = paths_.find(id);
    if (it == paths_.end() || it->second.empty()) return std::nullopt;
    if (!CheckAssetName(it->second, kTableName, std::to_string(id), "Path")) return std::nullopt;
    return it->second;
}

bool ObjectSizeInfoIndex::Init() {
    auto holder = KeptTable<Farm::IsoObjectSizeInfoTable>::Open(*manager_, kTableName);
    if (!holder) return false;
    // Cleared only once the table is open, so a failed reload leaves the earlier sizes in place.
    map_.clear();
    const auto* data = holder->table->Data();
    for (uint32_t i = 0; i < Length(data); ++i) {
        const Farm::IsoObjectSizeInfo* row = data->Get(i);
        ObjectSizeInfo info;
        info.UseAnchor = row->UseAnchor();
        info.AnchorX = At(row->Anchor(), 0);
        info.AnchorY = At(row->Anchor(), 1);
        info.FlipType = static_cast<ObjectFlipType>(row->FlipType());
        map_.try_emplace(row->ObjectID(), info);
    }
    return true;
}

ObjectSizeInfo ObjectSizeInfoIndex::Get(int64_t configObjectId) const {
    auto it = map_.find(configObjectId);
    return it == map_.end() ? ObjectSizeInfo{} : it->second;
}

bool WallpaperStyleIndex::Init() {
    auto holder = KeptTable<Farm::WallpaperStyleTable>::Open(*manager_, kTableName);
    if (!holder) return false;
    assetNames_.clear();
    const auto* data = holder->table->Data();
    for (uint32_t i = 0; i < Length(data); ++i) {
        const Farm::WallpaperStyle* row = data->Get(i);
        // Only accepted names count as taken. If the first row of an id is refused, a later row
        // with a usable name can still supply it; once one is stored, further rows are skipped
        // without a check or a log line.
        if (assetNames_.count(row->WallpagerId())) continue;
        std::string_view name = View(row->AssetName());
        if (!CheckAssetName(name, kTableName, std::to_string(row->WallpagerId()), "AssetName")) continue;
        assetNames_.emplace(row->WallpagerId(), name);
    }
    return true;
}

std::optional<std::string> WallpaperStyleIndex::MaterialPath(int32_t wallpaperId) const {
    auto it = assetNames_.find(wallpaperId);
    if (it == assetNames_.end()) return std::nullopt;
    return "Assets/AX/WH/Mnw_01/" + it->second + ".mat";
}

bool LockedZoneLinks::Init() {
    // All three tables are opened before anything is cleared, so if one fails the previous links
    // and the initialized state remain as they were.
    auto zones = KeptTable<Farm::LFZInfoTable>::Open(*manager_, kZoneTable);
    auto links = KeptTable<Farm::ConnectionInfoTable>::Open(*manager_, kConnectionTable);
    auto limits = KeptTable<Farm::FZVersionLimitInfoTable>::Open(*manager_, kVersionLimitTable);
    bool ok = zones && links && limits;
    if (ok) {
        byPosition_.clear();
        positions_.clear();
        neighbours_.clear();
        limited_.clear();
        const auto* z = zones->table->Data();
        for (uint32_t i = 0; i < Length(z); ++i) {
            const Farm::LFZInfo* row = z->Get(i);
            if (positions_.count(row->LinkID())) continue;
            std::pair<int32_t, int32_t> pos{row->ForbiddenZoneX(), row->ForbiddenZoneY()};
            positions_.emplace(row->LinkID(), pos);
            // If two links share a position, LinkAt answers with the first, while PositionOf still
            // works for both.
            byPosition_.try_emplace(pos, row->LinkID());
            // Each zone gets a list even without connections. The connection loop uses these
            // entries to tell which zones are listed, so zones must be loaded first.
            neighbours_.try_emplace(row->LinkID());
        }
        const auto* c = links->table->Data();
        for (uint32_t i = 0; i < Length(c); ++i) {
            const Farm::ConnectionInfo* row = c->Get(i);
            auto a = neighbours_.find(row->LinkID1());
            auto b = neighbours_.find(row->LinkID2());
            if (a == neighbours_.end() || b == neighbours_.end()) continue;
            // A row joining 1 and 2 puts 2 in the list of 1 and 1 in the list of 2. Repeated rows
            // are not merged, so a neighbour can appear twice.
            a->second.push_back(row->LinkID2());
            b->second.push_back(row->LinkID1());
        }
        const auto* l = limits->table->Data();
        // Taken as listed, without checking that the link belongs to a known zone.
        for (uint32_t i = 0; i < Length(l); ++i) limited_.insert(l->Get(i)->LinkID());
        initialized_ = true;
    }
    return ok;
}

std::optional<int32_t> LockedZoneLinks::LinkAt(int32_t x, int32_t y) const {
    auto it = byPosition_.find({x, y});
    if (it == byPosition_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::pair<int32_t, int32_t>> LockedZoneLinks::PositionOf(int32_t linkId) const {
    auto it = positions_.find(linkId);
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

// Null means an unknown zone; a known one without connections gives an empty list. The pointer
// refers to the index's own map, so it must not be kept across another successful Init.
const std::vector<int32_t>* LockedZoneLinks::Neighbours(int32_t linkId) const {
    auto it = neighbours_.find(linkId);
    return it == neighbours_.end() ? nullptr : &it->second;
}

}  // namespace tables
