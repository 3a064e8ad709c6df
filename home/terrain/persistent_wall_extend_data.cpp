/*
 * Holds the wallpapers of a wall block in a list with an index from instance id to list position,
 * and turns them into a FlatBuffer and back. Convert and Clone both fill the list through
 * SetupData, which takes the given version as it is. A real change through SetData instead raises
 * the version and passes on through the owner to the block, if one was set with Init. The creator
 * at the end builds the terrain and wall objects for the extend data factory.
 */
#include "home/terrain/persistent_wall_extend_data.h"

#include <string>

#include "engine/log_console.h"
#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/world_data/object_block.h"
#include "home/world_data/utility.h"

namespace home {

namespace IE = IsometricEngine;

// An empty list updates the version and returns, keeping the wallpapers already held; call Clear
// to drop them. A list with entries replaces everything.
void WallpaperData::SetupData(int32_t version, std::span<const WallpaperInfo> wallpapers) {
    _version = version;
    if (wallpapers.empty()) return;
    Clear();
    _hasList = true;
    _wallpaperInsData.reserve(wallpapers.size());
    for (const WallpaperInfo& w : wallpapers) {
        const uint64_t id = Utility::GetInstanceCRC64ID(w.aabb);
        // The size before push_back is the position the entry is about to get. If two entries give
        // the same id, both stay in the list but lookups find the first.
        _wallpaperMapping.try_emplace(id, static_cast<int32_t>(_wallpaperInsData.size()));
        _wallpaperInsData.push_back({id, w});
    }
    _inited = true;
}

// An unknown id gives the shared invalid instance, with id 0 and wallpaper 0. Otherwise the
// reference points into the list, so it must not be kept across Clear or a SetupData that refills
// it.
const WallpaperInstance& WallpaperData::GetData(uint64_t instanceId) const {
    if (!_inited) return WallpaperInstance::InvalidWallpaperInstance;
    const auto it = _wallpaperMapping.find(instanceId);
    return it == _wallpaperMapping.end() ? WallpaperInstance::InvalidWallpaperInstance
                                         : _wallpaperInsData[static_cast<size_t>(it->second)];
}

const WallpaperInstance& WallpaperData::GetData(int4 aabb) const { return GetData(Utility::GetInstanceCRC64ID(aabb)); }

// False means the id is unknown. Setting the id already in place returns true without raising any
// version.
bool WallpaperData::SetData(uint64_t instanceId, int32_t wallpaperId) {
    if (!_inited) return false;
    const auto it = _wallpaperMapping.find(instanceId);
    if (it == _wallpaperMapping.end()) return false;
    WallpaperInstance& w = _wallpaperInsData[static_cast<size_t>(it->second)];
    if (w.wallpaperInfo.wallpaperId == wallpaperId) return true;
    w.wallpaperInfo.wallpaperId = wallpaperId;
    AddVersion();
    return true;
}

void WallpaperData::AddVersion() {
    ++_version;
    if (_wallExtendData != nullptr) _wallExtendData->AddVersionToBlock();
}

// Appends to output without clearing it. Instance ids are left out because SetupData derives them
// from the boxes.
void WallpaperData::CloneData(std::vector<WallpaperInfo>& output) const {
    for (const WallpaperInstance& w : _wallpaperInsData) output.push_back(w.wallpaperInfo);
}

// Leaves _version alone; SetupData relies on this, as it stores the new version before calling
// here.
void WallpaperData::Clear() {
    _inited = false;
    _hasList = false;
    _wallpaperMapping.clear();
    _wallpaperInsData.clear();
}

// Dropping the owner means a later AddVersion raises just the local count and no longer reaches
// the block.
void WallpaperData::Dispose() {
    Clear();
    _wallExtendData = nullptr;
}

void PersistentWallExtendData::AddVersionToBlock() {
    if (_wallBlock == nullptr) return;
    _wallBlock->AddVersion();
    _wallBlock->MemoryBlockObject().AddVersion();
}

std::vector<uint8_t> PersistentWallExtendData::ToBytes() const {
    flatbuffers::FlatBufferBuilder b(1024);
    // Stays 0 when there are no wallpapers, which leaves the field out of the buffer; Convert then
    // takes the version alone.
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<IE::WallpaperInfo>>> list = 0;
    const auto instances = _wallpaperData->Instances();
    if (!instances.empty()) {
        std::vector<flatbuffers::Offset<IE::WallpaperInfo>> infos;
        for (const WallpaperInstance& w : instances) {
            const int4 a = w.wallpaperInfo.aabb;
            const IE::IE_AABB box(IE::IE_Point(a.x, a.y), IE::IE_Point(a.z, a.w));
            // Each info table is finished before the next begins, and all before their vector,
            // since FlatBuffer objects cannot be built inside one another. The box is a struct
            // stored inline, so it needs no offset of its own.
            IE::WallpaperInfoBuilder info(b);
            info.add_Aabb(&box);
            info.add_WallpaperId(w.wallpaperInfo.wallpaperId);
            infos.push_back(info.Finish());
        }
        list = b.CreateVector(infos);
    }
    IE::PersistentWallpaperDataBuilder data(b);
    data.add_Version(_wallpaperData->Version());
    data.add_Wallpapers(list);
    const auto dataOffset = data.Finish();
    IE::PersistentWallExtendDataBuilder root(b);
    root.add_WallpaperData(dataOffset);
    b.Finish(root.Finish());
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

bool PersistentWallExtendData::Convert(std::span<const uint8_t> bytes, engine::Allocator) {
    NestedBuffer<IE::PersistentWallExtendData> buf;
    if (!buf.Assign(bytes)) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "wall data of block " + std::to_string(_wallBlock ? _wallBlock->BlockId() : 0) +
                                      " refused: not a verified wall buffer");
        return false;
    }
    const IE::PersistentWallpaperData* d = buf->WallpaperData();
    // A verified buffer without the wallpaper table is accepted and changes nothing, not even the
    // version.
    if (d == nullptr) return true;
    // Entries without a box are skipped, as the instance id comes from the box. If none remain,
    // SetupData keeps the old list.
    std::vector<WallpaperInfo> infos;
    if (const auto* list = d->Wallpapers())
        for (const IE::WallpaperInfo* w : *list)
            if (w != nullptr && w->Aabb() != nullptr) infos.push_back({IEAABBToInt4(*w->Aabb()), w->WallpaperId()});
    _wallpaperData->SetupData(d->Version(), infos);
    return true;
}

// The copy gets the same version but no block, so changes to it raise no block versions until Init
// is called on it.
std::unique_ptr<IPersistentExtendData> PersistentWallExtendData::Clone() const {
    auto c = std::make_unique<PersistentWallExtendData>();
    std::vector<WallpaperInfo> infos;
    _wallpaperData->CloneData(infos);
    c->_wallpaperData->SetupData(_wallpaperData->Version(), infos);
    return c;
}

namespace {
std::unique_ptr<IPersistentExtendData> CreateHomeExtendData(PersistentExtendDataType type) {
    switch (type) {
        case PersistentExtendDataType::TerrainExtend: return std::make_unique<PersistentTerrainExtendData>();
        case PersistentExtendDataType::WallExtend: return std::make_unique<PersistentWallExtendData>();
        default: return nullptr;
    }
}
}  // namespace

void InstallHomeExtendDataCreator() { PersistentExtendDataFactory::SetCreator(&CreateHomeExtendData); }
// Compares function addresses, so it turns false once another creator or null is set.
bool HomeExtendDataCreatorInstalled() { return PersistentExtendDataFactory::GetCreator() == &CreateHomeExtendData; }

}  // namespace home
