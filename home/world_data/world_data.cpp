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
    _streamingDataOperator.AddDataTypeRecycleCallback([this](BlockData* b) { RecycleBlock(b); });
}

WorldData::~WorldData() {
    *_alive = false;
    _streamingDataOperator.Dispose();
    if (_areaDataManager) _areaDataManager->Dispose();
}

void WorldData::Dispose() {
    *_alive = false;
    _inited = false;
    _streamingDataOperator.Dispose();
    if (_areaDataManager) _areaDataManager->Dispose();
}

void WorldData::Init(int32_t worldId, int64_t userId, int64_t friendUserId, const WorldSettingData& setting,
                     std::optional<float2> beginPoint) {
    _worldId = worldId;
    _setting.Init(setting);
    if (!_areaDataManager) _areaDataManager = std::make_unique<home::AreaDataManager>(this);
    _curCenterPoint = _targetCenterPoint = beginPoint.value_or(setting.defaultBeginPoint);
    _centerPointDirty = true;
    _forceUpdatePoint = true;
    *_alive = false;
    _alive = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = _alive;
    auto tasks = Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    tasks->RunOnMainThread([this, alive, userId, friendUserId] {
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
        _inited = true;
    });
}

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
    _cacheAABB = {};
}

void WorldData::Update() {
    if (!_inited) return;
    UpdateCenterPoint();
}

void WorldData::UpdateCenterPoint() {
    if (!_centerPointDirty) return;
    const float dx = _targetCenterPoint.x - _curCenterPoint.x, dy = _targetCenterPoint.y - _curCenterPoint.y;
    if (_forceUpdatePoint || dx * dx + dy * dy > 0.01f) {
        if (FindWithinTheLocationRangeBlockIds(_targetCenterPoint, _wanted)) {
            _areaDataManager->UpdateAreaData(_wanted.areaIds, _unloadAABB);
            UpdateBlockData(_wanted.areas);
        }
    }
    _curCenterPoint = _targetCenterPoint;
    _centerPointDirty = false;
    _forceUpdatePoint = false;
}

bool WorldData::FindWithinTheLocationRangeBlockIds(float2 c, Wanted& out) {
    const int2 b = _setting.LogicPosToLogicBlockPos(c);
    const int2 cell = _setting.LogicPosToLogicGrid(c);
    if (_cacheAABB != int4{} && Utility::IntersectAABB(_cacheAABB, cell)) return false;
    const WorldSettingData& s = _setting.SettingData();
    const int32_t h = _customStreamLoadHalfSize >= 0 ? _customStreamLoadHalfSize : s.streamLoadHalfSize;
    const int32_t u = _customStreamUnloadHalfSize >= 0 ? _customStreamUnloadHalfSize : s.streamUnloadHalfSize;
    const float f = std::max(_orthographicSize - 6.0f, 1.0f);
    const auto rl = static_cast<int32_t>(std::floor(f * static_cast<float>(h)));
    const auto ru = static_cast<int32_t>(std::floor(f * static_cast<float>(u)));
    // Block coordinates stop at the world's last block.
    const int2 last{s.areaCountSize.x * s.blockCountSize - 1, s.areaCountSize.y * s.blockCountSize - 1};
    auto window = [&](int32_t r) {
        return int4{std::max(0, b.x - r), std::max(0, b.y - r), std::min(last.x, b.x + r), std::min(last.y, b.y + r)};
    };
    // The grid box covers every block of the window, its last row and column included:
    // without them a half size of 0 would give an empty box and nothing would load.
    auto cells = [&](int4 w) { return _setting.LogicBlockAABBToLogicBlockGridAABB({w.x, w.y, w.z + 1, w.w + 1}); };
    const int4 load = window(rl);
    _loadAABB = cells(load);
    _unloadAABB = cells(window(ru));
    const int32_t side = std::min(_loadAABB.z - _loadAABB.x, _loadAABB.w - _loadAABB.y);
    const auto half = static_cast<int32_t>(std::floor(0.125f * static_cast<float>(side)));
    _cacheAABB = half != 0 ? int4{cell.x - half, cell.y - half, cell.x + half, cell.y + half} : _loadAABB;

    out.areas.clear();
    out.areaIds.clear();
    const int2 range = _setting.WorldRange();
    const int4 world{0, 0, range.x, range.y};
    for (int32_t x = load.x; x <= load.z; ++x)
        for (int32_t y = load.y; y <= load.w; ++y) {
            const LogicArea area = _setting.LogicBlockPosToLogicArea({x, y});
            if (!Utility::IntersectAABB(_setting.LogicAreaToLogicBlockGridAABB(area), world)) continue;
            out.areas.push_back(area);
            const auto id = static_cast<uint32_t>(WorldSetting::LogicAreaPosToAreaIndex(area.area));
            if (std::find(out.areaIds.begin(), out.areaIds.end(), id) == out.areaIds.end()) out.areaIds.push_back(id);
        }
    return true;
}

void WorldData::UpdateBlockData(const std::vector<LogicArea>& wanted) {
    if (wanted.empty()) return;
    ++_passes;
    _streamingDataOperator.ResetAllActivated();
    for (const LogicArea& area : wanted) {
        const uint64_t id = WorldSetting::LogicAreaToBlockId(area);
        if (id == WorldSetting::InvalidBlockId) continue;
        const auto areaIndex = static_cast<uint32_t>(WorldSetting::LogicAreaPosToAreaIndex(area.area));
        AreaDataOperator* op = _areaDataManager->Get(areaIndex);
        BlockData* block = nullptr;
        if (_streamingDataOperator.UnactivatedToActivated(id, block)) {
            if (op != nullptr) block->SyncAreaDataOperator(op);
            continue;
        }
        if (op == nullptr) continue;  // its area is not there yet
        if (BlockData* created = CreateBlock(id, area)) _streamingDataOperator.AddToActivated(id, created);
    }
    _streamingDataOperator.ForEachUnactivated([](uint64_t, BlockData* b) { b->SyncAreaDataOperator(nullptr); });
    _streamingDataOperator.UnloadUnactivated(_unloadAABB);
    _worldBlockInitReady = true;
}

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
    if (RefPool<BlockData>::Instance() != nullptr)
        RefPool<BlockData>::Recycle(block);
    else {
        block->OnRecycle();
        delete block;
    }
}

BlockData* WorldData::GetCacheBlockData(uint64_t blockId) const { return _streamingDataOperator.GetAny(blockId); }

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

BlockData* WorldData::RecordBlock(uint64_t blockId) {
    if (_recordBlocksGeneration != _streamingDataOperator.Generation()) {
        _recordBlocks = {};
        _recordBlocksGeneration = _streamingDataOperator.Generation();
    }
    for (const FoundBlock& f : _recordBlocks)
        if (f.block != nullptr && f.id == blockId) return f.block;
    BlockData* b = GetCacheBlockData(blockId);
    if (b != nullptr) {
        _recordBlocks[_recordBlockNext] = {blockId, b};
        _recordBlockNext ^= 1;
    }
    return b;
}

ObjectBlock::ModifyResult WorldData::ApplyModifyRecord(const ModifyData& m) {
    const int4 newAabb = m.NewAabb(_sizeInfoManager);
    const int2 range = _setting.WorldRange();
    const int32_t blockCells = _setting.SettingData().gridCountSize;
    if (blockCells <= 0 || _setting.SettingData().blockCountSize <= 0) return ObjectBlock::ModifyResult::Failed;
    const int32_t per = _setting.SettingData().blockCountSize;
    // Power-of-two sizes (every shipped world's) divide by shifts: a record
    // otherwise spends more on its divides than on its blocks.
    const bool cellsShift = (blockCells & (blockCells - 1)) == 0, perShift = (per & (per - 1)) == 0;
    const int cellsBits = std::countr_zero(static_cast<uint32_t>(blockCells));
    const int perBits = std::countr_zero(static_cast<uint32_t>(per));
    // Floor division: a cell left of or above the world falls in a negative block.
    auto blockOf = [&](int32_t cell) {
        if (cellsShift) return cell >> cellsBits;
        return cell >= 0 ? cell / blockCells : -((-cell + blockCells - 1) / blockCells);
    };
    const int32_t lastX = (cellsShift ? range.x >> cellsBits : range.x / blockCells) - 1;
    const int32_t lastY = (cellsShift ? range.y >> cellsBits : range.y / blockCells) - 1;
    // The block rectangle a box covers, clamped to the world; empty for an
    // empty box or one outside the world.
    struct Blocks {
        int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    };
    auto blocksOf = [&](const int4& box) {
        Blocks r;
        if (box.z <= box.x || box.w <= box.y || !(box.x < range.x && 0 < box.z && box.y < range.y && 0 < box.w)) return r;
        r.x0 = std::max(0, blockOf(box.x));
        r.x1 = std::min(lastX, blockOf(box.z - 1));
        r.y0 = std::max(0, blockOf(box.y));
        r.y1 = std::min(lastY, blockOf(box.w - 1));
        return r;
    };
    auto idOf = [&](int32_t x, int32_t y) {
        const LogicArea area = perShift ? LogicArea{{x >> perBits, y >> perBits}, {x & (per - 1), y & (per - 1)}}
                                        : LogicArea{{x / per, y / per}, {x % per, y % per}};
        return WorldSetting::LogicAreaToBlockId(area);
    };
    // Every touched block must be able to take its part, or the object could
    // leave one block without arriving in the next.
    auto applyTo = [&](const uint64_t* ids, size_t count, BlockData** blocks) {
        for (size_t i = 0; i < count; ++i) {
            BlockData* b = RecordBlock(ids[i]);
            if (b == nullptr) return ObjectBlock::ModifyResult::Failed;
            const ObjectBlock* sub = b->GetBlock(m.blockType);
            if (sub == nullptr || !sub->BlockReady()) return ObjectBlock::ModifyResult::Failed;
            blocks[i] = b;
        }
        bool changed = false;
        for (size_t i = 0; i < count; ++i) changed = blocks[i]->ApplyModifyData(m) || changed;
        return changed ? ObjectBlock::ModifyResult::SuccessAndSort : ObjectBlock::ModifyResult::Failed;
    };
    const Blocks boxes[2] = {blocksOf(m.queryAabb), blocksOf(newAabb)};
    auto single = [](const Blocks& r) { return r.x0 == r.x1 && r.y0 == r.y1; };
    if (single(boxes[0]) && single(boxes[1])) {
        // Each box in one block, as nearly every record is: the one or two
        // blocks in ascending id without the lists a larger box needs.
        uint64_t ids[2];
        size_t count = 0;
        for (const Blocks& r : boxes) {
            const uint64_t id = idOf(r.x0, r.y0);
            if (id != WorldSetting::InvalidBlockId && (count == 0 || ids[0] != id)) ids[count++] = id;
        }
        if (count == 2 && ids[1] < ids[0]) std::swap(ids[0], ids[1]);
        BlockData* blocks[2];
        return applyTo(ids, count, blocks);
    }
    // The blocks either box shares cells with, each once, in ascending id.
    boost::container::small_vector<uint64_t, 8> ordered;
    for (const Blocks& r : boxes)
        for (int32_t x = r.x0; x <= r.x1; ++x)
            for (int32_t y = r.y0; y <= r.y1; ++y) {
                const uint64_t id = idOf(x, y);
                if (id != WorldSetting::InvalidBlockId && std::find(ordered.begin(), ordered.end(), id) == ordered.end())
                    ordered.push_back(id);
            }
    if (ordered.size() > 1) std::sort(ordered.begin(), ordered.end());
    boost::container::small_vector<BlockData*, 8> blocks(ordered.size());
    return applyTo(ordered.data(), ordered.size(), blocks.data());
}

}  // namespace home
