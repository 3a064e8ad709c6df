/*
 * Fills the building table from one asset, once, and answers lookups by position or id with
 * pointers into the kept bytes, or null when nothing matches.
 */
#include "home/tables/building_summary_initial_manager.h"

#include "engine/log_console.h"
#include "home/format/home_buffer.h"
#include "home/tables/home_asset_bytes.h"

namespace home {

void BuildingSummaryInitialManager::Init() {
    if (_inited) return;
    auto bytes = LoadHomeAssetBytes(kAssetPath);
    if (!bytes || bytes->empty()) {
        // Load is not reached on this path, so the flag is set here and a later Init or Load
        // returns at once.
        _inited = true;
        return;
    }
    // _inited must still be false here, or Load would return without reading.
    Load(std::move(*bytes));
}

void BuildingSummaryInitialManager::Load(std::vector<uint8_t> bytes) {
    if (_inited) return;
    _inited = true;
    if (!VerifyHomeBuffer<IsometricEngine::BuildingSummaryData>(bytes)) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  std::string(kAssetPath) + ": not a verified BuildingSummaryData buffer, not used");
        return;
    }
    // The bytes move into the member before rows are taken, because _data and _dataMap keep
    // pointers into this buffer.
    bytes_ = std::move(bytes);
    const auto* rows = flatbuffers::GetRoot<IsometricEngine::BuildingSummaryData>(bytes_.data())->Data();
    if (rows == nullptr) return;
    _data.reserve(rows->size());
    for (const auto* row : *rows) {
        _data.push_back(row);
        _dataMap[row->Id()] = row;
    }
}

const IsometricEngine::BuildingSummaryItemData* BuildingSummaryInitialManager::GetData(int32_t position) const {
    if (position < 0 || position >= DataCount()) return nullptr;
    return _data[static_cast<size_t>(position)];
}

const IsometricEngine::BuildingSummaryItemData* BuildingSummaryInitialManager::GetDataByID(uint32_t id) const {
    auto it = _dataMap.find(id);
    return it == _dataMap.end() ? nullptr : it->second;
}

}  // namespace home
