/*
 * Reads one world's room file and answers lookups by room id, by index and by rectangle. Init
 * builds the path and fetches the bytes, then Load verifies and indexes them. The rows are not
 * copied: _table points into bytes_, which must stay unchanged while rows are in use.
 */
#include "home/tables/room_camera_restriction_manager.h"

#include <string>

#include "engine/log_console.h"
#include "home/format/home_buffer.h"
#include "home/tables/home_asset_bytes.h"

namespace home {

bool RoomCameraRestrictionManager::Init(int32_t worldId) {
    if (_inited) return true;
    const std::string path = RoomSettingPath + std::to_string(worldId) + RoomCfgFile;
    auto bytes = LoadHomeAssetBytes(path);
    return bytes && Load(std::move(*bytes), path);
}

bool RoomCameraRestrictionManager::Load(std::vector<uint8_t> bytes, const std::string& name) {
    if (_inited) return true;
    if (!VerifyHomeBuffer<IsometricEngine::WorldRoomCamRestrictionSet>(bytes)) {
        engine::LogConsole::Write(engine::LogType::Error, name + ": not a verified WorldRoomCamRestrictionSet buffer");
        return false;
    }
    // Taken over only after verification, so a refused buffer leaves the members as they were and
    // Load can be tried again. GetRoot must read bytes_, since the parameter is empty after the
    // move.
    bytes_ = std::move(bytes);
    _table = flatbuffers::GetRoot<IsometricEngine::WorldRoomCamRestrictionSet>(bytes_.data());
    const auto* rows = _table->Data();
    const uint32_t n = rows != nullptr ? rows->size() : 0;
    _roomIds.assign(n, 0);
    _roomIdToIndex.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const auto* row = rows->Get(i);
        _roomIds[i] = row->RoomId();
        // try_emplace ignores an id already present, while _roomIds keeps an entry for each row.
        // Ids 3, 1, 2, 1 give a count of 4 and map 1 to index 1.
        _roomIdToIndex.try_emplace(row->RoomId(), i);
    }
    _inited = true;
    return true;
}

const IsometricEngine::RoomCameraRestrictionData* RoomCameraRestrictionManager::Get(int32_t roomId) const {
    if (!_inited) return nullptr;
    auto it = _roomIdToIndex.find(roomId);
    // Data() cannot be null here, because the map has entries only if rows were read.
    return it == _roomIdToIndex.end() ? nullptr : _table->Data()->Get(it->second);
}

int32_t RoomCameraRestrictionManager::GetRoomID(float minX, float minY, float maxX, float maxY) const {
    if (!_inited || _table->Data() == nullptr) return -1;
    for (const auto* row : *_table->Data()) {
        const auto* box = row->Aabb();
        if (box == nullptr) continue;
        // X and Y are the low corner, Z and W the high one. For a box 0, 0, 10, 10 a rectangle
        // starting at x 10 still meets it, since 10 <= 10.
        if (minX <= box->Z() && minY <= box->W() && maxX >= box->X() && maxY >= box->Y()) return row->RoomId();
    }
    return -1;
}

int32_t RoomCameraRestrictionManager::GetRoomIDByIndex(int32_t index) const {
    if (index < 0 || index >= GetRoomCount()) return 0;
    return _roomIds[static_cast<size_t>(index)];
}

void RoomCameraRestrictionManager::Dispose() {
    _roomIds.clear();
    _roomIdToIndex.clear();
}

}  // namespace home
