/*
 * Counts delays in fixed steps and runs the callbacks that come due, with pooled action objects
 * and a single manager. GetAction takes an instance from the pool, makes it hold a reference to
 * itself and enters it by slot, by id and, when asked, by view. The manager's Update advances the
 * slots' clocks; a due action queues itself for removal before its callback runs, and
 * clearRemoveActions later unlinks it and gives it back. Callbacks may add, stop or clear actions
 * at such moments, so slots removed during a pass stay as null holes, and code that runs after a
 * callback checks the action again.
 */
#include "match3/view/view_clip_action.h"

#include <algorithm>
#include <cmath>

#include "engine/log_console.h"
#include "match3/core/game_status.h"
#include "match3/core/hash_code_generator.h"
#include "runtime/core/exception.h"
#include "runtime/logging/zb_debug.h"

namespace Core {

// Allocated once and not deleted, so no destructor takes the pool away from code that still runs
// at exit.
MainThreadActionPool<ViewClipAction>& ViewClipAction::ObjectPool() {
    static auto* p = new MainThreadActionPool<ViewClipAction>();
    return *p;
}

ViewClipAction* ViewClipAction::GetAction(float delay, bool beStoppedNeedCallback, std::function<void()> callback) {
    if (!callback) return nullptr;
    // The limit is inclusive on both sides: 0.01 and -0.01 run at once, while -0.02 makes an
    // action that time never fires, as firing needs a delay above zero.
    if (std::fabs(delay) <= 0.01f) {
        callback();
        return nullptr;
    }
    ViewClipActionManager& m = ViewClipActionManager::Instance();
    std::shared_ptr<ViewClipAction> holder = ObjectPool().getItem();
    ViewClipAction* a = holder.get();
    // Kept through the action's return to the pool, for a second Destroy's report.
    if (ZBDebug::EnableLog.load(std::memory_order_relaxed))
        a->debugInfo = Global::CurrentStackTrace();
    else
        a->debugInfo.clear();
    // The action holds a shared_ptr to itself, which keeps it alive with no other owner until
    // Destroy takes it out.
    a->referenced = std::move(holder);
    a->callback = std::move(callback);
    a->ownTime_ = 0;
    a->isEnd = false;
    a->delayTime = delay;
    a->beStoppedNeedCallback = beStoppedNeedCallback;
    // A new id for each use of the instance lets a caller with an old pointer notice that it has
    // been handed out again.
    a->guid = ViewGUIDGenerator::GenGUID();
    m.viewClipActions_[a->guid] = a;
    m.AddAction(a);
    return a;
}

ViewClipAction* ViewClipAction::GetAction(float delay, std::function<void()> callback) {
    return GetAction(delay, false, std::move(callback));
}

ViewClipAction* ViewClipAction::GetAction(float delay, View* view, std::function<void()> callback) {
    if (view == nullptr) return nullptr;
    // May come back null, for an empty callback or a delay near zero; AddViewAndAction ignores
    // null, so nothing is bound.
    ViewClipAction* a = GetAction(delay, false, std::move(callback));
    ViewClipActionManager::Instance().AddViewAndAction(view, a);
    return a;
}

ViewClipAction* ViewClipAction::GetAction(float delay, View* view, bool beStoppedNeedCallback,
                                          std::function<void()> callback) {
    if (view == nullptr) {
        if (callback && beStoppedNeedCallback) callback();
        return nullptr;
    }
    ViewClipAction* a = GetAction(delay, beStoppedNeedCallback, std::move(callback));
    ViewClipActionManager::Instance().AddViewAndAction(view, a);
    return a;
}

float ViewClipAction::actionTime() const {
    // The clock is in the manager's slot while the action is listed; removeFromActions copies it
    // back here.
    if (slot_ < 0) return ownTime_;
    return ViewClipActionManager::Instance().actions_[static_cast<std::size_t>(slot_)].actionTime;
}

// Steps a single action. The manager's pass does the same sum directly on its slots and does not
// call this.
void ViewClipAction::Update(float deltaTime) {
    float t = 0;
    if (slot_ >= 0) {
        t = ViewClipActionManager::Instance().actions_[static_cast<std::size_t>(slot_)].actionTime += deltaTime;
    } else {
        t = ownTime_ += deltaTime;
    }
    if (isEnd) return;
    if (delayTime > 0 && t >= delayTime) fire();
}

void ViewClipAction::fire() {
    // Queued before the callback, so that a StopAction on this action from inside it sees queued_
    // and returns.
    ViewClipActionManager::Instance().AddRemoveAction(this);
    // Ended before the callback runs: a stop from inside it must not call it
    // again, and the callback may destroy and reuse this instance.
    isEnd = true;
    // Run from a local: stopping another action in the callback empties the removal queue, this
    // action included, and reuse would otherwise destroy the function while it runs.
    std::function<void()> cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
}

void ViewClipAction::Stop() {
    // Without the flag nothing changes here; StopAction and StopActionByView unlink and destroy
    // the action afterwards.
    if (!beStoppedNeedCallback || isEnd) return;
    beStoppedNeedCallback = false;
    isEnd = true;
    std::function<void()> cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
}

void ViewClipAction::Destroy() {
    if (referenced == nullptr) {
        if (ZBDebug::EnableLog.load(std::memory_order_relaxed)) {
            engine::LogConsole::Write(engine::LogType::Error, "referenced is Null\n" + debugInfo);
            engine::LogConsole::Write(engine::LogType::Error, Global::CurrentStackTrace());
        }
        return;
    }
    // The local handle keeps the instance alive through recycle, while the null member marks it as
    // destroyed. The manager detaches the slot before it calls this.
    std::shared_ptr<ViewClipAction> self = std::move(referenced);
    referenced = nullptr;
    if (pool != nullptr) pool->recycle(self);
}

void ViewClipAction::reuse() {
    auto& map = ViewClipActionManager::Instance().viewClipActions_;
    auto it = map.find(guid);
    // Erased only if the id still maps to this instance. The guid itself is not reset, so an equal
    // guid alone does not prove that an action is live.
    if (it != map.end() && it->second == this) map.erase(it);
    referenced = nullptr;
    callback = nullptr;
    ownTime_ = 0;
    isEnd = false;
    delayTime = 0;
    beStoppedNeedCallback = false;
    viewClipActionType = ViewClipActionType::None;
    slot_ = -1;
    queued_ = false;
    view_ = nullptr;
}

ViewClipActionManager& ViewClipActionManager::Instance() {
    static auto* m = new ViewClipActionManager();
    return *m;
}

void ViewClipActionManager::AddAction(ViewClipAction* action) {
    if (action == nullptr || action->slot_ >= 0) return;
    action->slot_ = static_cast<int32_t>(actions_.size());
    // The delay is copied too: the manager's pass compares with the slot, so a later change of
    // delayTime on a listed action does not move its firing.
    actions_.push_back(Slot{action->ownTime_, action->delayTime, action});
    ++liveCount_;
}

void ViewClipActionManager::AddViewAndAction(View* view, ViewClipAction* action) {
    if (action == nullptr || view == nullptr) return;
    if (action->view_ == view) return;
    // An action has at most one view, so binding it to another takes it off the old view's list
    // first.
    RemoveActionPost(action);
    viewAndAction_[view].push_back(action);
    action->view_ = view;
}

void ViewClipActionManager::AddRemoveAction(ViewClipAction* action) {
    if (action == nullptr || action->slot_ < 0 || action->queued_) return;
    action->queued_ = true;
    removeActions_.push_back(action);
}

void ViewClipActionManager::removeFromActions(ViewClipAction* action) {
    if (action->slot_ < 0) return;
    Slot& slot = actions_[static_cast<std::size_t>(action->slot_)];
    // Saved before slot_ becomes -1, since actionTime() reads ownTime_ from then on.
    action->ownTime_ = slot.actionTime;
    slot.action = nullptr;
    action->slot_ = -1;
    ++holes_;
    --liveCount_;
    if (passDepth_ == 0) compact();
}

void ViewClipActionManager::compact() {
    if (holes_ == 0) return;
    std::size_t out = 0;
    // Packs in place and keeps the order; the write index never passes the read index. With A,
    // null, C, C moves to slot 1 and the size becomes 2.
    for (const Slot& slot : actions_) {
        if (slot.action == nullptr) continue;
        slot.action->slot_ = static_cast<int32_t>(out);
        actions_[out++] = slot;
    }
    actions_.resize(out);
    holes_ = 0;
}

void ViewClipActionManager::RemoveActionPost(ViewClipAction* action) {
    if (action == nullptr || action->view_ == nullptr) return;
    auto it = viewAndAction_.find(action->view_);
    if (it != viewAndAction_.end()) {
        auto& list = it->second;
        auto pos = std::find(list.begin(), list.end(), action);
        // The emptied list stays in the map under its view, which is why StopActionByView tests
        // for an empty one.
        if (pos != list.end()) list.erase(pos);
    }
    action->view_ = nullptr;
}

void ViewClipActionManager::clearRemoveActions() {
    for (std::size_t i = 0; i < removeActions_.size(); ++i) {
        ViewClipAction* a = removeActions_[i];
        // Both links are cut before Destroy, because the pool may hand the instance out again
        // afterwards.
        removeFromActions(a);
        RemoveActionPost(a);
        a->queued_ = false;
        a->Destroy();
    }
    removeActions_.clear();
}

void ViewClipActionManager::StopAction(ViewClipAction* action) {
    if (action == nullptr || action->queued_ || action->referenced == nullptr) return;
    const int32_t guid = action->guid;
    action->Stop();
    // The stop's callback may already have removed (and even reused) it.
    if (action->referenced == nullptr || action->guid != guid || action->queued_) {
        if (!removeActions_.empty()) clearRemoveActions();
        return;
    }
    // Queued directly, as AddRemoveAction refuses an action without a slot, and one that
    // StopActionByView has just unlisted can be stopped from its own callback.
    action->queued_ = true;
    removeActions_.push_back(action);
    clearRemoveActions();
}

void ViewClipActionManager::StopActionByView(View* view) {
    if (view == nullptr) return;
    auto it = viewAndAction_.find(view);
    if (it == viewAndAction_.end() || it->second.empty()) return;
    // Walked from a list of its own: the stops' callbacks may bind new actions
    // to views (this one too) or stop this view again.
    std::vector<ViewClipAction*> list;
    list.swap(it->second);
    for (std::size_t i = 0; i < list.size(); ++i) {
        ViewClipAction* a = list[i];
        // An earlier callback may have stopped this action or bound it to another view; one whose
        // view_ has changed is passed over.
        if (a->view_ != view) continue;
        a->view_ = nullptr;
        removeFromActions(a);
        // Already fired in the current pass, for example when its callback removes the view. It
        // leaves the queue because it is destroyed below.
        if (a->queued_) {
            removeActions_.erase(std::find(removeActions_.begin(), removeActions_.end(), a));
            a->queued_ = false;
        }
        const int32_t guid = a->guid;
        a->Stop();
        if (a->referenced != nullptr && a->guid == guid && a->slot_ < 0 && !a->queued_) a->Destroy();
    }
    list.clear();
    // Looked up again, since callbacks can rehash or clear the map and invalidate the iterator. If
    // nothing was bound meanwhile, the list's storage is handed back.
    auto again = viewAndAction_.find(view);
    if (again != viewAndAction_.end() && again->second.empty()) again->second.swap(list);
}

void ViewClipActionManager::Update() {
    // The fixed-step length: the engine's delta inside the step, and the same
    // for each of the replay's repeated steps.
    const float dt = GameStatus::deltaTime.load(std::memory_order_relaxed);
    debugTime += dt;
    ++passDepth_;
    // Actions made during the pass are appended and stepped in the same pass;
    // the list may grow (and move) inside a callback, so it is indexed afresh.
    // An action in the list has not ended: firing or stopping takes it out.
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        Slot& slot = actions_[i];
        // With steps of 0.02 and a delay of 0.05 the clock reads 0.02, 0.04, 0.06, so it fires on
        // the third step.
        const float t = slot.actionTime += dt;
        if (slot.delayTime > 0 && t >= slot.delayTime && slot.action != nullptr && !slot.action->isEnd)
            slot.action->fire();
    }
    --passDepth_;
    if (!removeActions_.empty()) clearRemoveActions();
    // Packs the holes left by stops during the pass. A nested Update leaves them to the outermost
    // one, whose index must stay valid.
    if (passDepth_ == 0) compact();
}

void ViewClipActionManager::Clear() {
    debugTime = 0;
    std::vector<Slot> live;
    // The manager is emptied before the first Destroy. Queued actions still have their slots, so
    // this list covers them as well.
    live.swap(actions_);
    holes_ = 0;
    liveCount_ = 0;
    removeActions_.clear();
    viewAndAction_.clear();
    for (const Slot& slot : live) {
        ViewClipAction* a = slot.action;
        if (a == nullptr) continue;
        a->slot_ = -1;
        a->queued_ = false;
        a->view_ = nullptr;
        a->Destroy();
    }
    viewClipActions_.clear();
    live.clear();
    if (actions_.empty()) actions_.swap(live);
}

// Entries leave the map in reuse and Clear, not in fire, so a due action can still be found by id
// when its callback starts.
ViewClipAction* ViewClipActionManager::Find(int32_t guid) const {
    auto it = viewClipActions_.find(guid);
    return it != viewClipActions_.end() ? it->second : nullptr;
}

}  // namespace Core
