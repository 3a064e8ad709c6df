/*
 * Keeps the placed objects of one sub-block in a dense list, with a native hash map from instance
 * id to list index for direct lookup. A successful add, removal or edit raises the version, while
 * a refused one leaves list and version unchanged. Reset creates the map and OnRecycle disposes
 * it, so a recycled object goes through Reset before it takes objects again.
 */
#include "home/world/memory_block_object.h"

#include <string>

#include "engine/log_console.h"

namespace home {

namespace {

std::string Box(int4 b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.z) + ", " +
           std::to_string(b.w) + ")";
}

}  // namespace

void MemoryBlockObject::Reset() {
    // The native map is released by hand before a new one takes its place.
    _objectDataMapping.Dispose();
    _objectDataMapping = NativeUtility::NativeHashMap<uint64_t, int32_t>(4, engine::Allocator::Persistent);
    _insObjDatas = {};
    _insObjDatas.reserve(4);
    _version = 0;
}

void MemoryBlockObject::OnRecycle() {
    _objectDataMapping.Dispose();
    _insObjDatas = {};
    _version = 0;
    _remoteSystemOwnedBuildManager = nullptr;
}

void MemoryBlockObject::Init(int32_t worldId, uint64_t blockId, int4 blockAabb, ObjectBlockType type,
                             IOwnedBuildDataManager* ownedBuildManager) {
    _worldId = worldId;
    _blockId = blockId;
    _blockAABB = blockAabb;
    _objectBlockType = type;
    _remoteSystemOwnedBuildManager = ownedBuildManager;
}

void MemoryBlockObject::Clear() {
    _objectDataMapping.Clear();
    _insObjDatas.clear();
    _version = 0;
}

void MemoryBlockObject::Setup(IPersistentBlockData& data) {
    // The owned-building correction of server-backed build sub-blocks joins
    // with the server-backed world; every sub-block takes the default here.
    DefaultSetup(data);
}

void MemoryBlockObject::DefaultSetup(IPersistentBlockData& data) {
    const int32_t n = data.ObjectLength();
    for (int32_t i = 0; i < n; ++i)
        if (auto o = data.GetObjectData(i)) Add(*o);
    // Set after the loop, since each successful Add raises the counter; the sub-block ends up with
    // the version of the stored data.
    _version = data.Version();
}

// Returns the instance id, or 0 when the box does not meet the block's box or the id is already
// present, so 0 itself cannot serve as an id.
uint64_t MemoryBlockObject::Add(uint64_t instanceId, const ObjectData& data) {
    auto head = [&] {
        return "MemoryBlockObject " + std::to_string(_blockId) + ":" + Box(_blockAABB) + " Add ObjectData " +
               std::to_string(data.objectId) + "\xEF\xBC\x9A" + Box(data.aabb);
    };
    if (!Utility::IntersectAABB(_blockAABB, data.aabb)) {
        engine::LogConsole::Write(engine::LogType::Error, head() + " Invalid! Because it is not included");
        return 0;
    }
    if (_objectDataMapping.ContainsKey(instanceId)) {
        engine::LogConsole::Write(engine::LogType::Error, head() + " " + std::to_string(instanceId) + " Instance duplication");
        return 0;
    }
    // The size is read before push_back, so it is the index the new entry will get.
    _objectDataMapping.TryAdd(instanceId, static_cast<int32_t>(_insObjDatas.size()));
    _insObjDatas.push_back({data, instanceId, _objectBlockType});
    ++_version;
    return instanceId;
}

uint64_t MemoryBlockObject::Remove(uint64_t instanceId) {
    int32_t at = 0;
    if (!_objectDataMapping.TryGetValue(instanceId, at)) return 0;
    const auto r = static_cast<size_t>(at);
    const size_t last = _insObjDatas.size() - 1;
    const uint64_t moved = _insObjDatas[last].instanceId;
    _insObjDatas[r] = _insObjDatas[last];
    _insObjDatas.pop_back();
    _objectDataMapping.Remove(instanceId);
    // The last entry fills the gap: with ids 7, 8, 9, removing 7 puts 9 at index 0 and its mapping
    // must follow. When the removed entry was the last, Set would bring its id back.
    if (r != last) _objectDataMapping.Set(moved, static_cast<int32_t>(r));
    ++_version;
    return instanceId;
}

// The pointer goes into the list, so it holds only until the next Add, Remove or Clear.
InstanceObjData* MemoryBlockObject::Find(uint64_t instanceId) {
    int32_t at = 0;
    return _objectDataMapping.TryGetValue(instanceId, at) ? &_insObjDatas[static_cast<size_t>(at)] : nullptr;
}

std::optional<int4> MemoryBlockObject::ModifyPosition(uint64_t instanceId, int2 p) {
    InstanceObjData* r = Find(instanceId);
    if (r == nullptr) return std::nullopt;
    const int4 old = r->data.aabb;
    // Keeps width and height: box (2, 3, 5, 7) moved to (10, 10) becomes (10, 10, 13, 14).
    r->data.aabb = {p.x, p.y, p.x + (old.z - old.x), p.y + (old.w - old.y)};
    ++_version;
    return r->data.aabb;
}

std::optional<int4> MemoryBlockObject::ModifyAABBAndObjectId(uint64_t instanceId, uint64_t objectId, int4 aabb) {
    InstanceObjData* r = Find(instanceId);
    if (r == nullptr) return std::nullopt;
    r->data.objectId = objectId;
    r->data.aabb = aabb;
    ++_version;
    return aabb;
}

bool MemoryBlockObject::ModifyObjectData(uint64_t instanceId, uint64_t objectId) {
    InstanceObjData* r = Find(instanceId);
    if (r == nullptr) return false;
    r->data.objectId = objectId;
    ++_version;
    return true;
}

std::optional<InstanceObjData> MemoryBlockObject::GetInstanceObjData(uint64_t instanceId) const {
    int32_t at = 0;
    if (!_objectDataMapping.TryGetValue(instanceId, at)) return std::nullopt;
    return _insObjDatas[static_cast<size_t>(at)];
}

}  // namespace home
