/*
 * Gives the terrain builders access to surface and road data by logic grid cell, whichever block
 * the cell lies in. A cell is turned into a block id and an index within the block, Extend fetches
 * that block's terrain data, and the value is read or written there. Reads fall back to a default
 * when the data is absent; writes create it, mark the block as changed and mostly add a journal
 * line. In-place edits of UV and colour words come in pairs: an Edit call, then the matching
 * Commit. Position conversions go to the world setting, screen conversions to the main home world.
 */
#include "home/terrain/terrain_runtime_data_proxy.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/log_console.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/world_data/home_world_registry.h"
#include "home/world_data/world_data.h"

namespace home {

namespace {
std::string Text(int2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string SurfaceName(uint8_t t) {
    switch (t) {
        case 0: return "Water";
        case 1: return "Ground";
        case 2: return "Earth";
        case 3: return "Grass";
        case 4: return "Snow";
        case 5: return "Max";
        case 255: return "None";
        default: return std::to_string(t);
    }
}

// Rounds down for negative a as well, where plain division would round towards zero: with b = 16,
// -1 and -16 give -1 and -17 gives -2. b must be positive.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

// Both callbacks keep a reference to worldData, so it must outlive this proxy. The cast gives null
// when the block found is not a TerrainBlock.
TerrainRuntimeDataProxy::TerrainRuntimeDataProxy(WorldData& worldData)
    : TerrainRuntimeDataProxy(
          worldData.Setting(),
          [&worldData](uint64_t blockId) -> TerrainBlock* {
              BlockData* data = worldData.GetActivatedBlockData(blockId);
              return data != nullptr ? dynamic_cast<TerrainBlock*>(data->GetBlock(ObjectBlockType::Terrain)) : nullptr;
          },
          [&worldData](uint64_t blockId) { worldData.AddChangeBlockId(blockId); }) {}

// Either callback may be empty: then no block is found, or changes are not marked.
TerrainRuntimeDataProxy::TerrainRuntimeDataProxy(const WorldSetting& setting, BlockLookup lookup, ChangeMark changed)
    : _setting(setting), _lookup(std::move(lookup)), _changed(std::move(changed)) {}

int32_t TerrainRuntimeDataProxy::BlockSize() const { return _setting.BlockSize(); }

int2 TerrainRuntimeDataProxy::LogicGridToLogicBlockPos(int2 g) const {
    const int32_t s = BlockSize();
    return {FloorDiv(g.x, s), FloorDiv(g.y, s)};
}

int2 TerrainRuntimeDataProxy::LogicBlockPosToLogicGrid(int2 b) const { return {b.x * BlockSize(), b.y * BlockSize()}; }

int2 TerrainRuntimeDataProxy::LogicGridToBlockLogicGrid(int2 g) const {
    return LogicBlockPosToLogicGrid(LogicGridToLogicBlockPos(g));
}

uint64_t TerrainRuntimeDataProxy::LogicGridToBlockId(int2 g) const {
    // The world setting's block id worked out in integers: the builders ask
    // for it on every cell they touch.
    const int2 b = LogicGridToLogicBlockPos(g);
    const int32_t n = _setting.SettingData().blockCountSize;
    // The divisions below need a positive count, so other settings go through the world setting's
    // own conversion.
    if (n <= 0) return _setting.LogicBlockPosToBlockId(b);
    for (const LastBlock& last : _lastBlocks)
        if (b == last.pos && n == last.blockCount) return last.id;
    // With n = 10, block (-3, 12) lies in area (-1, 1) at local block (7, 2). Rounding down keeps
    // the local part within 0 to n - 1.
    LogicArea a;
    a.area = {FloorDiv(b.x, n), FloorDiv(b.y, n)};
    a.localBlock = {b.x - a.area.x * n, b.y - a.area.y * n};
    // Slots are replaced in turn, whether or not they were hit lately. The block count is stored
    // with the position, so an entry made under another count does not match.
    LastBlock& slot = _lastBlocks[_nextLastBlock];
    _nextLastBlock = (_nextLastBlock + 1) % _lastBlocks.size();
    slot = {b, n, WorldSetting::LogicAreaToBlockId(a)};
    return slot.id;
}

int2 TerrainRuntimeDataProxy::LogicGridToBlockLocationGrid(int2 g) const {
    // The offset from the block's origin: the remainder rounded towards -inf.
    const int32_t s = BlockSize();
    // For 16-cell blocks x = -17 leaves -1, which becomes 15. That agrees with FloorDiv: block -2
    // starts at -32, and -32 + 15 = -17.
    int2 l{g.x % s, g.y % s};
    if (l.x < 0) l.x += s;
    if (l.y < 0) l.y += s;
    return l;
}

// Cells are numbered row by row: (3, 2) in a 16-cell block is 2 * 16 + 3 = 35. The position must
// already be local to the block, as nothing is checked here.
int32_t TerrainRuntimeDataProxy::PackBlockLocationGrid(int2 l) const { return l.y * BlockSize() + l.x; }

void TerrainRuntimeDataProxy::UnpackBlockLocationGrid(int32_t i, int2& l) const {
    l = {i % BlockSize(), i / BlockSize()};
}

int2 TerrainRuntimeDataProxy::LogicGridToLogicPos(int2 g) const { return _setting.LogicGridToLogicPos(g); }
int2 TerrainRuntimeDataProxy::LogicPosToLogicGrid(float2 p) const { return _setting.LogicPosToLogicGrid(p); }
float2 TerrainRuntimeDataProxy::LogicPosToWorldPos(float2 p) const { return _setting.LogicPosToWorldPos(p); }
float2 TerrainRuntimeDataProxy::LogicGridToWorldPos(int2 g) const {
    return _setting.LogicGridToWorldPos(float2{static_cast<float>(g.x), static_cast<float>(g.y)});
}
float2 TerrainRuntimeDataProxy::WorldPosToLogicPos(float2 p) const { return _setting.WorldPosToLogicPos(p); }
// The result is a whole cell held in floats; the position within the cell is lost.
float2 TerrainRuntimeDataProxy::WorldPosToLogicGrid(float2 p) const {
    const int2 g = _setting.WorldPosToLogicGrid(p);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

TerrainBlock* TerrainRuntimeDataProxy::Block(uint64_t blockId) const { return _lookup ? _lookup(blockId) : nullptr; }

// Readers pass create = false, so looking at a cell does not add data to its block. The result can
// be null even with create = true, namely when the block is not found, so every caller checks it.
PersistentTerrainExtendData* TerrainRuntimeDataProxy::Extend(uint64_t blockId, bool create) const {
    TerrainBlock* block = Block(blockId);
    if (block == nullptr) return nullptr;
    if (block->TerrainExtendData() == nullptr && create) block->CreateTerrainExtendData();
    return block->TerrainExtendData();
}

void TerrainRuntimeDataProxy::Mark(uint64_t blockId) const {
    if (_changed) _changed(blockId);
}

namespace {
// The journal line is only made while the journal is kept.
template <typename Make>
void Journal(Make&& text) {
    // text runs before this returns, so callers may capture their locals by reference.
    if (IsoWorldRecorder::Enabled()) IsoWorldRecorder::Log(text());
}
}  // namespace

uint8_t TerrainRuntimeDataProxy::GetSurfaceType(int32_t x, int32_t y, uint8_t defaultSurfaceType) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId({x, y}), false);
    if (e == nullptr) return defaultSurfaceType;
    // Once the block has terrain data, defaultSurfaceType plays no part, even for a cell that was
    // never set.
    return e->SurfaceData().GetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid({x, y})));
}

void TerrainRuntimeDataProxy::SetSurfaceType(int2 g, uint8_t surfaceType) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    // A write to a block that cannot be found is dropped without a mark or a journal line.
    if (e == nullptr) return;
    e->SurfaceData().SetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)), surfaceType);
    Mark(id);
    Journal([&] { return "SetSurfaceType logicGrid:" + Text(g) + " surfaceType:" + SurfaceName(surfaceType) +
                 " _changeBlockId:" + std::to_string(id); });
}

std::optional<std::vector<uint64_t>> TerrainRuntimeDataProxy::GetBlockUVData(uint64_t blockID) const {
    const PersistentTerrainExtendData* e = Extend(blockID, false);
    if (e == nullptr) return std::nullopt;
    return e->SurfaceData().GetUVData();
}

void TerrainRuntimeDataProxy::UpdateBlockUVData(uint64_t blockID, std::vector<uint64_t> words) {
    PersistentTerrainExtendData* e = Extend(blockID, true);
    if (e == nullptr) return;
    e->SurfaceData().SetUVData(std::move(words));
    Mark(blockID);
    Journal([&] { return "UpdateBlockUVData _changeBlockId:" + std::to_string(blockID); });
}

std::optional<std::vector<uint64_t>> TerrainRuntimeDataProxy::GetSurfaceColorData(uint64_t blockID) const {
    const PersistentTerrainExtendData* e = Extend(blockID, false);
    if (e == nullptr) return std::nullopt;
    return e->SurfaceData().GetColorData();
}

void TerrainRuntimeDataProxy::SetSurfaceColorData(uint64_t blockID, std::vector<uint64_t> words) {
    PersistentTerrainExtendData* e = Extend(blockID, true);
    if (e == nullptr) return;
    e->SurfaceData().SetColorData(std::move(words));
    Mark(blockID);
    Journal([&] { return "SetSurfaceColorData _changeBlockId:" + std::to_string(blockID); });
}

// Gives a pointer where GetBlockUVData gives a copy. Null stands for both missing terrain data and
// missing words. Use it before the block's words are next replaced.
const std::vector<uint64_t>* TerrainRuntimeDataProxy::PeekBlockUVData(uint64_t blockID) const {
    const PersistentTerrainExtendData* e = Extend(blockID, false);
    return e == nullptr || !e->SurfaceData().GetUVData() ? nullptr : &*e->SurfaceData().GetUVData();
}

const std::vector<uint64_t>* TerrainRuntimeDataProxy::PeekSurfaceColorData(uint64_t blockID) const {
    const PersistentTerrainExtendData* e = Extend(blockID, false);
    return e == nullptr || !e->SurfaceData().GetColorData() ? nullptr : &*e->SurfaceData().GetColorData();
}

// Opens the stored words for change in place, without marking the block. CommitBlockUVData must
// follow, or the change goes unmarked and the version stays as it was. Nothing is created here, so
// a block without terrain data gives null and has to get its first words through
// UpdateBlockUVData.
std::vector<uint64_t>* TerrainRuntimeDataProxy::EditBlockUVData(uint64_t blockID) {
    PersistentTerrainExtendData* e = Extend(blockID, false);
    return e == nullptr ? nullptr : e->SurfaceData().EditUVData();
}

// Closes an edit made through EditBlockUVData. The journal line is the same as for
// UpdateBlockUVData, so both routes read alike there.
void TerrainRuntimeDataProxy::CommitBlockUVData(uint64_t blockID) {
    PersistentTerrainExtendData* e = Extend(blockID, true);
    if (e == nullptr) return;
    e->SurfaceData().AddVersion();
    Mark(blockID);
    Journal([&] { return "UpdateBlockUVData _changeBlockId:" + std::to_string(blockID); });
}

// Follows the same rule as EditBlockUVData: finish with CommitSurfaceColorData.
std::vector<uint64_t>* TerrainRuntimeDataProxy::EditSurfaceColorData(uint64_t blockID) {
    PersistentTerrainExtendData* e = Extend(blockID, false);
    return e == nullptr ? nullptr : e->SurfaceData().EditColorData();
}

void TerrainRuntimeDataProxy::CommitSurfaceColorData(uint64_t blockID) {
    PersistentTerrainExtendData* e = Extend(blockID, true);
    if (e == nullptr) return;
    e->SurfaceData().AddVersion();
    Mark(blockID);
    Journal([&] { return "SetSurfaceColorData _changeBlockId:" + std::to_string(blockID); });
}

// Fills out with size * size types, row by row, matching what GetSurfaceType gives for each cell.
void TerrainRuntimeDataProxy::GetSurfaceTypes(int2 origin, int32_t size, uint8_t defaultSurfaceType,
                                              uint8_t* out) const {
    const int32_t s = BlockSize();
    if (s <= 0) return ITerrainDataProxy::GetSurfaceTypes(origin, size, defaultSurfaceType, out);
    // Each row is read in runs along one block, the last few blocks met
    // kept; block and block-local positions are stepped, not divided out.
    const int32_t firstBlockX = FloorDiv(origin.x, s), firstLocalX = origin.x - firstBlockX * s;
    struct Met {
        int2 pos;
        const TerrainSurfaceData* surface;
    };
    // Left uninitialised; metCount bounds what surfaceOf reads. Four entries cover a square that
    // touches up to 2 x 2 blocks, while a wider one starts replacing them in turn.
    std::array<Met, 4> met;
    size_t metCount = 0, metNext = 0;
    auto surfaceOf = [&](int2 b, int2 g) {
        for (size_t i = 0; i < metCount; ++i)
            if (met[i].pos == b) return met[i].surface;
        const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
        // A null surface is kept too, so an absent block is not looked up again for each row.
        const Met m{b, e != nullptr ? &e->SurfaceData() : nullptr};
        if (metCount < met.size()) {
            met[metCount++] = m;
        } else {
            met[metNext] = m;
            metNext = (metNext + 1) % met.size();
        }
        return m.surface;
    };
    for (int32_t y = 0; y < size; ++y) {
        const int32_t gy = origin.y + y, blockY = FloorDiv(gy, s), localY = gy - blockY * s;
        int32_t blockX = firstBlockX, localX = firstLocalX;
        // x moves on by the run length at the end of the body. The header only steps to the next
        // block, which is entered at its local column 0.
        for (int32_t x = 0; x < size; ++blockX, localX = 0) {
            const TerrainSurfaceData* surface = surfaceOf({blockX, blockY}, {origin.x + x, gy});
            const int32_t run = std::min(size - x, s - localX);
            uint8_t* to = out + y * size + x;
            if (surface == nullptr) {
                std::fill(to, to + run, defaultSurfaceType);
            } else {
                const int32_t first = PackBlockLocationGrid({localX, localY});
                const auto& types = surface->GetData();
                // The bulk copy is taken only when the whole run lies inside the stored array.
                // Otherwise each cell goes through GetData, the same read that GetSurfaceType
                // uses.
                if (types && first >= 0 && static_cast<size_t>(first) + static_cast<size_t>(run) <= types->size())
                    std::copy_n(types->data() + first, run, to);
                else
                    for (int32_t i = 0; i < run; ++i) to[i] = surface->GetData(first + i);
            }
            x += run;
        }
    }
}

// Brings a cell to the lowest corner of its road cell, where the id and UV words are kept. For
// size 2, (7, 5) gives (6, 4).
int2 TerrainRuntimeDataProxy::RoadAnchor(int2 g, int32_t roadMainType) {
    const int32_t s = TerrainRoadBuilder::RoadSizeOf(roadMainType);
    return {g.x / s * s, g.y / s * s};
}

// Reads exactly the cell given. For a cell elsewhere inside a larger road cell use the overload
// with the main type, which goes to the anchor first. 0 means no road.
uint16_t TerrainRuntimeDataProxy::GetRoadID(int2 g) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
    return e == nullptr ? 0 : e->RoadData().GetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)));
}

uint16_t TerrainRuntimeDataProxy::GetRoadID(int2 g, int32_t roadMainType) const {
    return GetRoadID(RoadAnchor(g, roadMainType));
}

// The box runs from (x, y) up to but not including (z, w). out must hold (z - x) * (w - y) ids and
// is filled row by row.
void TerrainRuntimeDataProxy::GetRoadIDs(int4 box, int32_t roadMainType, uint16_t* out) const {
    // A dragged building asks on every move: its block is looked up once per
    // run of cells in it, not once a cell.
    const int32_t width = box.z - box.x;
    uint64_t lastId = 0;
    const PersistentTerrainExtendData* last = nullptr;
    bool met = false;
    for (int32_t y = box.y; y < box.w; ++y)
        for (int32_t x = box.x; x < box.z; ++x) {
            const int2 g = RoadAnchor({x, y}, roadMainType);
            const uint64_t id = LogicGridToBlockId(g);
            // met is needed because 0 can be a real block id, so lastId alone cannot show that
            // nothing was looked up yet.
            if (!met || id != lastId) {
                last = Extend(id, false);
                lastId = id;
                met = true;
            }
            out[(y - box.y) * width + (x - box.x)] =
                last == nullptr ? 0 : last->RoadData().GetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)));
        }
}

void TerrainRuntimeDataProxy::SetRoadID(int2 g, uint16_t roadID) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    e->RoadData().SetData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)), roadID);
    Mark(id);
    Journal([&] { return "SetRoadID logicGrid:" + Text(g) + " roadID:" + std::to_string(roadID) +
                 "  _changeBlockId:" + std::to_string(id); });
}

void TerrainRuntimeDataProxy::SetRoadID(int2 g, uint16_t roadID, int32_t roadMainType) {
    SetRoadID(RoadAnchor(g, roadMainType), roadID);
}

// The object type is kept once per block, not per cell, so every cell of a block gives the same
// answer.
int16_t TerrainRuntimeDataProxy::GetRoadObjectTypeID(int2 g) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
    return e == nullptr ? 0 : e->RoadObjectTypeID();
}

// Changes the type for the whole block of g, including roads laid there earlier.
void TerrainRuntimeDataProxy::SetRoadObjectTypeID(int2 g, int16_t objectTypeID) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    e->RoadObjectTypeID(objectTypeID);
    Mark(id);
}

std::vector<uint64_t> TerrainRuntimeDataProxy::GetRoadUV(int2 g) const {
    const PersistentTerrainExtendData* e = Extend(LogicGridToBlockId(g), false);
    return e == nullptr ? std::vector<uint64_t>()
                        : e->RoadData().GetUVData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)));
}

// The words are stored as a shared constant list, so changing one part means passing the complete
// list again.
void TerrainRuntimeDataProxy::SetRoadUV(int2 g, std::vector<uint64_t> roadUV) {
    const uint64_t id = LogicGridToBlockId(g);
    PersistentTerrainExtendData* e = Extend(id, true);
    if (e == nullptr) return;
    // An empty word list is an erased cell.
    e->RoadData().SetUVData(PackBlockLocationGrid(LogicGridToBlockLocationGrid(g)),
                            roadUV.empty() ? nullptr
                                           : std::make_shared<const std::vector<uint64_t>>(std::move(roadUV)));
    Mark(id);
    Journal([&] { return "SetRoadUV logicGrid:" + Text(g) + " _changeBlockId:" + std::to_string(id); });
}

// Judges the whole block by the first entry of its road map, so g only selects the block. The
// result is 0, the value of Road, when the block is not found, and -1 when it has no terrain data
// or no road. Otherwise it is bits 5 to 7 of the id: 0x0724 >> 5 is 57, and 57 & 7 is 1, a floor.
int32_t TerrainRuntimeDataProxy::GetRoadMainType(int2 g) const {
    TerrainBlock* block = Block(LogicGridToBlockId(g));
    if (block == nullptr) return 0;
    if (block->TerrainExtendData() == nullptr) return -1;
    const TerrainRoadData& r = block->TerrainExtendData()->RoadData();
    const auto& map = r.GetRoadMap();
    if (!map || map->empty() || map->begin()->second == 0) return -1;
    return (map->begin()->second >> 5) & 7;
}

// The main type comes first because it sets the anchor at which the id is read. The style is the
// low five bits, so 0x0724 gives 4.
int32_t TerrainRuntimeDataProxy::GetRoadSubType(int2 g) const {
    return GetRoadID(g, GetRoadMainType(g)) & 31;
}

// Slots 14 and 15: through the main home world's renderer.
float2 TerrainRuntimeDataProxy::ScreenPosToLogicPos(float3 screenPos) const {
    // The main world answers, whichever world data this proxy was built on. Without one the error
    // is logged and a zero position returned.
    if (const IHomeWorldView* v = HomeWorldRegistry::Main()) return v->ScreenToLogicPos(screenPos);
    engine::LogConsole::Write(engine::LogType::Error, "ScreenPosToLogicPos: the main home world is not shown");
    return {};
}

float3 TerrainRuntimeDataProxy::LogicPosToScreenPos(float2 logicPos) const {
    // Without a main world this gives a zero position too, but logs nothing.
    const IHomeWorldView* v = HomeWorldRegistry::Main();
    return v != nullptr ? v->LogicPosToScreen(logicPos) : float3{};
}

}  // namespace home
