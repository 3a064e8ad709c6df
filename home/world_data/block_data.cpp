/*
 * Ties a block's terrain, wall and build sub-blocks to the area operator that fills them. Init or
 * SyncAreaDataOperator registers the block with the operator, and once the area file is ready
 * OnStreamReady asks that operator to process the block. Edit records then go to one sub-block at
 * a time, and those that count as a change set a bit per type, which RefreshBlockData consumes.
 * OnRecycle detaches the block and hands its sub-blocks back to their pools.
 */
#include "home/world_data/block_data.h"

#include "home/terrain/build_block.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/wall_block.h"

#include "home/world_data/area_data_manager.h"
#include "home/world_data/world_data.h"

namespace home {

namespace {

// The flags do not overlap, so they can be combined: a block with build and wall edits holds 1 +
// 256 = 257. An unknown type gives 0 and marks nothing.
int32_t FlagOf(ObjectBlockType type) {
    switch (type) {
        case ObjectBlockType::Terrain: return static_cast<int32_t>(BlockModifyState::Terrain);
        case ObjectBlockType::Wall: return static_cast<int32_t>(BlockModifyState::Wall);
        case ObjectBlockType::Build: return static_cast<int32_t>(BlockModifyState::Build);
    }
    return 0;
}

}  // namespace

// Sub-blocks still held are deleted here, not pooled. After OnRecycle the slots are null, so
// nothing is freed twice.
BlockData::~BlockData() {
    for (ObjectBlock*& b : _blocks) {
        delete b;
        b = nullptr;
    }
}

ObjectBlock* BlockData::CreateBlock(ObjectBlockType type) {
    switch (type) {
        case ObjectBlockType::Terrain: return TakeFromIsoPool<TerrainBlock>();
        case ObjectBlockType::Wall: return TakeFromIsoPool<WallBlock>();
        case ObjectBlockType::Build: return TakeFromIsoPool<BuildBlock>();
    }
    return nullptr;
}

void BlockData::RecycleBlock(ObjectBlock* block) {
    if (block == nullptr) return;
    // The pools are tried in turn until one accepts the sub-block; one that all three refuse is
    // deleted.
    if (!GiveBackToIsoPool<TerrainBlock>(block) && !GiveBackToIsoPool<WallBlock>(block) &&
        !GiveBackToIsoPool<BuildBlock>(block)) delete block;
}

// The world must not be null, since its setting gives the block's box. The operator may be null:
// the block then stays without data until SyncAreaDataOperator supplies one.
void BlockData::Init(uint64_t blockId, const LogicArea& area, home::WorldData* worldData, AreaDataOperator* op) {
    _blockId = blockId;
    _logicArea = area;
    _worldData = worldData;
    _blockAABB = worldData->Setting().LogicAreaToLogicBlockGridAABB(area);
    for (int32_t t = 0; t < blocksCount; ++t) {
        const auto type = static_cast<ObjectBlockType>(t);
        // Sub-blocks left from an earlier Init are used again and only initialised anew.
        if (_blocks[static_cast<size_t>(t)] == nullptr) _blocks[static_cast<size_t>(t)] = CreateBlock(type);
        _blocks[static_cast<size_t>(t)]->Init(blockId, _blockAABB, worldData, op);
    }
    _modifyState = 0;
    _valid = true;
    _areaDataOperator = op;
    // Registering comes last because an operator that is already Ready calls OnStreamReady inside
    // this call, which needs the sub-blocks, the operator pointer and the modify state in place.
    if (op != nullptr) op->RegisterListener(this);
}

bool BlockData::BlockReady() const {
    for (ObjectBlock* b : _blocks)
        if (b == nullptr || !b->BlockReady()) return false;
    return true;
}

void BlockData::SyncAreaDataOperator(AreaDataOperator* op) {
    // A ready block kept by the same operator: every step below would leave it as it is.
    if (op == _areaDataOperator && op != nullptr && BlockReady()) return;
    AreaDataOperator* old = _areaDataOperator;
    // Leaves the old operator's queue, so its later completion does not start a fill for this
    // block.
    if (old != nullptr && old != op) old->UnregisterListener(this);
    _areaDataOperator = op;
    if (op == nullptr || op->IsRemoteBlockDataProcessed(*this)) return;
    // A ready block keeps what it has, and any edits made since: an operator
    // of its area serves the same area file, so filling again would only
    // throw the edits away.
    if (BlockReady()) return;
    // Starts the fill at once if the operator is Ready. While it is loading, repeated syncs are
    // harmless, since a listener is queued only once.
    op->RegisterListener(this);
}

void BlockData::OnStreamReady() {
    if (_areaDataOperator != nullptr) _areaDataOperator->StartBlockDataProcess(*this);
}

bool BlockData::ApplyModifyData(const ModifyData& m, ObjectBlock* block) {
    // A sub-block still loading takes no edit: answering true would report a lost edit as applied.
    if (block == nullptr || !block->BlockReady()) return false;
    // Looked up only for the two flip modes, which need it to work out the turned box; null when
    // the block has no world.
    auto sizeInfo = [this] { return _worldData != nullptr ? _worldData->SizeInfoManager() : nullptr; };
    switch (m.mode) {
        case ModifyMode::Add:
            // Sharing only an edge is no overlap: a box from x = 16 to 18 is refused by a block
            // that ends at x = 16.
            if (m.objectId == 0 || !Utility::IntersectAABB(m.queryAabb, _blockAABB)) return false;
            if (!block->Add({m.funcInstanceId, m.objectId, m.queryAabb})) return false;
            break;
        case ModifyMode::Delete:
            if (m.instanceId == 0 || !Utility::IntersectAABB(m.queryAabb, _blockAABB)) return false;
            // The result does not depend on whether the object was here, so deleting an unknown id
            // still marks the block.
            block->Remove(m.instanceId);
            break;
        case ModifyMode::ModifyPosition: {
            if (m.instanceId == 0) return false;
            // The same record can be applied to every block the move touches, and each decides by
            // the target box. Moving a box from x = 12-14 to 20-22 removes it from the block
            // covering 0-16 and adds it to the one covering 16-32.
            const int4 target = m.CalMotifyPositionAABB();
            if (!Utility::IntersectAABB(target, _blockAABB)) {
                block->Remove(m.instanceId);  // the object has left this block
            } else if (block->ContainsInstanceObj(m.instanceId)) {
                if (block->ModifyPosition(m.instanceId, m.pos) != ObjectBlock::ModifyResult::SuccessAndSort) return false;
            } else {
                // The id is passed along, so the object keeps it after crossing the border.
                block->Add(m.instanceId, {m.funcInstanceId, m.objectId, target});  // entering this block
            }
            break;
        }
        case ModifyMode::ModifyData:
            // This mode never marks a block as edited.
            if (m.instanceId != 0 && Utility::IntersectAABB(m.queryAabb, _blockAABB))
                block->ModifyObjectData(m.instanceId, m.objectId);
            return false;
        case ModifyMode::ModifyFlit:
            if (m.instanceId == 0) return false;
            if (block->ModifyFlip(m.instanceId, m.objectId, m.funcInstanceId, m.flip, m.CalFlipAABB(sizeInfo())) !=
                ObjectBlock::ModifyResult::SuccessAndSort)
                return false;
            break;
        case ModifyMode::ModifyPosAndFlip:
            if (m.instanceId == 0) return false;
            if (block->ModifyPosAndFlip(m.instanceId, m.objectId, m.funcInstanceId, m.flip,
                                        m.CalPosAndFlipAABB(sizeInfo())) != ObjectBlock::ModifyResult::SuccessAndSort)
                return false;
            break;
        default: return false;
    }
    // Reached only by modes that left the switch with a break; refused records have returned
    // before this.
    _modifyState |= FlagOf(m.blockType);
    return true;
}

void BlockData::RefreshBlockData() {
    // Only the build sub-block is refreshed; terrain and wall bits are simply cleared below.
    if ((_modifyState & static_cast<int32_t>(BlockModifyState::Build)) != 0)
        if (ObjectBlock* b = GetBlock(ObjectBlockType::Build)) b->RefreshData();
    _modifyState = 0;
}

void BlockData::ResetBlockData() {
    if (_areaDataOperator != nullptr) _areaDataOperator->ResetRemoteData(*this);
}

// Detaches and empties the block but keeps its sub-blocks, which a later Init can reuse; OnRecycle
// gives them up.
void BlockData::Clear() {
    if (_areaDataOperator != nullptr) _areaDataOperator->UnregisterListener(this);
    _areaDataOperator = nullptr;
    _modifyState = 0;
    for (ObjectBlock* b : _blocks)
        if (b != nullptr) b->Clear();
}

bool BlockData::UnloadCondition(int4 unloadAabb) {
    // Both conditions must hold: a block the world lists as changed stays loaded however far away
    // it is.
    return !Utility::IntersectAABB(_blockAABB, unloadAabb) &&
           (_worldData == nullptr || !_worldData->IsChangedBlock(_blockId));
}

void BlockData::OnRecycle() {
    // A block recycled while its area still loads must not be told later.
    if (_areaDataOperator != nullptr) _areaDataOperator->UnregisterListener(this);
    for (ObjectBlock*& b : _blocks) {
        RecycleBlock(b);
        b = nullptr;
    }
    _areaDataOperator = nullptr;
    _worldData = nullptr;
    // An operator that is telling its listeners walks a list already taken out, which
    // unregistering does not shorten; this makes it skip the recycled block.
    _valid = false;
    _modifyState = 0;
}

}  // namespace home
