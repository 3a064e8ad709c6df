/*
 * Decides whether furniture from a separate content module can be shown, and what to show or fetch
 * when it cannot. SoloFurnitureDLCData keeps the table open and builds a map from fid to module;
 * SoloFurnitureDLCExtend asks it first and then asks DlcManager whether that module is present. A
 * fid missing from the map is Invalid, which callers treat as ordinary furniture. The download
 * lists walk the table rows and compare each with the stored choice of its slot.
 */
#include "storyworld/furniture/solo_furniture_dlc.h"

#include <set>

#include "engine/log_console.h"

namespace storyworld {

namespace {

// The five-digit area id of a non-negative id (1 WW AA for a fid) and its module name.
bool TryGetModuleName(int64_t fid, std::string& name) {
    if (fid < 0) return false;
    // Trailing digits are dropped until five remain: an id starting with 10104 ends as 10104,
    // world 1 and area 4, named "W1A4" without padding zeros.
    int64_t areaId = fid;
    while (areaId >= 100000) areaId /= 10;
    // Areas 10101 and 10102 get no module name, and neither does an id too short to hold an area.
    if (areaId < 10103) return false;
    int64_t world = areaId / 100 % 100, area = areaId % 100;
    name = "W" + std::to_string(world) + "A" + std::to_string(area);
    return true;
}

}  // namespace

// Can be called again: an open table is kept and only the map is rebuilt. When the table does not
// open, _mapBuilt stays false and lookups give -1.
void SoloFurnitureDLCData::Init(config::FlatbufferObjManager& manager) {
    if (!_soloFurnitureDLCable) {
        _soloFurnitureDLCable = tables::KeptTable<Gift::SoloFurnitureDLCTable>::Open(manager, SoloFurnitureDlcName);
        if (!_soloFurnitureDLCable) return;
    }
    _soloFidToDlcId.clear();
    if (const auto* data = _soloFurnitureDLCable->table->Data())
        for (const auto* row : *data) _soloFidToDlcId.try_emplace(row->MainKey(), row->DlcID());
    _mapBuilt = true;
}

void SoloFurnitureDLCData::Dispose() {
    _soloFidToDlcId.clear();
    _mapBuilt = false;
    _soloFurnitureDLCable.reset();
}

int32_t SoloFurnitureDLCData::Length() const {
    if (!_soloFurnitureDLCable) return -1;
    const auto* data = _soloFurnitureDLCable->table->Data();
    return data ? static_cast<int32_t>(data->size()) : 0;
}

bool SoloFurnitureDLCData::GetSoloFurnitureDlcData(int32_t index, int64_t& fid, int32_t& dlcId) const {
    fid = -1;
    dlcId = -1;
    // Length is -1 without a table and 0 without rows, so this test also keeps the line below from
    // using a null table or null data.
    if (index < 0 || index >= Length()) return false;
    const auto* row = _soloFurnitureDLCable->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
    fid = row->MainKey();
    dlcId = row->DlcID();
    return true;
}

int32_t SoloFurnitureDLCData::GetDldID(int64_t fid) const {
    if (!_mapBuilt) return -1;
    auto it = _soloFidToDlcId.find(fid);
    return it == _soloFidToDlcId.end() ? -1 : it->second;
}

void SoloFurnitureDLCExtend::Init(config::FlatbufferObjManager& manager) {
    if (_data) _data->Dispose();
    _data = std::make_unique<SoloFurnitureDLCData>();
    _data->Init(manager);
}

void SoloFurnitureDLCExtend::Dispose() {
    if (_data) _data->Dispose();
    _data.reset();
}

SoloDlcState SoloFurnitureDLCExtend::GetSoloDlcState(int64_t fid) const {
    if (!_data) return SoloDlcState::Invalid;
    int32_t module = _data->GetDldID(fid);
    // Covers a fid without a row as well as a row whose module id is negative.
    if (module < 0) return SoloDlcState::Invalid;
    if (!DlcManager || DlcManager->IsAreaDownloaded(module)) return SoloDlcState::Ready;
    return SoloDlcState::NeedDownload;
}

int64_t SoloFurnitureDLCExtend::AdjustSoloFid4DLC(int64_t fid, const IsometricAreaTable& areaTable) const {
    if (GetSoloDlcState(fid) != SoloDlcState::NeedDownload) return fid;
    auto record = areaTable.GetFidInfo(fid);
    // FValueId holds the style in its hundreds, so below 200 means below style 2: there is no
    // default to fall back to, and -1 says no furniture.
    if (!record || record->FValueId < 200) return -1;
    // Same slot, style 2, state 0. A style 5 fid whose module is missing becomes the style 2 fid
    // of that slot.
    int64_t d = IsometricSceneUtility::CreateFid(record->WorldId, record->AreaId, record->Type, record->FNodeId, 2, 0);
    std::string module;
    // Only logs that the default's own module may be missing too; the default is returned either
    // way.
    if (TryGetModuleName(d, module) && DlcManager && !DlcManager->HasModule(module))
        engine::LogConsole::Write(engine::LogType::Error,
                                  "警告: 使用了一个可能没有下载的DLC: " + module + ", 作为默认的FID: " + std::to_string(d));
    return d;
}

bool SoloFurnitureDLCExtend::GetNeedDownloadDLCList(int32_t worldId, FurnitureSelectedDataManager& fsDataMgr,
                                                    const IFurnitureWorld& sceneTable, std::vector<Int2>* outputDLCs) const {
    if (!outputDLCs || !_data || _data->Length() <= 0) return false;
    std::set<std::pair<int32_t, int32_t>> reported;
    int count = 0;
    for (int32_t i = 0; i < _data->Length(); ++i) {
        int64_t fid;
        int32_t module;
        if (!_data->GetSoloFurnitureDlcData(i, fid, module)) continue;
        FidStruct d = IsometricSceneUtility::ParseFidToStruct(fid);
        if (d.WorldId != worldId) continue;
        auto* op = fsDataMgr.GetOperator(d.AreaId);
        const IsometricAreaTable* table = sceneTable.AreaTable(d.AreaId);
        if (!op || !table) continue;
        int64_t sel = op->GetSelected(d.FNodeId, 0, 0, table);
        // The whole fid must match, state digits included. The insert stands last, so a pair is
        // noted only once it really needs a download, and two fids of area 4 in module 70 give one
        // entry.
        if (sel > 0 && sel == fid && GetSoloDlcState(fid) == SoloDlcState::NeedDownload &&
            reported.insert({d.AreaId, module}).second) {
            outputDLCs->push_back({d.AreaId, module});
            ++count;
        }
    }
    return count > 0;
}

bool SoloFurnitureDLCExtend::GetNeedDownloadDLCList(int32_t worldId, FurnitureSelectedDataManager& fsDataMgr,
                                                    const IFurnitureWorld& sceneTable,
                                                    std::map<int32_t, int32_t>& needDownloadSoloAreas) const {
    std::vector<Int2> list;
    bool any = GetNeedDownloadDLCList(worldId, fsDataMgr, sceneTable, &list);
    // Only the area is kept, not the module. An area already in the map keeps its value, yet the
    // result is still true.
    if (any)
        for (const Int2& p : list) needDownloadSoloAreas.try_emplace(p.x, 1);
    return any;
}

}  // namespace storyworld
