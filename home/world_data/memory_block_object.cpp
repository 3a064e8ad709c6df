/*
 * Fills a sub-block's record store and edits its records in place. Setup either takes the stored
 * objects as they are or reconciles them with the buildings the room is known to own; both ways go
 * through Add, which refuses boxes outside the block and ids already held. Init has to come first,
 * since Add tests against the block's box and stamps its type on each record. Edits look a record
 * up by instance id and raise the version only when it is found.
 */
#include "home/world_data/memory_block_object.h"

#include <algorithm>
#include <string>

#include "engine/log_console.h"
#include "home/world_data/remote_system_owned_build_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

// Allocates the map anew, which makes the object usable again after OnRecycle. The constructor
// runs it too, so the first Dispose meets a map that was never allocated.
void MemoryBlockObject::Reset() {
    _objectDataMapping.Dispose();
    _objectDataMapping = NativeUtility::NativeHashMap<uint64_t, int32_t>(4, engine::Allocator::Persistent);
    _insObjDatas = {};
    _insObjDatas.reserve(4);
    _version = 0;
}

// Leaves the map disposed, so Reset must run before records are added again. The manager pointer
// is dropped so that a pooled object does not hold on to a former world's manager.
void MemoryBlockObject::OnRecycle() {
    _objectDataMapping.Dispose();
    _insObjDatas = {};
    _version = 0;
    _remoteSystemOwnedBuildManager = nullptr;
}

void MemoryBlockObject::Init(int32_t worldId, uint64_t blockId, int4 blockAabb, ObjectBlockType type,
                             RemoteSystemOwnedBuildManager* ownedBuildManager) {
    _worldId = worldId;
    _blockId = blockId;
    _blockAABB = blockAabb;
    _objectBlockType = type;
    _remoteSystemOwnedBuildManager = ownedBuildManager;
}

// Unlike OnRecycle, keeps the map and everything Init set, so the block can be filled again
// straight away.
void MemoryBlockObject::Clear() {
    _objectDataMapping.Clear();
    _insObjDatas.clear();
    _version = 0;
}

// Neither path clears first: records already held stay, and an incoming object with the same id is
// refused.
void MemoryBlockObject::Setup(IPersistentBlockData& data) {
    // Without the room's details the correction would drop every owned
    // building, and the next save would make that stick.
    if (_objectBlockType == ObjectBlockType::Build && _remoteSystemOwnedBuildManager != nullptr &&
        _remoteSystemOwnedBuildManager->RoomMapLoaded())
        RemoteCorrectSetup(data);
    else
        DefaultSetup(data);
}

namespace {
// Config ids the correction never keeps nor adds.
bool CorrectionSkips(uint32_t configId) {
    // Signed 64-bit arithmetic lets smaller ids go negative: 1399001009 gives -1 and is not
    // skipped. The range 1399001010 to 1399006500 is, both ends included.
    const int64_t d = static_cast<int64_t>(configId) - 1399001010;
    return d >= 0 && d <= 5490;
}
}  // namespace

// The owned details decide and the stored objects only propose: a match by box is kept or
// replaced, a stored object without a match is dropped, and details left over are added. The
// manager must be set, which Setup checks before coming here.
void MemoryBlockObject::RemoteCorrectSetup(IPersistentBlockData& data) {
    RemoteSystemOwnedBuildManager& owned = *_remoteSystemOwnedBuildManager;
    int32_t kept = 0, replaced = 0, added = 0, dropped = 0;
    const int32_t n = data.ObjectLength();
    if (const std::vector<uint32_t>* ids = owned.GetBlockDataInsIds(_blockId)) {
        // The block's owned details, in the order they entered it; taken as
        // the stored objects find them.
        std::vector<std::pair<uint32_t, BuildObjectDetailStruct>> working;
        // An id without a detail is left out, so a stored object standing for it finds no match
        // below and is dropped.
        for (uint32_t id : *ids) {
            BuildObjectDetailStruct d;
            if (owned.GetBuildDetail(id, d)) working.emplace_back(id, d);
        }
        for (int32_t i = 0; i < n; ++i) {
            auto o = data.GetObjectData(i);
            if (!o) continue;
            if (CorrectionSkips(Utility::UnpackObjectIdToConfigObjectId(o->objectId))) {
                ++dropped;
                continue;
            }
            // Blacklisted objects skip the ownership match and are kept as stored.
            if (owned.CheckObjectInBlacklist(*o)) {
                if (Add(*o) != 0) ++kept;
                continue;
            }
            // The lookup goes by box, and key 0 never counts as a match.
            const uint32_t key = owned.GetDataInsId(o->aabb);
            auto it = std::find_if(working.begin(), working.end(), [&](const auto& w) { return key != 0 && w.first == key; });
            if (it == working.end()) {
                // No owned building of this room stands there.
                if (ZBDebug::EnableLog.load())
                    ZBDebug::Log("RemoteCorrectSetup " + std::to_string(_blockId) + " drops " + o->ToString());
                ++dropped;
                continue;
            }
            ObjectData take = *o;
            if (!RemoteSystemOwnedBuildManager::CheckObjectDataKeyAttributes(take, it->second)) {
                take = RemoteSystemOwnedBuildManager::CloneDataFromDetail(it->second);
                ++replaced;
            } else {
                ++kept;
            }
            Add(take);
            // Each detail serves one stored object, so a second one on the same box is dropped.
            // What remains is owned but not stored: with 5, 7 and 9 owned and 5 and 9 matched, the
            // loop below adds 7.
            working.erase(it);
        }
        for (const auto& [id, d] : working) {
            if (CorrectionSkips(d.objectConfigId)) continue;
            if (Add(RemoteSystemOwnedBuildManager::CloneDataFromDetail(d)) != 0) ++added;
        }
    } else {
        // The block has no list of owned buildings, so only blacklisted objects survive.
        for (int32_t i = 0; i < n; ++i) {
            auto o = data.GetObjectData(i);
            if (!o) continue;
            if (owned.CheckObjectInBlacklist(*o) && Add(*o) != 0)
                ++kept;
            else
                ++dropped;
        }
    }
    // Each Add raised the version, so it is overwritten last: three records added to data of
    // version 12 leave 12, not 3.
    _version = data.Version();
    owned.ReportCorrection(_blockId, kept, replaced, added, dropped);
}

void MemoryBlockObject::DefaultSetup(IPersistentBlockData& data) {
    const int32_t n = data.ObjectLength();
    for (int32_t i = 0; i < n; ++i)
        if (auto o = data.GetObjectData(i)) Add(*o);
    _version = data.Version();
}

void MemoryBlockObject::LogRefusedAdd(uint64_t instanceId, const ObjectData& data, bool duplicate) const {
    std::string line = "MemoryBlockObject " + std::to_string(_blockId) + ":" + ToString(_blockAABB) + " Add ObjectData " +
                       std::to_string(data.objectId) + "\xEF\xBC\x9A" + ToString(data.aabb);
    line += duplicate ? " " + std::to_string(instanceId) + " Instance duplication" : " Invalid! Because it is not included";
    engine::LogConsole::Write(engine::LogType::Error, line);
}

// The pointer is good only until the next Add or Remove: one may reallocate the array, the other
// moves the last record into the gap.
InstanceObjData* MemoryBlockObject::Find(uint64_t instanceId) {
    int32_t at = 0;
    return _objectDataMapping.TryGetValue(instanceId, at) ? &_insObjDatas[static_cast<size_t>(at)] : nullptr;
}

// Moves the min corner and keeps the size: {10, 10, 12, 13} moved to (20, 5) becomes {20, 5, 22,
// 8}. The instance id does not change, so the record is still found under the old one.
std::optional<int4> MemoryBlockObject::ModifyPosition(uint64_t instanceId, int2 p) {
    InstanceObjData* r = Find(instanceId);
    if (r == nullptr) return std::nullopt;
    const int4 old = r->data.aabb;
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

// Hands out a copy, which stays valid when records are later added or removed.
std::optional<InstanceObjData> MemoryBlockObject::GetInstanceObjData(uint64_t instanceId) const {
    int32_t at = 0;
    if (!_objectDataMapping.TryGetValue(instanceId, at)) return std::nullopt;
    return _insObjDatas[static_cast<size_t>(at)];
}

}  // namespace home
