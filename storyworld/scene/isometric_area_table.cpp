#include "storyworld/scene/isometric_area_table.h"

#include <algorithm>
#include <limits>

namespace storyworld {

bool IsometricAreaTable::Load(config::FlatbufferObjManager& manager, const std::string& setName, const std::string& pairName,
                              AreaTableNames others) {
    Dispose();
    others_ = std::move(others);
    if (setName.empty() || pairName.empty()) return false;
    if (!fids_.Load(manager, setName, pairName)) return false;
    FidSet.FidBase = fids_.FidBase();
    FidSet.FnCount = fids_.FnCount();
    Initialized = true;
    return true;
}

void IsometricAreaTable::LoadRows(int64_t fidBase, int32_t fnCount) {
    Dispose();
    FidSet.FidBase = fidBase;
    FidSet.FnCount = fnCount;
    Initialized = true;
}

int32_t IsometricAreaTable::Item(int64_t fid) const {
    if (!Initialized) return -1;
    if (fids_.Loaded()) return fids_.GetIndex(fid);
    const int32_t* r = rows_.Find(fid);
    return r ? *r : -1;
}

std::optional<FidStruct> IsometricAreaTable::GetFidInfo(int64_t fid) const {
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
    int64_t total = 0;
    for (int32_t w : BGMWeight) total += w;
    // Downloaded weights may sum past the draw's range.
    BGMWeightTotal = static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                              std::numeric_limits<int32_t>::max()));
}

int32_t IsometricAreaTable::CalNativeSize() const {
    return static_cast<int32_t>(fids_.FidCount() * (sizeof(int64_t) + sizeof(int32_t)) + rows_.size() * (sizeof(int64_t) + sizeof(int32_t)));
}

void IsometricAreaTable::Dispose() {
    fids_.Dispose();
    rows_ = {};
    FidSet = {};
    Initialized = false;
}

}  // namespace storyworld
