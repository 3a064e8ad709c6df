#pragma once
// The object records of one sub-block in one flat array (swap-back removal)
// with a map from instance id to position. Every change raises the
// persistent version by one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "data/native/native_containers.h"
#include "home/remote/i_owned_build_data_manager.h"

#include "home/world_data/math_types.h"
#include "home/world_data/object_block_type.h"
#include "home/world_data/ref_pool_manager.h"
#include "home/world_data/utility.h"

namespace home {

// What a sub-block is filled from: player data or a configured block.
class IPersistentBlockData {
public:
    virtual ~IPersistentBlockData() = default;
    virtual int32_t ObjectLength() = 0;
    virtual uint32_t Version() = 0;
    virtual std::optional<ObjectData> GetObjectData(int32_t index) = 0;
};

class RemoteSystemOwnedBuildManager;

class MemoryBlockObject final : public IRefPoolReset {
public:
    MemoryBlockObject() { Reset(); }
    ~MemoryBlockObject() override { _objectDataMapping.Dispose(); }
    MemoryBlockObject(const MemoryBlockObject&) = delete;
    MemoryBlockObject& operator=(const MemoryBlockObject&) = delete;

    void Init(int32_t worldId, uint64_t blockId, int4 blockAabb, ObjectBlockType type,
              RemoteSystemOwnedBuildManager* ownedBuildManager);
    void Clear();
    // A build sub-block of a server-backed world whose room's owned
    // buildings are known is corrected against them; others are set up as stored.
    void Setup(IPersistentBlockData& data);
    void DefaultSetup(IPersistentBlockData& data);
    void RemoteCorrectSetup(IPersistentBlockData& data);

    // The instance id, or 0 (logged) for a box outside the block or an id
    // already held.
    uint64_t Add(const ObjectData& data) { return Add(Utility::GetInstanceCRC64ID(data), data); }
    uint64_t Add(uint64_t instanceId, const ObjectData& data);
    uint64_t Remove(uint64_t instanceId);
    uint64_t Remove(const ObjectData& data) { return Remove(Utility::GetInstanceCRC64ID(data)); }

    std::optional<int4> ModifyPosition(uint64_t instanceId, int2 position);
    std::optional<int4> ModifyAABBAndObjectId(uint64_t instanceId, uint64_t objectId, int4 aabb);
    bool ModifyObjectData(uint64_t instanceId, uint64_t objectId);

    std::optional<InstanceObjData> GetInstanceObjData(uint64_t instanceId) const;
    std::span<const InstanceObjData> GetObjectDatas() const { return _insObjDatas; }
    std::vector<InstanceObjData> ToArray() const { return _insObjDatas; }
    int32_t InstanceObjectCount() const { return static_cast<int32_t>(_insObjDatas.size()); }
    uint32_t Version() const { return _version; }
    // Counts a change of the sub-block's extend data.
    void AddVersion() { ++_version; }
    bool Contains(uint64_t instanceId) const { return _objectDataMapping.ContainsKey(instanceId); }

    void Reset() override;
    void Destroy() override {}
    void OnRecycle() override;

private:
    // Kept out of the add itself, which runs for every record.
    [[gnu::cold, gnu::noinline]] void LogRefusedAdd(uint64_t instanceId, const ObjectData& data, bool duplicate) const;
    InstanceObjData* Find(uint64_t instanceId);

    NativeUtility::NativeHashMap<uint64_t, int32_t> _objectDataMapping;
    std::vector<InstanceObjData> _insObjDatas;
    int4 _blockAABB;
    uint64_t _blockId = 0;
    int32_t _worldId = 0;
    ObjectBlockType _objectBlockType = ObjectBlockType::Terrain;
    uint32_t _version = 0;
    RemoteSystemOwnedBuildManager* _remoteSystemOwnedBuildManager = nullptr;
};

// Inline: every record that moves an object runs them.
inline uint64_t MemoryBlockObject::Add(uint64_t instanceId, const ObjectData& data) {
    if (!Utility::IntersectAABB(_blockAABB, data.aabb)) {
        LogRefusedAdd(instanceId, data, false);
        return 0;
    }
    if (!_objectDataMapping.TryAdd(instanceId, static_cast<int32_t>(_insObjDatas.size()))) {
        LogRefusedAdd(instanceId, data, true);
        return 0;
    }
    _insObjDatas.push_back({data, instanceId, _objectBlockType});
    ++_version;
    return instanceId;
}

inline uint64_t MemoryBlockObject::Remove(uint64_t instanceId) {
    int32_t at = 0;
    if (!_objectDataMapping.TryRemove(instanceId, at)) return 0;
    const auto r = static_cast<size_t>(at);
    const size_t last = _insObjDatas.size() - 1;
    const uint64_t moved = _insObjDatas[last].instanceId;
    _insObjDatas[r] = _insObjDatas[last];
    _insObjDatas.pop_back();
    if (r != last) _objectDataMapping.Set(moved, static_cast<int32_t>(r));
    ++_version;
    return instanceId;
}

}  // namespace home
