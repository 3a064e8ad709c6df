/*
 * Declares the store behind one sub-block, which keeps each object twice: as a record in the
 * memory block object and as a box in the spatial index. Add and Remove change the record store
 * first and touch the index only when the store accepted the edit, so the two stay in step, and
 * then raise the version. An IBlockDataOperator supplies the contents. Instances are pooled, so
 * construction and Reset run the same InitClass.
 */
#pragma once
// One typed sub-block of a block: its object records, their spatial index
// and the object-id overrides of function objects. Edits are refused while
// the sub-block waits for its data. The concrete kinds each come from and
// go back to their own pool.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "home/world_data/block_sap.h"
#include "home/world_data/memory_block_object.h"

namespace home {

class WorldData;
class AreaDataOperator;
class ObjectBlock;

// Fills a sub-block from one data source.
class IBlockDataOperator {
public:
    virtual ~IBlockDataOperator() = default;
    virtual uint32_t Version() = 0;
    // The operator is passed in again as `op`: the area operator calls op->OnBlockDataReady(*sub,
    // *op).
    virtual void OnBlockDataReady(ObjectBlock& block, IBlockDataOperator& op) = 0;
    virtual void SetupBlockData(ObjectBlock& block) = 0;
};

class ObjectBlock : public IRefPoolReset {
public:
    // Not a truth value: Success is 0 and Failed is 2, so callers must compare against the names.
    // Both 0 and 1 mean that the edit went through.
    enum class ModifyResult : int32_t { Success = 0, SuccessAndSort = 1, Failed = 2 };

    ~ObjectBlock() override;
    virtual ObjectBlockType Type() const = 0;

    virtual void Init(uint64_t blockId, int4 blockAabb, WorldData* worldData, AreaDataOperator* areaDataOperator);
    virtual void Clear();
    virtual void SetupBlock(IPersistentBlockData& data);
    void OnBlockDataReady(IBlockDataOperator& op);

    // The id is computed from the data by the same function that Remove(const ObjectData&) uses,
    // so an object added here can be removed from equal data without keeping its id.
    bool Add(const ObjectData& data) { return Add(Utility::GetInstanceCRC64ID(data), data); }
    bool Add(uint64_t instanceId, const ObjectData& data);
    bool Remove(uint64_t instanceId);
    bool Remove(const ObjectData& data) { return Remove(Utility::GetInstanceCRC64ID(data)); }
    ModifyResult ModifyPosition(uint64_t instanceId, int2 position);
    ModifyResult ModifyAABBAndObjectId(uint64_t instanceId, uint64_t objectId, int4 aabb);
    ModifyResult ModifyFlip(uint64_t instanceId, uint64_t objectId, uint64_t funcInstanceId, ObjectFlipDirection flip,
                            int4 newAabb);
    ModifyResult ModifyPosAndFlip(uint64_t instanceId, uint64_t objectId, uint64_t funcInstanceId,
                                  ObjectFlipDirection flip, int4 newAabb);
    ModifyResult ModifyObjectData(uint64_t instanceId, uint64_t objectId);

    // Reads the record store without looking at _blockReady, unlike Add and Remove;
    // _memoryBlockObject must be set.
    bool ContainsInstanceObj(uint64_t instanceId) const { return _memoryBlockObject->Contains(instanceId); }
    std::optional<InstanceObjData> GetInstanceObjData(uint64_t instanceId) const;
    // Appended to `out`; nothing while the sub-block is not ready.
    void QueryArea(int4 query, std::vector<InstanceObjData>& out);
    // Asks for a box one cell wide and high: cell (3, 5) becomes {3, 5, 4, 6}.
    void QueryPoint(int2 cell, std::vector<InstanceObjData>& out) {
        QueryArea({cell.x, cell.y, cell.x + 1, cell.y + 1}, out);
    }
    std::vector<InstanceObjData> QueryArea(int4 query) {
        std::vector<InstanceObjData> out;
        QueryArea(query, out);
        return out;
    }
    // Sorts the spatial index only; records and version stay as they are.
    void RefreshData() {
        if (_blockReady) _blockSap->Sort();
    }

    bool Valid() const { return _blockValid; }
    int4 BlockAabb() const { return _blockAABB; }
    uint64_t BlockId() const { return _blockId; }
    home::WorldData* WorldData() const { return _worldData; }
    bool BlockReady() const { return _blockReady; }
    int32_t InstanceObjectCount() const { return _memoryBlockObject->InstanceObjectCount(); }
    // The sub-block's own version, which the remote area operator compares with the server
    // handle's latest one to decide on a refill. PersistentVersion is a separate number, read from
    // the record store.
    uint32_t Version() const { return _version; }
    uint32_t PersistentVersion() const { return _memoryBlockObject->Version(); }
    // The return type is qualified because this method's name hides the class name inside
    // ObjectBlock.
    const home::MemoryBlockObject& MemoryBlockObject() const { return *_memoryBlockObject; }
    home::MemoryBlockObject& MemoryBlockObject() { return *_memoryBlockObject; }
    void AddVersion();

    // The pool calls this only for an idle instance that is taken again. A newly made one skips
    // it, which is why the constructor runs InitClass too.
    void Reset() override { InitClass(); }
    // The pool deletes the instance right after this call, so cleanup for good belongs in the
    // destructor.
    void Destroy() override {}
    void OnRecycle() override;

protected:
    ObjectBlock() { InitClass(); }
    void InitClass();
    // Tells the world that this sub-block's version or readiness changed.
    void Changed();
    ModifyResult FlipTo(uint64_t instanceId, uint64_t objectId, uint64_t funcInstanceId, ObjectFlipDirection flip,
                        int4 newAabb);

    std::unordered_map<uint64_t, uint64_t>* _funcObjectIds = nullptr;
    home::MemoryBlockObject* _memoryBlockObject = nullptr;
    BlockSAP* _blockSap = nullptr;
    int4 _blockAABB;
    home::WorldData* _worldData = nullptr;
    AreaDataOperator* _areaDataOperator = nullptr;
    bool _blockValid = false;
    bool _blockReady = false;
    uint64_t _blockId = 0;
    uint32_t _version = 0;
};

// Inline: every record that moves an object runs them.
inline bool ObjectBlock::Add(uint64_t instanceId, const ObjectData& data) {
    if (!_blockReady) return false;
    // A result of 0 means the store did not take the record. Leaving here keeps the index free of
    // a box without a record and the version unchanged.
    if (_memoryBlockObject->Add(instanceId, data) == 0) return false;
    _blockSap->Add({instanceId, data.aabb});
    AddVersion();
    return true;
}

inline bool ObjectBlock::Remove(uint64_t instanceId) {
    if (!_blockReady) return false;
    // An id the store does not remove ends here, so removing the same object twice raises the
    // version once.
    if (_memoryBlockObject->Remove(instanceId) == 0) return false;
    _blockSap->Remove(instanceId);
    AddVersion();
    return true;
}

}  // namespace home
