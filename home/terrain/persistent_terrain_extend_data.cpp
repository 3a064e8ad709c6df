/*
 * Holds the terrain data of one block in parts (surface, roads, forbidden zones) and turns it into
 * a FlatBuffer and back. An edit of the surface or the roads raises that part's version and then,
 * through the pointer to the owner, the versions of the block and its memory object. Filling a
 * part with SetupData takes the version it is given and leaves the block's alone, so loading does
 * not count as an edit. ToBytes and Convert mirror each other, and Convert checks the whole buffer
 * before it changes a part. Getters answer 0 or an empty vector for data that is absent.
 */
#include "home/terrain/persistent_terrain_extend_data.h"

#include <bitset>
#include <string>

#include "engine/log_console.h"
#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/terrain/terrain_change_count.h"
#include "home/world_data/object_block.h"

namespace home {

namespace IE = IsometricEngine;

// ---- surface

bool TerrainSurfaceData::Valid() const {
    // Surface types alone are not enough: UV words or colour words must be there too, and an empty
    // array counts as absent.
    return _surfaceData && !_surfaceData->empty() &&
           ((_surfaceUVData && !_surfaceUVData->empty()) || (_surfaceColorData && !_surfaceColorData->empty()));
}

// Replaces all three arrays at once, so one passed as nullopt drops what was held. The terrain
// change is still noted, though no version is raised.
void TerrainSurfaceData::SetupData(uint64_t surfaceObjectId, int32_t version,
                                   std::optional<std::vector<uint8_t>> surfaceData,
                                   std::optional<std::vector<uint64_t>> surfaceUVData,
                                   std::optional<std::vector<uint64_t>> surfaceColorData) {
    NoteTerrainChange();
    _surfaceObjectId = surfaceObjectId;
    _surfaceDataVersion = version;
    _surfaceData = std::move(surfaceData);
    _surfaceUVData = std::move(surfaceUVData);
    _surfaceColorData = std::move(surfaceColorData);
}

// 0 stands both for a stored 0 and for an absent array or an index out of range, so a caller
// cannot tell them apart.
uint8_t TerrainSurfaceData::GetData(int32_t index) const {
    if (!_surfaceData || index < 0 || index >= static_cast<int32_t>(_surfaceData->size())) return 0;
    return (*_surfaceData)[static_cast<size_t>(index)];
}

// Writes only into an array that already exists and never grows it; false means nothing was stored
// and no version moved. Storing the same value again still counts as an edit.
bool TerrainSurfaceData::SetData(int32_t index, uint8_t value) {
    if (!_surfaceData || index < 0 || index >= static_cast<int32_t>(_surfaceData->size())) return false;
    (*_surfaceData)[static_cast<size_t>(index)] = value;
    AddVersion();
    return true;
}

uint64_t TerrainSurfaceData::GetUVData(int32_t index) const {
    if (!_surfaceUVData || index < 0 || index >= static_cast<int32_t>(_surfaceUVData->size())) return 0;
    return (*_surfaceUVData)[static_cast<size_t>(index)];
}

bool TerrainSurfaceData::SetUVData(int32_t index, uint64_t word) {
    if (!_surfaceUVData || index < 0 || index >= static_cast<int32_t>(_surfaceUVData->size())) return false;
    (*_surfaceUVData)[static_cast<size_t>(index)] = word;
    AddVersion();
    return true;
}

// Replaces the whole array without checking its length. Only nullopt is refused; an empty vector
// is taken and counts as an edit.
bool TerrainSurfaceData::SetUVData(std::optional<std::vector<uint64_t>> words) {
    if (!words) return false;
    _surfaceUVData = std::move(words);
    AddVersion();
    return true;
}

uint64_t TerrainSurfaceData::GetColorData(int32_t index) const {
    if (!_surfaceColorData || index < 0 || index >= static_cast<int32_t>(_surfaceColorData->size())) return 0;
    return (*_surfaceColorData)[static_cast<size_t>(index)];
}

bool TerrainSurfaceData::SetColorData(std::optional<std::vector<uint64_t>> words) {
    if (!words) return false;
    _surfaceColorData = std::move(words);
    AddVersion();
    return true;
}

// The common end of the surface setters: it notes the change, then raises the surface version,
// then the block's. Without an owner, as after Dispose, it stops at the surface.
void TerrainSurfaceData::AddVersion() {
    NoteTerrainChange();
    ++_surfaceDataVersion;
    if (_terrainExtendData != nullptr) _terrainExtendData->AddVersionToBlock();
}

void TerrainSurfaceData::Clear() {
    NoteTerrainChange();
    _surfaceData.reset();
    _surfaceUVData.reset();
    _surfaceColorData.reset();
    _surfaceDataVersion = 0;
}

void TerrainSurfaceData::Dispose() {
    Clear();
    _terrainExtendData = nullptr;
    _surfaceObjectId = 0;
}

// ---- roads

TerrainRoadData::TerrainRoadData(PersistentTerrainExtendData* owner)
    : _terrainExtendData(owner), _changeStamp(NoteTerrainChange()) {}

// The stamp is renewed whenever the roads may have changed, including by loading and clearing,
// which do not go through AddVersion.
void TerrainRoadData::Changed() { _changeStamp = NoteTerrainChange(); }

// Makes the map on first use and stamps the change before the caller writes. Merely asking for it
// therefore counts as a change, so reads should go through GetData or GetRoadMap.
TerrainRoadData::RoadMap& TerrainRoadData::data() {
    if (!_roadData) _roadData.emplace();
    Changed();
    return *_roadData;
}

TerrainRoadData::RoadUVMap& TerrainRoadData::uvData() {
    if (!_roadUVData) _roadUVData.emplace();
    Changed();
    return *_roadUVData;
}

uint16_t TerrainRoadData::GetData(int32_t cellIndex) const {
    if (!_roadData) return 0;
    const auto it = _roadData->find(cellIndex);
    return it == _roadData->end() ? 0 : it->second;
}

// Road 0 means no road and removes the cell's entry instead of storing it.
bool TerrainRoadData::SetData(int32_t cellIndex, uint16_t roadID) {
    RoadMap& map = data();
    if (roadID != 0) {
        map[cellIndex] = roadID;
        AddVersion();
        return true;
    }
    // Removing a road that is not there succeeds without raising a version, though data() above
    // has already renewed the stamp.
    if (map.erase(cellIndex) == 0) return true;
    // The cell's UV words go with its road. The member is used directly because uvData() would
    // create an empty map just to erase from it.
    if (_roadUVData) _roadUVData->erase(cellIndex);
    AddVersion();
    return true;
}

// Returns a copy of the words. A missing entry and an entry holding null both read as empty.
std::vector<uint64_t> TerrainRoadData::GetUVData(int32_t cellIndex) const {
    if (!_roadUVData) return {};
    const auto it = _roadUVData->find(cellIndex);
    return it == _roadUVData->end() || it->second == nullptr ? std::vector<uint64_t>() : *it->second;
}

// Null removes the cell's words. Words for a cell without a road are held here, but ToBytes walks
// the roads and so does not write them.
bool TerrainRoadData::SetUVData(int32_t cellIndex, RoadUVWords words) {
    RoadUVMap& map = uvData();
    if (words != nullptr) {
        map[cellIndex] = std::move(words);
        AddVersion();
        return true;
    }
    if (map.erase(cellIndex) != 0) AddVersion();
    return true;
}

// Does not renew the stamp itself: the setters have already done so through data() or uvData().
void TerrainRoadData::AddVersion() {
    ++_roadDataVersion;
    if (_terrainExtendData != nullptr) _terrainExtendData->AddVersionToBlock();
}

void TerrainRoadData::SetupData(int32_t version, std::optional<RoadMap> roadData,
                                std::optional<RoadUVMap> roadUVData) {
    Changed();
    _roadDataVersion = version;
    _roadData = std::move(roadData);
    _roadUVData = std::move(roadUVData);
}

void TerrainRoadData::Clear() {
    Changed();
    _roadData.reset();
    _roadUVData.reset();
    _roadDataVersion = 0;
}

void TerrainRoadData::Dispose() {
    Clear();
    _terrainExtendData = nullptr;
}

// ---- the extend data

PersistentTerrainExtendData::PersistentTerrainExtendData()
    : _surfaceData(std::make_unique<TerrainSurfaceData>(this)),
      _roadData(std::make_unique<TerrainRoadData>(this)),
      _forbiddenZoneData(std::make_unique<TerrainForbiddenZoneData>(this)) {}

// Raises the block's versions even when the value is the same as before.
void PersistentTerrainExtendData::RoadObjectTypeID(int16_t value) {
    _roadObjectTypeID = value;
    AddVersionToBlock();
}

// Both the block and its memory object must move together on an edit; without a block there is
// nothing to tell.
void PersistentTerrainExtendData::AddVersionToBlock() {
    if (_terrainBlock == nullptr) return;
    _terrainBlock->AddVersion();
    _terrainBlock->MemoryBlockObject().AddVersion();
}

// One valid part is enough.
bool PersistentTerrainExtendData::Valid() const {
    return _surfaceData->Valid() || _roadData->Valid() || _forbiddenZoneData->Valid();
}

namespace {
template <class T>
flatbuffers::Offset<flatbuffers::Vector<T>> Words(flatbuffers::FlatBufferBuilder& b,
                                                  const std::optional<std::vector<T>>& v) {
    // Offset 0 leaves the field out of the buffer, so an empty array is written the same way as an
    // absent one.
    return v && !v->empty() ? b.CreateVector(*v) : 0;
}
}  // namespace

std::vector<uint8_t> PersistentTerrainExtendData::ToBytes() const {
    const TerrainSurfaceData& s = *_surfaceData;
    // Sized for the whole block up front; the bytes do not depend on it.
    const size_t estimate = 1024 + static_cast<size_t>(s.GetDataLength()) +
                            8 * static_cast<size_t>(s.GetUVDataLength() + s.GetColorDataLength()) +
                            48 * static_cast<size_t>(_roadData->GetDataLength()) +
                            32 * _forbiddenZoneData->GetForbiddenZoneInstances().size();
    flatbuffers::FlatBufferBuilder b(estimate);
    // FlatBuffers does not allow a vector to be created while a table is being built, so the
    // vectors are finished before their table is started. The same order, inner to outer, holds
    // down to the root.
    const auto data = Words(b, s.GetData());
    const auto uv = Words(b, s.GetUVData());
    const auto color = Words(b, s.GetColorData());
    IE::SurfaceCellDataBuilder cells(b);
    cells.add_Data(data);
    cells.add_UvData(uv);
    cells.add_ColorData(color);
    const auto cellsOffset = cells.Finish();
    IE::PersistentTerrainSurfaceDataBuilder surface(b);
    surface.add_Version(s.SurfaceDataVersion());
    surface.add_ObjectId(s.SurfaceObjectId());
    surface.add_SurfaceData(cellsOffset);
    const auto surfaceOffset = surface.Finish();

    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<IE::RoadCellData>>> roadVector = 0;
    if (_roadData->GetDataLength() > 0) {
        std::vector<flatbuffers::Offset<IE::RoadCellData>> roads;
        roads.reserve(static_cast<size_t>(_roadData->GetDataLength()));
        // Both maps are in cell order: their words are found walking along.
        const auto& uvMap = _roadData->GetRoadUVMap();
        // Without a UV map this iterator is only a placeholder, and the check inside the loop
        // keeps it from being read.
        auto uvAt = uvMap ? uvMap->begin() : TerrainRoadData::RoadUVMap::const_iterator();
        for (const auto& [cell, id] : *_roadData->GetRoadMap()) {
            flatbuffers::Offset<flatbuffers::Vector<uint64_t>> words = 0;
            if (uvMap) {
                while (uvAt != uvMap->end() && uvAt->first < cell) ++uvAt;
                // With words on cells 3 and 9 and roads on 5 and 9, road 5 skips past 3, stops at
                // 9 and gets none; road 9 then finds its own. A null entry is written as no words.
                if (uvAt != uvMap->end() && uvAt->first == cell && uvAt->second != nullptr)
                    words = b.CreateVector(*uvAt->second);
            }
            IE::RoadCellDataBuilder road(b);
            // The cell index is not written on its own: Convert takes it from the high byte of the
            // road id, so an id must carry the cell it is stored under.
            road.add_RoadID(id);
            road.add_UvData(words);
            roads.push_back(road.Finish());
        }
        roadVector = b.CreateVector(roads);
    }
    IE::PersistentTerrainRoadDataBuilder road(b);
    road.add_Version(_roadData->RoadDataVersion());
    road.add_RoadData(roadVector);
    const auto roadOffset = road.Finish();

    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<IE::ForbiddenZone>>> zoneVector = 0;
    const auto instances = _forbiddenZoneData->GetForbiddenZoneInstances();
    if (!instances.empty()) {
        std::vector<flatbuffers::Offset<IE::ForbiddenZone>> zones;
        for (const ForbiddenZoneInstance& ins : instances) {
            IE::ForbiddenZoneBuilder z(b);
            z.add_X(ins.zone.x);
            z.add_Y(ins.zone.y);
            z.add_State(ins.zone.state);
            zones.push_back(z.Finish());
        }
        zoneVector = b.CreateVector(zones);
    }
    IE::PersistentForbiddenZoneDataBuilder zone(b);
    zone.add_Version(_forbiddenZoneData->Version());
    zone.add_ForbiddenZoneData(zoneVector);
    const auto zoneOffset = zone.Finish();

    IE::PersistentTerrainExtendDataBuilder root(b);
    root.add_SurfaceData(surfaceOffset);
    root.add_RoadData(roadOffset);
    root.add_RoadObjectTypeID(_roadObjectTypeID);
    root.add_ForbiddenZoneData(zoneOffset);
    b.Finish(root.Finish());
    // The bytes are copied out because the builder frees its buffer on return.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// Returns false after logging why, with the object left as it was. A surface, road or forbidden
// zone section missing from the buffer leaves that part unchanged, while the road object type is
// taken in every case.
bool PersistentTerrainExtendData::Convert(std::span<const uint8_t> bytes, engine::Allocator) {
    // Only for the error text; 0 when there is no block.
    const uint64_t blockId = _terrainBlock != nullptr ? _terrainBlock->BlockId() : 0;
    auto refuse = [&](const std::string& why) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "terrain data of block " + std::to_string(blockId) + " refused: " + why);
        return false;
    };
    // Read in place when the bytes sit on an 8-byte boundary (the widest
    // scalar of the schema), else from an aligned copy. Nothing read is kept.
    std::vector<uint8_t> aligned;
    if (reinterpret_cast<uintptr_t>(bytes.data()) % alignof(uint64_t) != 0) {
        aligned.assign(bytes.begin(), bytes.end());
        // From here on the span views the local copy, which lives until the end of the function.
        bytes = aligned;
    }
    // Must come before the first read, since the accessors below follow offsets in the buffer
    // without checking them.
    if (!VerifyHomeBuffer<IE::PersistentTerrainExtendData>(bytes)) return refuse("not a verified terrain buffer");
    const IE::PersistentTerrainExtendData* buf = flatbuffers::GetRoot<IE::PersistentTerrainExtendData>(bytes.data());

    // Everything is checked before anything is kept.
    const IE::PersistentTerrainSurfaceData* s = buf->SurfaceData();
    const IE::SurfaceCellData* cells = s != nullptr ? s->SurfaceData() : nullptr;
    if (cells != nullptr) {
        auto shortOf = [](const auto* v, int32_t need) {
            // Absent and empty arrays pass, and so do longer ones; only an array that has data but
            // does not reach the needed length is refused.
            return v != nullptr && v->size() > 0 && static_cast<int32_t>(v->size()) < need;
        };
        if (shortOf(cells->Data(), BlockCellCount)) return refuse("surface types shorter than the block");
        if (shortOf(cells->UvData(), UVWordsPerBlock)) return refuse("surface UV words shorter than the block");
        if (shortOf(cells->ColorData(), ColorWordsPerBlock)) return refuse("colour words shorter than the block");
    }
    const IE::PersistentTerrainRoadData* r = buf->RoadData();
    const auto* roads = r != nullptr ? r->RoadData() : nullptr;
    if (roads != nullptr) {
        // A road id has 16 bits and its high byte is the cell, so 256 bits cover every cell: id
        // 0x1203 belongs to cell 0x12, which is 18.
        std::bitset<256> seen;
        for (const IE::RoadCellData* road : *roads) {
            if (road == nullptr) continue;
            const size_t cell = road->RoadID() >> 8;
            // The map holds one road per cell, so a second one would silently replace the first.
            if (seen.test(cell)) return refuse("two roads on cell " + std::to_string(cell));
            seen.set(cell);
        }
    }

    if (s != nullptr)
        _surfaceData->SetupData(s->ObjectId(), s->Version(), CopyOrAbsent(cells ? cells->Data() : nullptr),
                                CopyOrAbsent(cells ? cells->UvData() : nullptr),
                                CopyOrAbsent(cells ? cells->ColorData() : nullptr));
    if (r != nullptr) {
        if (roads == nullptr || roads->size() == 0) {
            // An empty road list takes the new version but keeps the roads already held. SetupData
            // takes its maps by value, so they are copied before the members are assigned.
            _roadData->SetupData(r->Version(), _roadData->GetRoadMap(), _roadData->GetRoadUVMap());
        } else {
            TerrainRoadData::RoadMap ids;
            TerrainRoadData::RoadUVMap words;
            ids.reserve(roads->size());
            words.reserve(roads->size());
            // Every road's words in one shared allocation; each entry keeps
            // it alive and points at its own words.
            auto all = std::make_shared<std::vector<std::vector<uint64_t>>>();
            // The reserve is needed for more than speed: entries point into this vector, and
            // growing it would move the elements and leave those pointers dangling. At most one
            // element per road is added, so it never grows.
            all->reserve(roads->size());
            // Written in cell order, so each entry goes in at the end.
            for (const IE::RoadCellData* road : *roads) {
                if (road == nullptr) continue;
                const int32_t cell = road->RoadID() >> 8;
                ids.insert_or_assign(ids.end(), cell, road->RoadID());
                RoadUVWords uv;
                if (road->UvData() != nullptr) {
                    all->push_back(CopyVector(road->UvData()));
                    uv = RoadUVWords(all, &all->back());
                }
                // A road without words still gets an entry, holding null, which GetUVData reads as
                // empty and ToBytes writes as absent.
                words.insert_or_assign(words.end(), cell, std::move(uv));
            }
            _roadData->SetupData(r->Version(), std::move(ids), std::move(words));
        }
    }
    _roadObjectTypeID = buf->RoadObjectTypeID();
    if (const IE::PersistentForbiddenZoneData* z = buf->ForbiddenZoneData()) {
        std::vector<ForbiddenZone> zones;
        if (const auto* list = z->ForbiddenZoneData())
            for (const IE::ForbiddenZone* e : *list)
                if (e != nullptr) zones.push_back({e->X(), e->Y(), e->State()});
        _forbiddenZoneData->SetupDataNoInit(z->Version(), zones);
    }
    return true;
}

// Copies the contents and the part versions into a new object but does not hand over the block, so
// edits to the clone do not raise this block's versions.
std::unique_ptr<PersistentTerrainExtendData> PersistentTerrainExtendData::CloneTerrain() const {
    auto c = std::make_unique<PersistentTerrainExtendData>();
    c->_surfaceData->SetupData(_surfaceData->SurfaceObjectId(), _surfaceData->SurfaceDataVersion(),
                               _surfaceData->CloneData(), _surfaceData->CloneUVData(), _surfaceData->CloneColorData());
    c->_roadData->SetupData(_roadData->RoadDataVersion(), _roadData->CloneData(), _roadData->CloneUVData());
    c->RoadObjectTypeID(_roadObjectTypeID);
    std::vector<ForbiddenZone> zones;
    _forbiddenZoneData->CloneData(zones);
    c->_forbiddenZoneData->SetupDataNoInit(_forbiddenZoneData->Version(), zones);
    return c;
}

std::unique_ptr<IPersistentExtendData> PersistentTerrainExtendData::Clone() const { return CloneTerrain(); }

void PersistentTerrainExtendData::Clear() {
    _surfaceData->Clear();
    _roadData->Clear();
}

void PersistentTerrainExtendData::Dispose() {
    // With the block gone first, AddVersionToBlock does nothing while the parts are taken down.
    _terrainBlock = nullptr;
    // The parts stay as empty objects, so a disposed object is still safe to ask.
    _surfaceData->Dispose();
    _roadData->Dispose();
    _forbiddenZoneData->Dispose();
}

}  // namespace home
