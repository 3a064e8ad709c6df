/*
 * Keeps one sub-block's objects in three parts that must agree: the records, an index of their
 * boxes for area queries, and a table of object ids that override those of records with a function
 * instance. InitClass obtains the parts, Init ties them to a block and world, and OnBlockDataReady
 * fills them and opens the block to queries and edits. An edit changes the record first, then the
 * box index if the box may have changed, then raises the version and notifies the world. OnRecycle
 * gives the parts up again.
 */
#include "home/world_data/object_block.h"

#include "home/world_data/world_data.h"

namespace home {

using FuncObjectIds = std::unordered_map<uint64_t, uint64_t>;

// After OnRecycle the three pointers are null and nothing happens here; otherwise the parts are
// freed directly instead of going back to their pools.
ObjectBlock::~ObjectBlock() {
    delete _funcObjectIds;
    delete _memoryBlockObject;
    delete _blockSap;
}

// Parts already held are kept, so a repeated call is harmless. It must run before Init, which uses
// the box index and the record store without testing them.
void ObjectBlock::InitClass() {
    RefPoolManager& pools = IsoRefPoolManager::Pool();
    // A pool that is clearing hands out nothing: the sub-block then owns fresh objects.
    if (_funcObjectIds == nullptr) _funcObjectIds = pools.Get<FuncObjectIds>();
    if (_funcObjectIds == nullptr) _funcObjectIds = new FuncObjectIds();
    if (_memoryBlockObject == nullptr) _memoryBlockObject = pools.Get<home::MemoryBlockObject>();
    if (_memoryBlockObject == nullptr) _memoryBlockObject = new home::MemoryBlockObject();
    if (_blockSap == nullptr) _blockSap = pools.Get<BlockSAP>();
    if (_blockSap == nullptr) _blockSap = new BlockSAP();
}

void ObjectBlock::Changed() {
    if (_worldData != nullptr) _worldData->NoteBlockChange();
}

// This counter is separate from the record store's own: SetupBlock makes them equal, but an
// override in ModifyObjectData raises only this one.
void ObjectBlock::AddVersion() {
    ++_version;
    Changed();
}

void ObjectBlock::OnRecycle() {
    // Comes first because the world pointer is cleared below, after which the notice would reach
    // nobody.
    Changed();
    _blockValid = false;
    _blockReady = false;
    RefPool<FuncObjectIds>::Recycle(_funcObjectIds);
    RefPool<home::MemoryBlockObject>::Recycle(_memoryBlockObject);
    RefPool<BlockSAP>::Recycle(_blockSap);
    // Without a live pool the recycle keeps nothing; the objects are ours to free.
    if (RefPool<FuncObjectIds>::Instance() == nullptr) delete _funcObjectIds;
    if (RefPool<home::MemoryBlockObject>::Instance() == nullptr) delete _memoryBlockObject;
    if (RefPool<BlockSAP>::Instance() == nullptr) delete _blockSap;
    // The parts now belong to the pools or are freed; a pointer left behind would make the
    // destructor delete them again.
    _funcObjectIds = nullptr;
    _memoryBlockObject = nullptr;
    _blockSap = nullptr;
    _areaDataOperator = nullptr;
    _worldData = nullptr;
    _version = 0;
}

void ObjectBlock::Init(uint64_t blockId, int4 blockAabb, home::WorldData* worldData, AreaDataOperator* op) {
    _blockId = blockId;
    _blockAABB = blockAabb;
    _worldData = worldData;
    _areaDataOperator = op;
    _blockValid = true;
    _blockReady = false;
    Changed();
    _blockSap->Init(blockAabb);
    // Without a world there is no owned-build manager, so the record store takes its data as
    // stored.
    _memoryBlockObject->Init(worldData != nullptr ? worldData->WorldID() : 0, blockId, blockAabb, Type(),
                             worldData != nullptr ? worldData->RemoteSystemOwnedBuildManager() : nullptr);
}

void ObjectBlock::Clear() {
    _funcObjectIds->clear();
    _memoryBlockObject->Clear();
    _blockSap->Clear();
    _version = 0;
    Changed();
}

void ObjectBlock::SetupBlock(IPersistentBlockData& data) {
    _memoryBlockObject->Setup(data);
    // Reads the records back from the store instead of from data, since the setup may have
    // dropped, replaced or added objects.
    for (const InstanceObjData& r : _memoryBlockObject->GetObjectDatas()) _blockSap->Add({r.instanceId, r.data.aabb});
    _version = _memoryBlockObject->Version();
    Changed();
}

void ObjectBlock::OnBlockDataReady(IBlockDataOperator& op) {
    op.SetupBlockData(*this);
    // Set only once the data is in, so a query made during the setup returns nothing instead of a
    // partial list.
    _blockReady = true;
    Changed();
}

ObjectBlock::ModifyResult ObjectBlock::ModifyPosition(uint64_t instanceId, int2 position) {
    if (!_blockReady) return ModifyResult::Failed;
    const auto box = _memoryBlockObject->ModifyPosition(instanceId, position);
    if (!box) return ModifyResult::Failed;
    // The index holds the old box under this id, so the entry is taken out and added again with
    // the new one.
    _blockSap->Remove(instanceId);
    _blockSap->Add({instanceId, *box});
    AddVersion();
    return ModifyResult::SuccessAndSort;
}

ObjectBlock::ModifyResult ObjectBlock::ModifyAABBAndObjectId(uint64_t instanceId, uint64_t objectId, int4 aabb) {
    if (!_blockReady) return ModifyResult::Failed;
    const auto box = _memoryBlockObject->ModifyAABBAndObjectId(instanceId, objectId, aabb);
    if (!box) return ModifyResult::Failed;
    _blockSap->Remove(instanceId);
    _blockSap->Add({instanceId, *box});
    AddVersion();
    return ModifyResult::SuccessAndSort;
}

ObjectBlock::ModifyResult ObjectBlock::FlipTo(uint64_t instanceId, uint64_t objectId, uint64_t funcInstanceId,
                                              ObjectFlipDirection flip, int4 newAabb) {
    // Unpacks every part so that only the facing changes and the rest of the id is packed back as
    // it was.
    ObjectUnpackData unpacked = Utility::UnpackObjectId(objectId, ObjectUnpackMode::All);
    unpacked.flip = static_cast<uint8_t>(flip);
    const uint64_t newObjectId = Utility::PackObjectId(unpacked);
    // The new box decides first. If an object goes from {14, 0, 16, 3} to {20, 0, 22, 3}, block
    // {0, 0, 16, 16} removes it here, while block {16, 0, 32, 16} passes this test and adds it
    // below.
    if (!Utility::IntersectAABB(newAabb, _blockAABB))
        return Remove(instanceId) ? ModifyResult::SuccessAndSort : ModifyResult::Failed;
    if (ContainsInstanceObj(instanceId)) return ModifyAABBAndObjectId(instanceId, newObjectId, newAabb);
    // The object has moved into this block.
    return Add(instanceId, {funcInstanceId, newObjectId, newAabb}) ? ModifyResult::SuccessAndSort
                                                                   : ModifyResult::Failed;
}

ObjectBlock::ModifyResult ObjectBlock::ModifyFlip(uint64_t instanceId, uint64_t objectId, uint64_t funcInstanceId,
                                                  ObjectFlipDirection flip, int4 newAabb) {
    // Already facing that way: success without a new version. ModifyPosAndFlip has no such
    // shortcut, because the position may still differ.
    if (Utility::UnpackObjectId(objectId, ObjectUnpackMode::All).flip == static_cast<uint8_t>(flip))
        return ModifyResult::Success;
    return FlipTo(instanceId, objectId, funcInstanceId, flip, newAabb);
}

ObjectBlock::ModifyResult ObjectBlock::ModifyPosAndFlip(uint64_t instanceId, uint64_t objectId,
                                                        uint64_t funcInstanceId, ObjectFlipDirection flip,
                                                        int4 newAabb) {
    return FlipTo(instanceId, objectId, funcInstanceId, flip, newAabb);
}

ObjectBlock::ModifyResult ObjectBlock::ModifyObjectData(uint64_t instanceId, uint64_t objectId) {
    if (!_blockReady) return ModifyResult::Failed;
    const auto record = _memoryBlockObject->GetInstanceObjData(instanceId);
    if (!record) return ModifyResult::Failed;
    // The override is keyed by function instance, so it applies to each record in this block that
    // shares it, while the stored records keep their old object id. Reads must go through
    // GetInstanceObjData to see it.
    if (record->data.funcInstanceId != 0)
        (*_funcObjectIds)[record->data.funcInstanceId] = objectId;
    else if (!_memoryBlockObject->ModifyObjectData(instanceId, objectId))
        return ModifyResult::Failed;
    AddVersion();
    return ModifyResult::Success;
}

std::optional<InstanceObjData> ObjectBlock::GetInstanceObjData(uint64_t instanceId) const {
    auto record = _memoryBlockObject->GetInstanceObjData(instanceId);
    if (record && record->data.funcInstanceId != 0) {
        auto it = _funcObjectIds->find(record->data.funcInstanceId);
        // Changes the returned copy only, not the stored record.
        if (it != _funcObjectIds->end()) record->data.objectId = it->second;
    }
    return record;
}

void ObjectBlock::QueryArea(int4 query, std::vector<InstanceObjData>& out) {
    if (!_blockReady) return;
    // One scratch list per thread, reused across queries.
    thread_local std::vector<AABBObject> hits;
    // The list still holds the hits of this thread's previous query. The caller's out list, in
    // contrast, is only appended to.
    hits.clear();
    _blockSap->QueryAreaEx(query, hits);
    // A hit gives just the id; looking the record up brings in the object id override and skips
    // ids that have no record.
    for (const AABBObject& h : hits)
        if (auto r = GetInstanceObjData(h.instanceId)) out.push_back(*r);
}

}  // namespace home
