#pragma once
// One home world's data: its setting, its areas and the blocks kept in
// memory around the view centre. When the centre leaves the cache box, a
// pass picks the wanted blocks (the load window), re-activates or creates
// them, and recycles unwanted ones outside the unload box. The plain world
// shows the area files alone; the server-backed world fills the edit and
// save hooks. Main thread only.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "home/world_data/area_data_manager.h"
#include "home/world_data/block_data.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/streaming_data_operator.h"
#include "home/world_data/world_setting.h"

namespace home {

class TerrainForbiddenZoneLinkManager;
class RemoteSystemOwnedBuildManager;
class FuncDataAdapterManager;

class FmBuildRestrictionAttributesManager;
class ObjectSizeInfoManager;

class WorldData {
public:
    WorldData();
    virtual ~WorldData();
    WorldData(const WorldData&) = delete;
    WorldData& operator=(const WorldData&) = delete;

    virtual const char* WorldBlockTag() const { return AreaDataManager::StaticBlockName; }
    virtual bool IsChangedBlock(uint64_t) const { return false; }
    virtual home::RemoteSystemOwnedBuildManager* RemoteSystemOwnedBuildManager() const { return nullptr; }
    // The feature adapters of a server-backed world; none here.
    virtual home::FuncDataAdapterManager* FuncDataAdapterManager() const { return nullptr; }
    virtual void OnSwitchRoomEnter(int32_t) {}
    virtual void OnSwitchRoomExit() {}
    // Whether an edit deleted the instance id since it was last asked (and
    // forgets it); only a world with edits keeps such ids.
    virtual bool SyncDeleteInstanceId(uint64_t) { return false; }
    virtual void LateUpdate() {}
    virtual void Dispose();

    // Starts the world; the rest of the start (the subclass's own part
    // included) runs from the main-thread queue and is dropped when the
    // world was disposed meanwhile.
    void Init(int32_t worldId, int64_t userId, int64_t friendUserId, const WorldSettingData& setting,
              std::optional<float2> beginPoint = std::nullopt);
    void SetCenterPoint(float2 logicPos, float orthographicSize);
    void SetStreamHalfSize(int32_t load, int32_t unload) {
        _customStreamLoadHalfSize = load;
        _customStreamUnloadHalfSize = unload;
    }
    void ResetWorldBlockInitReady();
    // Moves the centre to its target at once (a room entry re-aims the streaming).
    void UpdateCenterPoint();
    // The frame step.
    virtual void Update();

    BlockData* GetActivatedBlockData(uint64_t blockId) const { return _streamingDataOperator.GetActivated(blockId); }
    BlockData* GetCacheBlockData(uint64_t blockId) const;
    // Moves whenever a streamed sub-block's version or readiness may have
    // changed or a block joined or left the activated set: while it stands,
    // a version check over the blocks gives the same answer.
    uint64_t BlockStateStamp() const { return _blockChanges + _streamingDataOperator.ActivationVersion(); }
    void NoteBlockChange() { ++_blockChanges; }
    bool CheckBlockVersionInCache(int4 view, ObjectBlockType type,
                                  const std::unordered_map<uint64_t, int64_t>& versions) const;
    std::vector<InstanceObjData> FindViewInstanceObjects(int4 view, ObjectBlockType type,
                                                         std::unordered_map<uint64_t, int64_t>& versions,
                                                         std::vector<ObjectBlock*>* blocks = nullptr);
    bool IsBlockAllReadyInView(int4 view, ObjectBlockType type) const;
    // True when every active block overlapping the load box is ready.
    bool LoadAabbReady() const;

    // Applies one record to every block it touches: Failed, changing
    // nothing, when any of them is not in memory or not ready.
    ObjectBlock::ModifyResult ApplyModifyRecord(const ModifyData& m);

    // Blocks changed since the last save batch took them.
    void AddChangeBlockId(uint64_t blockId) { _changeBlockIds.insert(blockId); }
    const std::set<uint64_t>& ChangeBlockIds() const { return _changeBlockIds; }
    void ClearChangeBlockIds() { _changeBlockIds.clear(); }

    // The locked-zone link rules; none until the world is given one.
    TerrainForbiddenZoneLinkManager* ForbiddenZoneLinkManager() const { return _forbiddenZoneLinkManager; }
    void SetForbiddenZoneLinkManager(TerrainForbiddenZoneLinkManager* m) { _forbiddenZoneLinkManager = m; }

    int32_t WorldID() const { return _worldId; }
    const WorldSetting& Setting() const { return _setting; }
    home::AreaDataManager* AreaDataManager() const { return _areaDataManager.get(); }
    float2 CenterPoint() const { return _curCenterPoint; }
    int4 CacheAabb() const { return _cacheAABB; }
    int4 LoadAABB() const { return _loadAABB; }
    int4 UnloadAABB() const { return _unloadAABB; }
    const home::StreamingDataOperator<uint64_t, BlockData>& StreamingDataOperator() const { return _streamingDataOperator; }
    bool WorldBlockInitReady() const { return _worldBlockInitReady; }
    bool Inited() const { return _inited; }
    // The start ended in an error: the world will never stream.
    virtual bool InitFailed() const { return _initFailed; }
    bool DisplayExtendedRange() const { return _displayExtendedRange; }
    void DisplayExtendedRange(bool v) { _displayExtendedRange = v; }
    ObjectSizeInfoManager* SizeInfoManager() const { return _sizeInfoManager; }
    void SetSizeInfoManager(ObjectSizeInfoManager* m) { _sizeInfoManager = m; }
    // The placement attributes (foundations, the edit pad's surface and road
    // rules); none until the world is given them.
    FmBuildRestrictionAttributesManager* BuildRestrictionAttributesManager() const { return _restrictionManager; }
    void SetBuildRestrictionAttributesManager(FmBuildRestrictionAttributesManager* m) { _restrictionManager = m; }

    // Counts since construction, for the tool and the tests.
    int64_t CreatedBlocks() const { return _createdBlocks; }
    int64_t RecycledBlocks() const { return _recycledBlocks; }
    int64_t Passes() const { return _passes; }

protected:
    // The subclass's part of the start; the plain world has none.
    virtual void InitInternal(int64_t, int64_t) {}

private:
    struct Wanted {
        std::vector<LogicArea> areas;
        std::vector<uint32_t> areaIds;
        // The block window the lists were made for; none until made.
        std::optional<int4> window;
        // The blocks' ids of areas, invalid ones left out.
        std::vector<uint64_t> blockIds;
    };
    bool FindWithinTheLocationRangeBlockIds(float2 centre, Wanted& out);
    void UpdateBlockData(const Wanted& wanted);
    // The full pass: every block unactivated, then the wanted ones activated or created.
    void ActivateBlocks(const std::vector<LogicArea>& wanted);
    BlockData* CreateBlock(uint64_t blockId, const LogicArea& area);
    void RecycleBlock(BlockData* block);
    // GetCacheBlockData through the last two blocks the records found, kept
    // while no block joins or leaves the streamed set.
    BlockData* RecordBlock(uint64_t blockId) {
        if (_recordBlocksGeneration == _streamingDataOperator.Generation())
            for (const FoundBlock& f : _recordBlocks)
                if (f.block != nullptr && f.id == blockId) return f.block;
        return FindRecordBlock(blockId, kNoBlockPos);
    }
    // The same for the block at block position (x, y), found by its position
    // without working out its id again; `id` is set (InvalidBlockId outside
    // the id range, with no block).
    BlockData* RecordBlockAt(int32_t x, int32_t y, uint64_t& id) {
        if (_recordBlocksGeneration == _streamingDataOperator.Generation())
            for (const FoundBlock& f : _recordBlocks)
                if (f.block != nullptr && f.at.x == x && f.at.y == y) {
                    id = f.id;
                    return f.block;
                }
        return FindRecordBlockAt(x, y, id);
    }
    BlockData* FindRecordBlockAt(int32_t x, int32_t y, uint64_t& id);
    BlockData* FindRecordBlock(uint64_t blockId, int2 at);

    int32_t _worldId = 0;
    WorldSetting _setting;
    TerrainForbiddenZoneLinkManager* _forbiddenZoneLinkManager = nullptr;
    std::set<uint64_t> _changeBlockIds;
    std::unique_ptr<home::AreaDataManager> _areaDataManager;
    float _orthographicSize = 0;
    float2 _curCenterPoint, _targetCenterPoint;
    bool _centerPointDirty = false;
    bool _forceUpdatePoint = false;
    int4 _cacheAABB, _loadAABB, _unloadAABB;
    int32_t _customStreamLoadHalfSize = -1, _customStreamUnloadHalfSize = -1;
    // Before the streamed set: its blocks report to it while they are recycled.
    uint64_t _blockChanges = 0;
    home::StreamingDataOperator<uint64_t, BlockData> _streamingDataOperator;
    bool _inited = false;
    bool _initFailed = false;
    bool _displayExtendedRange = false;
    bool _worldBlockInitReady = false;
    ObjectSizeInfoManager* _sizeInfoManager = nullptr;
    FmBuildRestrictionAttributesManager* _restrictionManager = nullptr;
    // Shared with the queued start, which checks it after each step.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Wanted _wanted;
    std::vector<BlockData*> _keptBlocks;  // room for a pass over the same blocks
    // A pass over the same blocks that found each ready with its area's
    // operator: the window, the block-state stamp and the areas' version after it.
    struct QuietPass {
        std::optional<int4> window;
        uint64_t blocks = 0, areas = 0;
    };
    std::optional<QuietPass> _quietPass;
    int64_t _createdBlocks = 0, _recycledBlocks = 0, _passes = 0;
    // No block lies at this position: an entry found by id alone is never found by position.
    static constexpr int2 kNoBlockPos{INT32_MIN, INT32_MIN};
    struct FoundBlock {
        uint64_t id = 0;
        BlockData* block = nullptr;
        int2 at = kNoBlockPos;
    };
    std::array<FoundBlock, 2> _recordBlocks{};
    // The setting's block and area sizes as a record divides by them, set by Init.
    struct RecordGrid {
        // A block rectangle, clamped to the world; empty (x1 < x0) for an
        // empty box or one outside the world.
        struct Blocks {
            int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
            bool Single() const { return x0 == x1 && y0 == y1; }
        };
        bool ok = false, cellsShift = false, perShift = false;
        int cellsBits = 0, perBits = 0;
        int32_t blockCells = 0, per = 0, lastX = -1, lastY = -1;
        int2 range;
        void Init(const WorldSetting& setting);
        // Floor division: a cell left of or above the world falls in a negative block.
        int32_t BlockOf(int32_t cell) const {
            if (cellsShift) return cell >> cellsBits;
            return cell >= 0 ? cell / blockCells : -((-cell + blockCells - 1) / blockCells);
        }
        [[gnu::always_inline]] Blocks BlocksOf(const int4& box) const {
            Blocks r;
            if (box.z <= box.x || box.w <= box.y || !(box.x < range.x && 0 < box.z && box.y < range.y && 0 < box.w))
                return r;
            r.x0 = std::max(0, BlockOf(box.x));
            r.x1 = std::min(lastX, BlockOf(box.z - 1));
            r.y0 = std::max(0, BlockOf(box.y));
            r.y1 = std::min(lastY, BlockOf(box.w - 1));
            return r;
        }
        uint64_t BlockIdAt(int32_t x, int32_t y) const {
            const LogicArea area = perShift ? LogicArea{{x >> perBits, y >> perBits}, {x & (per - 1), y & (per - 1)}}
                                            : LogicArea{{x / per, y / per}, {x % per, y % per}};
            return WorldSetting::LogicAreaToBlockId(area);
        }
    };
    RecordGrid _recordGrid;
    uint64_t _recordBlocksGeneration = 0;
    size_t _recordBlockNext = 0;
};

}  // namespace home
