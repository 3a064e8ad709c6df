/*
 * Streams a world's blocks around a moving centre and applies edit records to the blocks in
 * memory. Init queues the start, and Update does nothing until that start has succeeded. From then
 * on a moved centre is turned into a window of wanted blocks, their areas are requested, and the
 * blocks are activated, created or unloaded to match. Blocks are created in CreateBlock, held by
 * the streaming operator and handed back to RecycleBlock through its callback. The view queries
 * read only activated blocks, while records look blocks up by id or position through a two-entry
 * cache.
 */
#include "home/world_data/world_data.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <boost/container/small_vector.hpp>

#include "engine/log_console.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"

namespace home {

WorldData::WorldData() {
    // The callback holds a bare this, so the operator must not recycle blocks once the world is
    // gone; the destructor disposes it first.
    _streamingDataOperator.AddDataTypeRecycleCallback([this](BlockData* b) { RecycleBlock(b); });
}

WorldData::~WorldData() {
    *_alive = false;
    // Blocks go before areas, because they are handed operators that come from the area manager. A
    // subclass's Dispose override does not run from here.
    _streamingDataOperator.Dispose();
    if (_areaDataManager) _areaDataManager->Dispose();
}

void WorldData::Dispose() {
    *_alive = false;
    // Stops Update at once. The area manager is disposed but stays allocated, and a later Init
    // uses it again.
    _inited = false;
    _streamingDataOperator.Dispose();
    if (_areaDataManager) _areaDataManager->Dispose();
}

void WorldData::Init(int32_t worldId, int64_t userId, int64_t friendUserId, const WorldSettingData& setting,
                     std::optional<float2> beginPoint) {
    _worldId = worldId;
    // The setting comes first, since the record grid copies its sizes and range.
    _setting.Init(setting);
    _recordGrid.Init(_setting);
    _recordBlocks = {};  // a new setting may give a block position another id
    // The wanted lists and the quiet pass are keyed by window coordinates, which can be equal
    // under two settings whose blocks differ.
    _wanted.window.reset();
    _quietPass.reset();
    if (!_areaDataManager) _areaDataManager = std::make_unique<home::AreaDataManager>(this);
    _curCenterPoint = _targetCenterPoint = beginPoint.value_or(setting.defaultBeginPoint);
    _centerPointDirty = true;
    _forceUpdatePoint = true;
    *_alive = false;
    // Each Init gets a flag of its own. A start still queued from an earlier Init finds its flag
    // false or expired and returns, so two starts never both complete.
    _alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = _alive;
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    tasks->RunOnMainThread([this, alive, userId, friendUserId] {
        // The lambda's this may dangle by the time the task runs, so the flag is tested before any
        // member is touched.
        auto held = alive.lock();
        if (!held || !*held) return;
        try {
            InitInternal(userId, friendUserId);
        } catch (const std::exception& e) {
            // Left as it is the world would wait for ever: the failure is kept for the scene to read.
            _initFailed = true;
            engine::LogConsole::Write(engine::LogType::Error, "WorldData " + std::to_string(_worldId) +
                                                                  ": start failed: " + e.what());
            return;
        }
        held = alive.lock();
        if (!held || !*held) return;  // disposed by its own start
        // Set only after InitInternal has returned, so Update never streams a world that is half
        // started.
        _inited = true;
    });
}

// The distance is measured from the last accepted target, so small steps add up: a move by (0.05,
// 0.05) gives 0.005 and is ignored, and a second one gives 0.02 and is taken. The size is stored
// either way, but a zoom alone starts no pass and takes effect with the next one.
void WorldData::SetCenterPoint(float2 p, float orthographicSize) {
    _orthographicSize = orthographicSize;
    const float dx = p.x - _targetCenterPoint.x, dy = p.y - _targetCenterPoint.y;
    if (dx * dx + dy * dy <= 0.01f) return;
    _targetCenterPoint = p;
    _centerPointDirty = true;
}

void WorldData::ResetWorldBlockInitReady() {
    _worldBlockInitReady = false;
    _centerPointDirty = true;
    _forceUpdatePoint = true;
    // Emptying the box is needed as well: the force flag only gets past the distance check, and a
    // centre still inside the cached box would otherwise end the pass early.
    _cacheAABB = {};
}

void WorldData::Update() {
    if (!_inited) return;
    UpdateCenterPoint();
}

// Needs the area manager made by Init once the centre is dirty. The target becomes the current
// centre even when no pass was needed.
void WorldData::UpdateCenterPoint() {
    if (!_centerPointDirty) return;
    const float dx = _targetCenterPoint.x - _curCenterPoint.x, dy = _targetCenterPoint.y - _curCenterPoint.y;
    if (_forceUpdatePoint || dx * dx + dy * dy > 0.01f) {
        if (FindWithinTheLocationRangeBlockIds(_targetCenterPoint, _wanted)) {
            // Areas are updated before blocks, because a block can only be created when its area's
            // operator is found.
            _areaDataManager->UpdateAreaData(_wanted.areaIds, _unloadAABB);
            UpdateBlockData(_wanted);
        }
    }
    _curCenterPoint = _targetCenterPoint;
    _centerPointDirty = false;
    _forceUpdatePoint = false;
}

// Returns false when the centre is still inside the cache box, leaving the boxes and lists as they
// were. Otherwise it recomputes the three boxes and, if the block window changed, the lists.
bool WorldData::FindWithinTheLocationRangeBlockIds(float2 c, Wanted& out) {
    const int2 b = _setting.LogicPosToLogicBlockPos(c);
    const int2 cell = _setting.LogicPosToLogicGrid(c);
    if (_cacheAABB != int4{} && Utility::IntersectAABB(_cacheAABB, cell)) return false;
    const WorldSettingData& s = _setting.SettingData();
    // A negative custom size means none was set; 0 is a real override.
    const int32_t h = _customStreamLoadHalfSize >= 0 ? _customStreamLoadHalfSize : s.streamLoadHalfSize;
    const int32_t u = _customStreamUnloadHalfSize >= 0 ? _customStreamUnloadHalfSize : s.streamUnloadHalfSize;
    // Zooming out widens the window, and sizes up to 7 count as 1. With size 8.5 the factor is
    // 2.5, and a half size of 3 becomes floor(7.5) = 7.
    const float f = std::max(_orthographicSize - 6.0f, 1.0f);
    const auto rl = static_cast<int32_t>(std::floor(f * static_cast<float>(h)));
    const auto ru = static_cast<int32_t>(std::floor(f * static_cast<float>(u)));
    // Block coordinates stop at the world's last block.
    const int2 last{s.areaCountSize.x * s.blockCountSize - 1, s.areaCountSize.y * s.blockCountSize - 1};
    // Both corners are inclusive. A centre far outside gives an empty window: with last block 9,
    // centre 20 and r 3, x runs from 17 to 9, so nothing is listed.
    auto window = [&](int32_t r) {
        return int4{std::max(0, b.x - r), std::max(0, b.y - r), std::min(last.x, b.x + r), std::min(last.y, b.y + r)};
    };
    // The grid box covers every block of the window, its last row and column included:
    // without them a half size of 0 would give an empty box and nothing would load.
    auto cells = [&](int4 w) { return _setting.LogicBlockAABBToLogicBlockGridAABB({w.x, w.y, w.z + 1, w.w + 1}); };
    const int4 load = window(rl);
    _loadAABB = cells(load);
    _unloadAABB = cells(window(ru));
    // The centre may move an eighth of the shorter side before the next pass: a side of 80 cells
    // allows 10 each way. Below 8 cells that rounds to 0, and the load box itself serves as the
    // cache box.
    const int32_t side = std::min(_loadAABB.z - _loadAABB.x, _loadAABB.w - _loadAABB.y);
    const auto half = static_cast<int32_t>(std::floor(0.125f * static_cast<float>(side)));
    _cacheAABB = half != 0 ? int4{cell.x - half, cell.y - half, cell.x + half, cell.y + half} : _loadAABB;

    // The edge scroll of a drag moves the centre every frame within the same window.
    if (out.window == load) return true;
    out.window = load;
    out.areas.clear();
    out.areaIds.clear();
    out.blockIds.clear();
    const int2 range = _setting.WorldRange();
    const int4 world{0, 0, range.x, range.y};
    for (int32_t x = load.x; x <= load.z; ++x)
        for (int32_t y = load.y; y <= load.w; ++y) {
            const LogicArea area = _setting.LogicBlockPosToLogicArea({x, y});
            if (!Utility::IntersectAABB(_setting.LogicAreaToLogicBlockGridAABB(area), world)) continue;
            out.areas.push_back(area);
            // The area stays in the list without an id; ActivateBlocks skips it by the same test,
            // so both lists name the same blocks.
            if (const uint64_t block = WorldSetting::LogicAreaToBlockId(area); block != WorldSetting::InvalidBlockId)
                out.blockIds.push_back(block);
            // Neighbouring blocks often share an area, and its id is wanted once.
            const auto id = static_cast<uint32_t>(WorldSetting::LogicAreaPosToAreaIndex(area.area));
            if (std::find(out.areaIds.begin(), out.areaIds.end(), id) == out.areaIds.end()) out.areaIds.push_back(id);
        }
    return true;
}

// Takes the cheapest of three routes: nothing to hand out, the same blocks again, or a full pass.
// Each route then detaches and unloads what is not wanted.
void WorldData::UpdateBlockData(const Wanted& w) {
    const std::vector<LogicArea>& wanted = w.areas;
    // An empty window returns before the unloading, so blocks already in memory stay.
    if (wanted.empty()) return;
    ++_passes;
    const uint64_t areas = _areaDataManager->Streaming().ActivationVersion();
    if (_quietPass && _quietPass->window == w.window && _quietPass->blocks == BlockStateStamp() &&
        _quietPass->areas == areas) {
        // The last pass over these blocks found each ready with its area's
        // operator, and neither the blocks, their readiness nor the areas
        // have changed since: handing the operators again would change nothing.
    } else if (_streamingDataOperator.ActivatedAre(w.blockIds, _keptBlocks)) {
        // A pass that keeps the same blocks: each is handed its area's
        // operator again, as a full pass would, and the set's version stands.
        bool ready = true;
        for (BlockData* block : _keptBlocks) {
            if (AreaDataOperator* op = _areaDataManager->Get(static_cast<uint32_t>(
                    WorldSetting::LogicAreaPosToAreaIndex(block->Area().area))))
                block->SyncAreaDataOperator(op);
            ready = ready && block->BlockReady();
        }
        // The block stamp is read after the operators were handed out, so it includes changes made
        // by that. The area version is the one read at the start, so an area that changes
        // meanwhile makes the next comparison fail.
        if (ready) _quietPass = QuietPass{w.window, BlockStateStamp(), areas};
        else _quietPass.reset();
    } else {
        _quietPass.reset();
        ActivateBlocks(wanted);
    }
    // Blocks between the load and unload boxes stay in memory without an area operator. That
    // margin lets a centre moving to and fro reactivate them instead of creating them anew.
    _streamingDataOperator.ForEachUnactivated([](uint64_t, BlockData* b) { b->SyncAreaDataOperator(nullptr); });
    _streamingDataOperator.UnloadUnactivated(_unloadAABB);
    _worldBlockInitReady = true;
}

void WorldData::ActivateBlocks(const std::vector<LogicArea>& wanted) {
    // Everything is marked unwanted first, so what is still unactivated after the loop is what
    // this pass can unload.
    _streamingDataOperator.ResetAllActivated();
    for (const LogicArea& area : wanted) {
        const uint64_t id = WorldSetting::LogicAreaToBlockId(area);
        if (id == WorldSetting::InvalidBlockId) continue;
        const auto areaIndex = static_cast<uint32_t>(WorldSetting::LogicAreaPosToAreaIndex(area.area));
        AreaDataOperator* op = _areaDataManager->Get(areaIndex);
        BlockData* block = nullptr;
        if (_streamingDataOperator.UnactivatedToActivated(id, block)) {
            // A block already in memory is activated even when its area is missing, and then keeps
            // the operator it had.
            if (op != nullptr) block->SyncAreaDataOperator(op);
            continue;
        }
        if (op == nullptr) continue;  // its area is not there yet
        if (BlockData* created = CreateBlock(id, area)) _streamingDataOperator.AddToActivated(id, created);
    }
}

// Returns null when the area has no operator. The caller passes the block to the streaming
// operator, from which it returns through RecycleBlock.
BlockData* WorldData::CreateBlock(uint64_t blockId, const LogicArea& area) {
    const auto areaIndex = static_cast<uint32_t>(WorldSetting::LogicAreaPosToAreaIndex(area.area));
    AreaDataOperator* op = _areaDataManager->Get(areaIndex);
    if (op == nullptr) return nullptr;
    BlockData* block = IsoRefPoolManager::Pool().Get<BlockData>();
    if (block == nullptr) block = new BlockData();
    block->Init(blockId, area, this, op);
    ++_createdBlocks;
    return block;
}

void WorldData::RecycleBlock(BlockData* block) {
    ++_recycledBlocks;
    // Without a pool the block is deleted here, after OnRecycle has been called by hand to let it
    // clean up.
    if (RefPool<BlockData>::Instance() != nullptr)
        RefPool<BlockData>::Recycle(block);
    else {
        block->OnRecycle();
        delete block;
    }
}

BlockData* WorldData::GetCacheBlockData(uint64_t blockId) const { return _streamingDataOperator.GetAny(blockId); }

// Tells whether a result made with these versions still holds. A sub-block that is absent or not
// ready counts as version -1, and a block missing from the map counts as changed: with {7: 3} and
// block 7 now at version 4 the answer is false.
bool WorldData::CheckBlockVersionInCache(int4 view, ObjectBlockType type,
                                         const std::unordered_map<uint64_t, int64_t>& versions) const {
    bool same = true;
    _streamingDataOperator.ForEachActivated([&](uint64_t id, BlockData* b) {
        if (!same || !Utility::IntersectAABB(b->BlockAabb(), view)) return;
        const ObjectBlock* sub = b->GetBlock(type);
        const int64_t version = sub != nullptr && sub->BlockReady() ? static_cast<int64_t>(sub->Version()) : -1;
        auto it = versions.find(id);
        if (it == versions.end() || it->second != version) same = false;
    });
    return same;
}

// Blocks that are not ready are left out of versions too, so a later version check on a fresh map
// reports a difference and the caller can query again. The map is added to, not cleared.
std::vector<InstanceObjData> WorldData::FindViewInstanceObjects(int4 view, ObjectBlockType type,
                                                                std::unordered_map<uint64_t, int64_t>& versions,
                                                                std::vector<ObjectBlock*>* blocks) {
    std::vector<InstanceObjData> out;
    _streamingDataOperator.ForEachActivated([&](uint64_t id, BlockData* b) {
        if (!Utility::IntersectAABB(b->BlockAabb(), view)) return;
        ObjectBlock* sub = b->GetBlock(type);
        if (sub == nullptr || !sub->BlockReady()) return;
        sub->QueryArea(view, out);
        if (blocks != nullptr) blocks->push_back(sub);
        versions[id] = sub->Version();
    });
    return out;
}

// With no activated block in the view this is true, unlike LoadAabbReady, which wants at least
// one.
bool WorldData::IsBlockAllReadyInView(int4 view, ObjectBlockType type) const {
    bool ready = true;
    _streamingDataOperator.ForEachActivated([&](uint64_t, BlockData* b) {
        if (!ready || !Utility::IntersectAABB(b->BlockAabb(), view)) return;
        const ObjectBlock* sub = b->GetBlock(type);
        if (sub == nullptr || !sub->BlockReady()) ready = false;
    });
    return ready;
}

bool WorldData::LoadAabbReady() const {
    // Before the first finished pass the load box says nothing about the blocks.
    if (!_worldBlockInitReady) return false;
    bool ready = true;
    int32_t n = 0;
    _streamingDataOperator.ForEachActivated([&](uint64_t, BlockData* b) {
        if (!Utility::IntersectAABB(b->BlockAabb(), _loadAABB)) return;
        ++n;
        if (!b->BlockReady()) ready = false;
    });
    return ready && n > 0;
}

void WorldData::RecordGrid::Init(const WorldSetting& setting) {
    const int32_t cells = setting.SettingData().gridCountSize, blocks = setting.SettingData().blockCountSize;
    *this = {};
    // Leaves ok false, which makes ApplyModifyRecord refuse records instead of dividing by zero.
    if (cells <= 0 || blocks <= 0) return;
    ok = true;
    blockCells = cells;
    per = blocks;
    range = setting.WorldRange();
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4. Only then
    // do shifts replace divisions, and the bit counts below are unused otherwise.
    cellsShift = (cells & (cells - 1)) == 0;
    perShift = (blocks & (blocks - 1)) == 0;
    cellsBits = std::countr_zero(static_cast<uint32_t>(cells));
    perBits = std::countr_zero(static_cast<uint32_t>(blocks));
    // The index of the last block: 96 cells with 8 per block make 12 blocks, so 11.
    lastX = (cellsShift ? range.x >> cellsBits : range.x / cells) - 1;
    lastY = (cellsShift ? range.y >> cellsBits : range.y / cells) - 1;
}

BlockData* WorldData::FindRecordBlock(uint64_t blockId, int2 at) {
    // A new generation means blocks joined or left, so a kept pointer may belong to a recycled
    // block.
    if (_recordBlocksGeneration != _streamingDataOperator.Generation()) {
        _recordBlocks = {};
        _recordBlocksGeneration = _streamingDataOperator.Generation();
    }
    BlockData* b = GetCacheBlockData(blockId);
    if (b != nullptr) {
        _recordBlocks[_recordBlockNext] = {blockId, b, at};
        // Flips between 0 and 1, so the older entry is overwritten and both blocks of a move
        // across a border stay cached. A miss is not stored and pushes nothing out.
        _recordBlockNext ^= 1;
    }
    return b;
}

BlockData* WorldData::FindRecordBlockAt(int32_t x, int32_t y, uint64_t& id) {
    // The id is set even when no block is found, so the caller can tell a position without a valid
    // id from a block not in memory.
    id = _recordGrid.BlockIdAt(x, y);
    return id != WorldSetting::InvalidBlockId ? FindRecordBlock(id, {x, y}) : nullptr;
}

// Applies a record to the blocks under its old box and its new one. It also returns Failed when
// the blocks were ready but none of them changed.
ObjectBlock::ModifyResult WorldData::ApplyModifyRecord(const ModifyData& m) {
    const RecordGrid& g = _recordGrid;
    if (!g.ok) return ObjectBlock::ModifyResult::Failed;
    const int4 newAabb = m.NewAabb(_sizeInfoManager);
    // Every touched block must be able to take its part, or the object could
    // leave one block without arriving in the next.
    auto applyTo = [&m](BlockData* const* blocks, size_t count, ObjectBlock** subs) {
        // Only checks and collects; the changes start in the second loop, once no block can
        // refuse.
        for (size_t i = 0; i < count; ++i) {
            if (blocks[i] == nullptr) return ObjectBlock::ModifyResult::Failed;
            ObjectBlock* sub = blocks[i]->GetBlock(m.blockType);
            if (sub == nullptr || !sub->BlockReady()) return ObjectBlock::ModifyResult::Failed;
            subs[i] = sub;
        }
        bool changed = false;
        // The call stands left of the ||, because the other way round the first change would keep
        // the remaining blocks from getting the record.
        for (size_t i = 0; i < count; ++i) changed = blocks[i]->ApplyModifyData(m, subs[i]) || changed;
        return changed ? ObjectBlock::ModifyResult::SuccessAndSort : ObjectBlock::ModifyResult::Failed;
    };
    const RecordGrid::Blocks boxes[2] = {g.BlocksOf(m.queryAabb), g.BlocksOf(newAabb)};
    // An empty box is not Single, as its x1 is below its x0, so such a record takes the general
    // path, where that box adds nothing.
    if (boxes[0].Single() && boxes[1].Single()) {
        // Each box in one block, as nearly every record is: the one or two
        // blocks in ascending id without the lists a larger box needs.
        uint64_t ids[2];
        BlockData* blocks[2];
        size_t count = 0;
        for (const RecordGrid::Blocks& r : boxes) {
            uint64_t id = WorldSetting::InvalidBlockId;
            BlockData* b = RecordBlockAt(r.x0, r.y0, id);
            // A move within one block must be applied once, not twice. A valid id whose block is
            // not in memory is still counted, so that applyTo fails the record.
            if (id == WorldSetting::InvalidBlockId || (count == 1 && ids[0] == id)) continue;
            ids[count] = id;
            blocks[count++] = b;
        }
        // The ids are not read again, so swapping the blocks is enough.
        if (count == 2 && ids[1] < ids[0]) std::swap(blocks[0], blocks[1]);
        ObjectBlock* subs[2];
        return applyTo(blocks, count, subs);
    }
    // The blocks either box shares cells with, each once, in ascending id.
    boost::container::small_vector<uint64_t, 8> ordered;
    for (const RecordGrid::Blocks& r : boxes)
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t y = r.y0; y <= r.y1; ++y) {
                const uint64_t id = g.BlockIdAt(x, y);
                if (id != WorldSetting::InvalidBlockId && std::find(ordered.begin(), ordered.end(), id) == ordered.end())
                    ordered.push_back(id);
            }
    if (ordered.size() > 1) std::sort(ordered.begin(), ordered.end());
    boost::container::small_vector<BlockData*, 8> blocks(ordered.size());
    // Collects the pointers before anything is changed. They are kept in a list because the
    // two-entry cache cannot hold a larger box's blocks.
    for (size_t i = 0; i < ordered.size(); ++i)
        if ((blocks[i] = RecordBlock(ordered[i])) == nullptr) return ObjectBlock::ModifyResult::Failed;
    boost::container::small_vector<ObjectBlock*, 8> subs(ordered.size());
    return applyTo(blocks.data(), blocks.size(), subs.data());
}

}  // namespace home
