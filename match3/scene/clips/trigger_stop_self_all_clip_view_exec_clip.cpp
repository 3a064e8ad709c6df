/*
 * Stops the work recorded under an item's hash, either at once through the static methods or at a
 * clip's start time through Run. The item's record holds lists of ids, not pointers, so each id is
 * looked up again before it is stopped and one that is no longer found is skipped. StopAll goes
 * through clip actions first, then effect views, then runner actions.
 */
#include "match3/scene/clips/trigger_stop_self_all_clip_view_exec_clip.h"

#include <memory>
#include <vector>

#include "match3/core/game_action.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/clip_exec_util.h"
#include "match3/view/anim_runner.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

namespace {
// The ids are walked by index: a stopped action's callback may record more.
template <class Pred>
void stopRecorded(const ItemAniCacheData& record, Pred pred) {
    ViewClipActionManager& m = ViewClipActionManager::Instance();
    // Held here: a callback that clears the records leaves the list alive.
    const std::shared_ptr<std::vector<int32_t>> list = record.viewClipActionCache;
    const std::vector<int32_t>& ids = *list;
    // The size is read again on each pass, so actions recorded by a callback during the walk are
    // visited too.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ViewClipAction* a = m.Find(ids[i]); a != nullptr && pred(*a)) m.StopAction(a);
}
}  // namespace

void TriggerStopSelfAllClipViewExecClip::Run(View* view, const ActionClipTableCache& clip,
                                             const ViewDatabases& userData) {
    const int32_t hash = userData.itemHashCode;
    // Not recorded, because StopAll walks the item's recorded actions and would otherwise come
    // upon the very action that is running it. The hash is captured by value, so the work does not
    // depend on userData later.
    clips::Schedule(view, clip, userData, clips::Bind::View, clips::Record::No, [hash] { StopAll(hash); });
}

ItemAniCacheData TriggerStopSelfAllClipViewExecClip::StopAction(int32_t itemHashCode) {
    ItemAniCacheData record = ViewExecClipSystem::Instance().GetItemAniCacheData(itemHashCode);
    stopRecorded(record, [](const ViewClipAction&) { return true; });
    return record;
}

void TriggerStopSelfAllClipViewExecClip::StopActionWhereType(const ViewDatabases& userData, ViewClipActionType type) {
    const ItemAniCacheData* record = ViewExecClipSystem::Instance().FindItemAniCacheData(userData.itemHashCode);
    if (record == nullptr || record->viewClipActionCache->empty()) return;
    stopRecorded(*record, [type](const ViewClipAction& a) { return a.viewClipActionType == type; });
}

void TriggerStopSelfAllClipViewExecClip::StopAll(int32_t itemHashCode) {
    // The returned record shares ownership of its lists, which keeps them alive through the loops
    // below.
    ItemAniCacheData record = StopAction(itemHashCode);
    const std::vector<int32_t>& effects = *record.effectCache;
    for (std::size_t i = 0; i < effects.size(); ++i)
        if (View* effect = NewViewManager::FindEffectView(effects[i])) NewViewManager::RemoveEffectView(effect);
    GameViewLogic* v = GameViewLogic::Instance;
    // Without a runner there are no runner actions to stop; the clip actions and effects have been
    // dealt with by then.
    if (v == nullptr || v->animRunner == nullptr) return;
    const std::vector<int32_t>& runs = *record.animRunnerCache;
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (GameAction* a = v->animRunner->findAction(runs[i])) v->animRunner->StopAction(a);
}

}  // namespace Core
