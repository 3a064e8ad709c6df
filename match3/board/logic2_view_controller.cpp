#include "match3/board/logic2_view_controller.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "match3/board/game_logic.h"
#include "match3/board/logic_view_exec_clip_system.h"
#include "match3/board/reused_records.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/message_share_data.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/producer.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/config/view_data_config.h"
#include "match3/core/view_databases.h"
#include "match3/items/item.h"

namespace Core {

namespace {

// The clip kinds the logic side runs: the effect trigger and the logic clips.
// Set at load, since IsLogicExecClip reads no state: no guard at each change.
const uint64_t kLogicSideKinds = [] {
    uint64_t m = ActionGroupTableCache::KindBit(static_cast<int32_t>(ActionClipEnum::TriggerEffectClip));
    for (int32_t k = 0; k < 63; ++k)
        if (LogicViewExecClipSystem::IsLogicExecClip(static_cast<ActionClipEnum>(k)))
            m |= ActionGroupTableCache::KindBit(k);
    return m;
}();

// The clips of a group with a logic-side clip, in track order; true when one
// of them has no logic-side handler.
[[gnu::noinline]] bool runLogicClips(Item* item, const ActionGroupTableCache& group, const std::vector<int32_t>& data,
                                     ViewDatabases& viewData) {
    bool needsView = false;
    for (const ActionClipTableCache* clip : group.AllClips()) {
        // ExecClip and the view test, with the kind read once.
        const int32_t kind = clip->ActionClipEnum();
        if (kind == static_cast<int32_t>(ActionClipEnum::TriggerEffectClip)) {
            Logic2ViewController::TriggerEffect(item, *clip, data, viewData);
            needsView = true;
        } else if (LogicViewExecClipSystem::IsLogicExecClip(static_cast<ActionClipEnum>(kind))) {
            LogicViewExecClipSystem::ExecLogic(item, *clip, &viewData);
        } else {
            needsView = true;
        }
    }
    return needsView;
}

// Runs every clip of the group in track order; true when one of them has no
// logic-side handler, so that the view must replay the group.
inline bool runGroup(Item* item, const ActionGroupTableCache& group, const std::vector<int32_t>& data,
                     ViewDatabases& viewData) {
    // Most groups hold view clips only: nothing to run here, and any clip at
    // all is one for the view. Inline, so that a data change pays no call.
    if ((group.ClipKinds() & kLogicSideKinds) == 0) return group.ClipsCount() > 0;
    return runLogicClips(item, group, data, viewData);
}

// The logic clips of a data change, over a vector of the values: a clip may
// change another item's data meanwhile, so each nested call has its own
// vector; they keep their length, so filling one is a copy.
[[gnu::noinline]] bool runLogicGroup(Item* item, const ActionGroupTableCache& group,
                                     const std::array<int32_t, 8>& values, ViewDatabases& viewData) {
    static thread_local std::vector<std::unique_ptr<std::vector<int32_t>>> datas;
    static thread_local size_t depth = 0;
    if (depth == datas.size()) datas.push_back(std::make_unique<std::vector<int32_t>>(values.size()));
    std::vector<int32_t>& data = *datas[depth];
    struct Nested {
        ~Nested() { --depth; }
    } nested;
    ++depth;
    std::memcpy(data.data(), values.data(), sizeof(values));
    return runLogicClips(item, group, data, viewData);
}

}  // namespace

void Logic2ViewController::OnItemBaseDataChange(Item* item, const std::array<int32_t, 8>& values,
                                                ViewDatabases& viewData) {
    GameLogic* logic = GameLogic::Instance;
    if (item == nullptr || logic == nullptr) return;
    // The lookup reads the values in place; the clips see them as the item
    // gave them.
    const ActionGroupTableCache* group = nullptr;
    if (!ViewDataConfig::TryGetViewTracks(item->itemType, 0, values.data(), values.size(), group) || group == nullptr)
        return;
    if ((group->ClipKinds() & kLogicSideKinds) == 0) {
        // View clips only: nothing runs here, and any clip at all is one for the view.
        if (group->ClipsCount() == 0) return;
    } else if (!runLogicGroup(item, *group, values, viewData)) {
        return;
    }
    // Outside a frame the message would be dropped and its record never released.
    Producer* const producer = logic->producer();
    if (producer == nullptr || !producer->IsFrameOpen()) return;
    // Records the view has let go of are filled again, their view data copied
    // over the old one's storage.
    static ReusedRecords<OnItemBaseDataExecClipShareData, 512> records;
    std::shared_ptr<OnItemBaseDataExecClipShareData> record =
        records.take(!GameLogic::isThreadLogic.load(std::memory_order_acquire));
    if (record->userData != nullptr) {
        *record->userData = viewData;
    } else {
        record->userData = viewData.Clone();
    }
    record->actionGroupTable = group;
    OnItemBaseDataExecClipStruct m;
    m.hashCode = item->GetHashCode();
    // Straight to the producer checked above: the logic's wrappers would
    // only check it again.
    m.shareDataInstanceId = producer->AddShareData(std::move(record));
    producer->AddMessage(m);
}

void Logic2ViewController::ExecClip(Item* item, const ActionClipTableCache& clip, const std::vector<int32_t>& data,
                                    ViewDatabases& viewData) {
    if (clip.ActionClipEnum() == static_cast<int32_t>(ActionClipEnum::TriggerEffectClip)) {
        TriggerEffect(item, clip, data, viewData);
        return;
    }
    LogicViewExecClipSystem::ExecLogic(item, clip, &viewData);
}

void Logic2ViewController::TriggerEffect(Item* item, const ActionClipTableCache& clip,
                                         const std::vector<int32_t>& data, ViewDatabases& viewData) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    int32_t effectId = 0;
    try {
        if (clip.NodesLength() < 1) throw std::invalid_argument("no node");
        effectId = ParseClipInt(clip.Nodes(0));
    } catch (const std::exception& e) {
        Match3LogBridge::LogError("trigger-effect clip of item type " + std::to_string(ToInt(item->itemType)) +
                                  " names no effect id: " + e.what());
        return;
    }
    // The caller's vector is reused; the effect sees the values of this change.
    ViewDatabases* store = &viewData;
    auto run = [item, store, effectId, copy = data]() mutable {
        const ActionGroupTableCache* group = nullptr;
        std::vector<int32_t> keys = copy;
        if (!ViewDataConfig::TryGetEffectViewTracks(effectId, 0, keys, group) || group == nullptr) return;
        // Nothing of an effect group goes to the view.
        (void)runGroup(item, *group, copy, *store);
    };
    // Tied to the item, so that the effect dies with it.
    logic->logicRunner.delay(clip.StartTime(), std::move(run), item);
}

}  // namespace Core
