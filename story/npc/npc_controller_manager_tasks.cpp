// Placing a task's characters, the world switch's placement, the
// protagonist's start position, forced stays, owners and slot snapshots.

#include <algorithm>
#include <span>

#include "engine/log_console.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/world/npc_anim_group.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/task_areas/task_area_adjacency.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

namespace {

// Fixed places of the first tasks of worlds 1 and 3.
struct NpcFixedPlace {
    int32_t taskId;
    int32_t npcId;
    engine::Vector2 position;
    // Heading in degrees. It goes into the same Rotate field that a skipped placement fills from
    // eulerAngles().y.
    float heading;
};
// Used for the protagonist once world 1's first task is completed and the user level is exactly 2.
constexpr engine::Vector2 kNpcTasksW1DoneLevel2Pos{-10.52f, -6.0f};
constexpr float kNpcTasksW1DoneLevel2Heading = 180.0f;
// Used for the protagonist while world 1's first task is not completed.
constexpr engine::Vector2 kNpcTasksW1OpenPos{-14.99f, -9.64f};
constexpr float kNpcTasksW1OpenHeading = 45.0f;
constexpr NpcFixedPlace kNpcTasksW3Places[] = {
    {NpcControllerManager::kFirstTaskOfWorld3, 5, {-31.0f, -36.7f}, 294.0f},
    {NpcControllerManager::kFirstTaskOfWorld3, 2, {-31.9f, -35.9f}, 162.0f},
    {NpcControllerManager::kFirstTaskOfWorld3, 1, {-32.7f, -36.0f}, 114.3f},
};
// The protagonist's camera start while world 3's first task is open.
constexpr engine::Vector2 kNpcTasksW3OpenMerinPos{-31.8f, -35.8f};

// What the task asks of one slot, gathered before anything is changed. State 0 means the task does
// not place the slot's character. Flag is the state plus one, and record is the record's index
// plus one, so a zeroed entry reads as "no row, no record".
struct NpcTaskSlot {
    int32_t id = 0, state = 0, keep = 0;
    int32_t flag = 0, record = 0;
};


}  // namespace

// Finds the task's placement records. The placement.records hook wins over the task table, and
// worldId matters to the hook alone. The result points into storage the caller does not own. On
// any failure it is null with count 0, so a loop over count needs no null test.
const storyworld::TaskNpcRecord* NpcControllerManager::NpcRecordsOf(int32_t worldId, int32_t taskId, size_t& count) const {
    count = 0;
    const storyworld::AreaTaskRecordManager* records = nullptr;
    if (placement.records) records = placement.records(worldId);
    else if (_setup.taskTable) records = _setup.taskTable->TaskRecordManager();
    int32_t index = -1;
    std::span<const storyworld::TaskNpcRecord> npcs;
    if (!records || !records->TryGetRecordIndex(taskId, index) || index < 0 || !records->TryGetNpcRecords(index, npcs))
        return nullptr;
    count = npcs.size();
    return npcs.data();
}

// Tells whether a task can be placed: its area needs no wait, the characters in its rows are
// downloaded, and it does not come before firstTask. Callers fall back to firstTask on false.
bool NpcControllerManager::AreaReady(int32_t taskId, std::pair<int32_t, int32_t> range, int32_t firstTask, bool log) {
    // Drops the last three digits: task 10101001 lies in area 10101.
    const int32_t areaId = taskId / 1000;
    const bool wait = placement.areaNeedsWait && placement.areaNeedsWait(areaId);
    if (log)
        Debug::Log("NpcControllerManager - SetupNpc4Task: worldId = " + std::to_string(placement.worldId ? placement.worldId() : 0) +
                   ", taskId = " + std::to_string(taskId) + ", areaId = " + std::to_string(areaId) +
                   ", needWaitDownloadDlc = " + (wait ? "True" : "False"));
    if (wait) return false;
    // The range is a first index and a count, so {5, 3} visits rows 5, 6 and 7. A caller without a
    // character table passes {-1, -1}, which ends the loop before the null table is touched.
    for (int32_t i = range.first; range.second >= 1 && i < range.first + range.second; ++i) {
        const auto* row = _setup.npcTable->GetNpcStateInTaskData4Index(i);
        if (!row || row->NpcID() == 0) continue;
        if (!_setup.npcTable->IsNpcDlcReady(row->NpcID())) {
            if (log)
                Debug::LogError("NpcControllerManager - NPC: " + std::to_string(row->NpcID()) +
                                " 还没有下载完成, 是否需要更新 [角色配置表]");
            return false;
        }
    }
    // For world 1 the first task is 100000 + 10001001 = 10101001, so any smaller id is turned down
    // even when its assets are ready.
    return taskId >= firstTask;
}

// Places the asked task, or the current world's first task when AreaReady turns it down. On a
// disposed manager or without a character table nothing is queued and complete is not called.
void NpcControllerManager::SetupNpc4Task(int32_t taskId, bool skipped, std::function<void()> complete, bool) {
    if (isDisposed || !_setup.npcTable) return;
    const int32_t first = FirstTaskOf(placement.worldId ? placement.worldId() : 0);
    const auto range = _setup.npcTable->GetNpcStateInTaskRange(taskId);
    if (AreaReady(taskId, range, first, true)) SetupNpc4TaskInternal(range, taskId, skipped, std::move(complete));
    else SetupNpc4TaskInternal(_setup.npcTable->GetNpcStateInTaskRange(first), first, skipped, std::move(complete));
}

// Works in three passes: rows and records are folded into one entry per slot, each entry becomes a
// request or a change in place, and cached cut-scene places then override the requests. The
// loading itself is left to the queued batch.
void NpcControllerManager::SetupNpc4TaskInternal(std::pair<int32_t, int32_t> range, int32_t taskId, bool skipped,
                                                 std::function<void()> complete) {
    if (isDisposed || !_setup.npcTable) return;
    storyworld::TableBatchNpcData& table = *_setup.npcTable;
    const int32_t worldId = placement.worldId ? placement.worldId() : 0;
    std::vector<NpcTaskSlot> slots(_npcSlots.size());
    // The map gives the slot index of a loaded character directly. Other ids go through SlotOf,
    // which logs and returns -1 for an id the table does not hold.
    auto slotOf = [&](int32_t id) {
        if (auto it = _npcId2InfoMap.find(id); it != _npcId2InfoMap.end()) return it->second;
        return SlotOf(id, ("task " + std::to_string(taskId)).c_str());
    };
    for (int32_t i = range.first; range.second >= 1 && i < range.first + range.second; ++i) {
        const auto* row = table.GetNpcStateInTaskData4Index(i);
        if (!row) continue;
        if (row->NpcID() == 0) {
            Debug::LogError("NpcControllerManager - NPC ID不能为 0, Task ID = " + std::to_string(taskId) +
                            ", 请检查[人物角色位置状态]配置表, TaskNpcState_W" + std::to_string(worldId));
            continue;
        }
        const int32_t slot = slotOf(row->NpcID());
        if (slot < 0) continue;
        // A later row for the same character overwrites the earlier one, so the last row wins.
        NpcTaskSlot& s = slots[static_cast<size_t>(slot)];
        s.id = row->NpcID();
        s.state = row->NpcState();
        s.keep = row->NeedKeepState();
        s.flag = row->NpcState() + 1;
    }
    size_t recordCount = 0;
    const storyworld::TaskNpcRecord* records = NpcRecordsOf(worldId, taskId, recordCount);
    for (size_t j = 0; j < recordCount; ++j) {
        const int32_t slot = slotOf(records[j].NpcId);
        // Stored one higher so that 0 can mean "no record": index 0 is kept as 1 and read back as
        // records[1 - 1]. A record without a row leaves the state at 0, and the slot is then
        // passed over.
        if (slot >= 0) slots[static_cast<size_t>(slot)].record = static_cast<int32_t>(j) + 1;
    }

    RequestList batch;
    // Set when the placement begins with the protagonist loaded, or when it places it.
    bool protagonistPresent = ExistNpc(1);
    for (int32_t slot = 0; slot < SlotCount(); ++slot) {
        const NpcTaskSlot& s = slots[static_cast<size_t>(slot)];
        // Does nothing for a slot the task uses, since it acts on state 0 alone. It runs before
        // info is read because it may drop the slot's character.
        RemoveNotInTask(s.state, slot, skipped);
        if (s.state == 0) continue;
        NpcInfo* info = _npcSlots[static_cast<size_t>(slot)].get();
        // A slot held by a different id counts as not loaded, so the request below also asks for
        // the animation group.
        if (info && s.id != info->NpcController->NPCID()) info = nullptr;
        // Keep 1, keep 2 and state 3 spare a loaded character this reset. Keep 1 still gets a
        // request further down, while keep 2 has just its state number updated.
        if (s.keep != 1 && s.keep != 2 && s.state != 3 && info) {
            story::NpcController& npc = *info->NpcController;
            if (taskId != kFirstTaskOfWorld1) {
                npc.ForceStop();
                npc.ResetNpcState();
                npc.quickDestroyBalloon();
                if (npc.npcHandObject) npc.npcHandObject->ClearHandObjectHandle();
            }
            if (!(placement.inForcedBlackMaskGuide && placement.inForcedBlackMaskGuide()) && npc.materialModifier) {
                npc.materialModifier->Stop();
                npc.materialModifier->Set(1.0f, 1, nullptr);
            }
        }
        NpcRequestInfo r;
        r.NpcId = s.id;
        r.NpcState = s.state;
        // Set from the start, so a character without a record asks for {0, 0} while its Rotate
        // stays empty.
        r.Position = engine::Vector2{0, 0};
        if (s.flag != 0)
            if (const auto* state = table.GetNpcState(s.state, s.id)) {
                r.AnimationId = state->Animation();
                r.HandObjId = state->HandObjectID();
                if (state->HandObjAnimName()) r.HandObjAnimName = state->HandObjAnimName()->str();
            }
        if (s.record != 0) {
            const storyworld::TaskNpcRecord& rec = records[s.record - 1];
            // After a skipped cut-scene a loaded character stays where it stands, whatever the
            // record says. One that is not loaded gets the common start position and no rotation.
            if (skipped) {
                if (info) {
                    const engine::Vector3 p = info->transform->position();
                    r.Position = engine::Vector2{p.x, p.y};
                    r.Rotate = info->transform->eulerAngles().y;
                } else {
                    r.Position = kSkippedStartPos;
                }
            } else {
                r.Position = engine::Vector2{rec.X, rec.Y};
                r.Rotate = rec.Rotate;
                if (taskId == kFirstTaskOfWorld1 && s.id == 1) {
                    // Not completed gives the open place, completed at level 2 gives the other
                    // fixed place, and completed at level 3, for example, keeps the record's own
                    // coordinates. An unset hook counts as not completed.
                    const bool done = placement.isTaskCompleted && placement.isTaskCompleted(kFirstTaskOfWorld1);
                    if (!done) {
                        r.Position = kNpcTasksW1OpenPos;
                        r.Rotate = kNpcTasksW1OpenHeading;
                    } else if (placement.userLevel && placement.userLevel() == 2) {
                        r.Position = kNpcTasksW1DoneLevel2Pos;
                        r.Rotate = kNpcTasksW1DoneLevel2Heading;
                    }
                }
                // These places replace the record's whether or not the task is completed:
                // character 5 in task 10301001 goes to {-31, -36.7} with heading 294.
                for (const NpcFixedPlace& f : kNpcTasksW3Places)
                    if (f.taskId == taskId && f.npcId == s.id) {
                        r.Position = f.position;
                        r.Rotate = f.heading;
                    }
            }
            // Dirt and water come from the record even for a skipped placement, unlike the
            // position.
            r.IsDirty = rec.IsDirty;
            if (rec.IsInWater) {
                r.IsWater = true;
                r.WaterHeight = rec.WaterHeight;
                r.WaterRotAgle = rec.WaterRotAgle;
            }
        }
        if (s.id == 1) protagonistPresent = true;
        if (info) {
            if (s.keep == 2) info->NpcState = s.state;
            else batch.push_back(r);
        } else {
            // Only a character still to be created names its base animation group; requests for
            // loaded ones leave GroupId at -1.
            storyworld::NpcAnimGroup* anim = table.GetNpcAnimationTable(s.id);
            r.GroupId = anim ? anim->BaseAnimGroupId() : -1;
            // Holds the place chosen from the task, taken before a cached cut-scene position can
            // replace it in the request.
            if (s.id == 1) _merinPos = *r.Position;
            batch.push_back(r);
        }
    }
    // The protagonist is requested even when the task has no row for it. Position stays unset here
    // unless the cache below supplies one.
    if (!protagonistPresent) {
        NpcRequestInfo r;
        r.NpcId = 1;
        storyworld::NpcAnimGroup* anim = table.GetNpcAnimationTable(1);
        r.GroupId = anim ? anim->BaseAnimGroupId() : -1;
        r.Rotate = 0.0f;
        r.NpcState = 1;
        batch.push_back(r);
    }
    // Cached cut-scene places beat everything chosen above, and position and rotation are looked
    // up separately. Reading an entry removes it, so it serves one placement. Characters left out
    // of the batch by keep 2 leave their entries in the cache.
    for (NpcRequestInfo& r : batch) {
        engine::Vector2 p;
        if (TryGetCacheTimelineNpcPosition(r.NpcId, p)) r.Position = p;
        float rot = 0;
        if (TryGetCacheTimelineNpcRotation(r.NpcId, rot)) r.Rotate = rot;
    }
    // The batch is handed over even when it is empty, so that complete goes along with it.
    QueueRequests(std::move(batch), std::move(complete));
}

// Clears a character the task does not use. Out of view it is dropped; in view, or after a skip,
// it stays loaded but is stopped, reset and set to fade value 0. Characters under a forced stay or
// owned by something other than a task are left alone.
void NpcControllerManager::RemoveNotInTask(int32_t state, int32_t slot, bool skipped) {
    NpcInfo* info = _npcSlots[static_cast<size_t>(slot)].get();
    if (!info || state != 0 || !info->NpcController) return;
    const int32_t id = info->NpcController->NPCID();
    if (IsNpcForceStay(id) || info->NpcOwner() != NpcOwnerType::Task) return;
    const engine::Vector3 p = info->NpcController->position();
    if (!skipped && !IsInCameraViewRange(p.x, p.y, p.z, kViewRadius, kViewHeight)) {
        DropNpc(id);
        // Leaves straight after the drop, so that nothing below works on a character whose slot
        // was given up.
        return;
    }
    story::NpcController& npc = *info->NpcController;
    info->NpcState = 0;
    npc.quickDestroyBalloon();
    if (npc.npcHandObject) npc.npcHandObject->ClearHandObjectHandle();
    npc.ForceStop();
    npc.ResetNpcState();
    npc.SetFadeShaderEffect(0, story::NpcController::NPCFadeType::Appear);
}

// Chooses the task a world switch places and caches it with its row range. It starts from the last
// completed task, or failing that from the area order, lets a target area in another group
// override that, and ends at the first task if the choice is not ready.
void NpcControllerManager::CalTask(int32_t worldId) {
    _cacheTaskId = placement.lastCompletedTask ? placement.lastCompletedTask() : -1;
    int32_t area = placement.taskWorldAreaId ? placement.taskWorldAreaId() : 0;
    storyworld::TaskAreaAdjacency* adjacency = _setup.taskTable ? _setup.taskTable->AreaAdjacency() : nullptr;
    if (_cacheTaskId < 0) {
        const int32_t index = adjacency ? adjacency->GetTaskAreaSortIndex(area) : 0;
        const auto order = adjacency ? adjacency->GetAreaAdjacencySort() : std::span<const int32_t>{};
        // An index of 3 reads order[2]. Index 0, an index above the order's size, or a missing
        // adjacency gives the world's first task.
        if (index - 1 < 0 || index - 1 >= static_cast<int32_t>(order.size())) {
            _cacheTaskId = FirstTaskOf(worldId);
        } else {
            // Replaces area as well, so the target test below compares with the area actually
            // chosen.
            area = order[static_cast<size_t>(index - 1)];
            _cacheTaskId = adjacency->GetTaskEndId(area);
        }
    }
    const int32_t target = placement.targetTaskWorldAreaId ? placement.targetTaskWorldAreaId() : -1;
    // Areas are compared without their last two digits: 10101 and 10102 both give 101 and change
    // nothing, while 10301 gives 103 and takes over, even from a last completed task. Without the
    // hook the target is -1, meaning none.
    if (target >= 0 && target / 100 != area / 100 && adjacency) _cacheTaskId = adjacency->GetTaskEndId(target);
    const int32_t first = FirstTaskOf(placement.worldId ? placement.worldId() : worldId);
    // Kept in step with _cacheTaskId, because SwitchWorld passes the two on as a pair.
    _cacheNpcIndexRange = _setup.npcTable ? _setup.npcTable->GetNpcStateInTaskRange(_cacheTaskId) : std::pair{-1, -1};
    if (!AreaReady(_cacheTaskId, _cacheNpcIndexRange, first, false)) {
        _cacheTaskId = first;
        _cacheNpcIndexRange = _setup.npcTable ? _setup.npcTable->GetNpcStateInTaskRange(first) : std::pair{-1, -1};
    }
}

// worldId counts only while no task is cached; after that the cached task and range are reused.
// Goes straight to the internal placement, since CalTask has already settled readiness.
void NpcControllerManager::SwitchWorld(int32_t worldId, std::function<void()> complete) {
    if (_cacheTaskId < 0) CalTask(worldId);
    SetupNpc4TaskInternal(_cacheNpcIndexRange, _cacheTaskId, false, std::move(complete));
}

// Gives the protagonist's start place with z at 0, computing the cached task first if there is
// none. Without a record table the answer is the origin; with a table but no record for character
// 1 it is kSkippedStartPos.
engine::Vector3 NpcControllerManager::GetWorldMerinNpcPos(int32_t worldId, int32_t taskId) {
    if (_cacheTaskId < 0) CalTask(worldId);
    Debug::Log("GetWorldMerinNpcPos:_cacheTaskId:" + std::to_string(_cacheTaskId));
    // Makes the same choice as NpcRecordsOf, whose null result cannot tell a missing table from a
    // task without records.
    const bool hasTable = placement.records ? placement.records(worldId) != nullptr
                                            : (_setup.taskTable && _setup.taskTable->TaskRecordManager());
    if (!hasTable) return {0, 0, 0};
    size_t count = 0;
    // Task id 0 stands for the cached task.
    const storyworld::TaskNpcRecord* records = NpcRecordsOf(worldId, taskId == 0 ? _cacheTaskId : taskId, count);
    for (size_t j = 0; j < count; ++j) {
        if (records[j].NpcId != 1) continue;
        const bool done = placement.isTaskCompleted && placement.isTaskCompleted(_cacheTaskId);
        if (_cacheTaskId == kFirstTaskOfWorld3 && !done) return {kNpcTasksW3OpenMerinPos.x, kNpcTasksW3OpenMerinPos.y, 0};
        if (_cacheTaskId == kFirstTaskOfWorld1 && !done) return {kNpcTasksW1OpenPos.x, kNpcTasksW1OpenPos.y, 0};
        if (_cacheTaskId == kFirstTaskOfWorld1 && placement.userLevel && placement.userLevel() == 2)
            return {kNpcTasksW1DoneLevel2Pos.x, kNpcTasksW1DoneLevel2Pos.y, 0};
        return {records[j].X, records[j].Y, 0};
    }
    return {kSkippedStartPos.x, kSkippedStartPos.y, 0};
}

engine::Vector3 NpcControllerManager::GetCurrentTaskPos(int32_t worldId) {
    // An unset hook, 0 or a negative id all end up as 0, which selects the cached task.
    const int32_t last = placement.lastCompletedTask ? placement.lastCompletedTask() : 0;
    return GetWorldMerinNpcPos(worldId, last > 0 ? last : 0);
}

// Hands out a cached position once: a hit removes the entry, and a miss leaves out untouched.
bool NpcControllerManager::TryGetCacheTimelineNpcPosition(int32_t npcId, engine::Vector2& out) {
    auto it = cacheTimelineNpcPosition.find(npcId);
    if (it == cacheTimelineNpcPosition.end()) return false;
    out = it->second;
    cacheTimelineNpcPosition.erase(it);
    return true;
}

bool NpcControllerManager::TryGetCacheTimelineNpcRotation(int32_t npcId, float& out) {
    auto it = cacheTimelineNpcRotation.find(npcId);
    if (it == cacheTimelineNpcRotation.end()) return false;
    out = it->second;
    cacheTimelineNpcRotation.erase(it);
    return true;
}

// Stays are counted, so each one needs its own release: after two stays, one release still holds
// the character. Releasing an id without a stay does nothing, which keeps counts from going
// negative.
void NpcControllerManager::ForceNpcStay(int32_t npcId, bool stay) {
    auto it = _forceStayMap.find(npcId);
    if (stay) {
        if (it == _forceStayMap.end()) _forceStayMap[npcId] = 1;
        else it.value() += 1;
    } else if (it != _forceStayMap.end()) {
        // value() is needed because the ordered map's iterator exposes the mapped value as const.
        // The entry must go at zero, since IsNpcForceStay tests presence and not the count.
        if (--it.value() <= 0) _forceStayMap.erase(it);
    }
}

// An id that is not loaded is ignored. Forced stays are not consulted here, unlike in
// RemoveNotInTask.
void NpcControllerManager::RemoveNpc(int32_t npcId, bool force) {
    NpcInfo* info = GetNpcInfo(npcId);
    if (info && (force || info->NpcOwner() == NpcOwnerType::Task)) DropNpc(npcId);
}

// One entry per slot, null for an empty one, so indices match the slots. The pointers stay owned
// by the manager.
std::vector<NpcInfo*> NpcControllerManager::GetCurrentNpcSlots() const {
    std::vector<NpcInfo*> out;
    for (const auto& info : _npcSlots) out.push_back(info.get());
    return out;
}

// Tests the earlier pointers for null without following them, so it does not matter if those
// characters were dropped since.
void NpcControllerManager::SetBackNpcSlots(const std::vector<NpcInfo*>& earlier) {
    std::vector<bool> taken;
    for (const NpcInfo* info : earlier) taken.push_back(info != nullptr);
    SetBackNpcState(taken);
}

std::vector<bool> NpcControllerManager::GetCurrentNpcState() const {
    std::vector<bool> out;
    for (const auto& info : _npcSlots) out.push_back(info != nullptr);
    return out;
}

// Removes characters from slots that were empty in the snapshot, but does not bring back those
// gone since. With {true, false} and both slots filled now, slot 1 is cleared if a task owns its
// character. Slots beyond the shorter list are left alone.
void NpcControllerManager::SetBackNpcState(const std::vector<bool>& earlier) {
    for (size_t i = 0; i < _npcSlots.size() && i < earlier.size(); ++i)
        if (!earlier[i] && _npcSlots[i] && _npcSlots[i]->NpcController) RemoveNpc(_npcSlots[i]->NpcController->NPCID(), false);
}

}  // namespace story
