/*
 * Carries a transition from its start to its end. GetWaitTransitionGroup plays the action and
 * parks the parameters under a target fid; TryTranslate later takes out the matching entry and
 * turns it into an active group; UpdateTransitionGroups advances the groups and returns finished
 * ones to their pool. Translate can also start a group directly, without a wait. The destroy and
 * clear methods only force groups to finish, which leaves their removal to the update pass. A
 * group or parameter object sits either in a list or in its pool, and Dispose empties both.
 */
#include "storyworld/transitions/slice_translator.h"

#include <algorithm>
#include <cmath>

#include "runtime/logging/zb_debug.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/attachments/playable_render_attachment.h"

namespace storyworld {

namespace {
// Clips whose end time does not exceed this are never finished as siblings of another clip.
constexpr float kSliceSiblingMinEnd = 0.2f;
// Largest difference between two end times, inclusive, at which clips still count as ending
// together.
constexpr float kSliceSiblingEndTolerance = 0.01f;
}  // namespace

SliceTranslator::SliceTranslator(int32_t capacity)
    : _transitionGroupPool(std::max(capacity, 1)), _transitionParamPool(std::max(capacity, 1)) {
    // A capacity of 0 or -3 becomes 1; a negative value cast to size_t unclamped would ask reserve
    // for an enormous size.
    const auto n = static_cast<size_t>(std::max(capacity, 1));
    _activatedTransitionGroups.reserve(n);
    _waitToActiveTransitionParam.reserve(n);
}

SliceTranslator::~SliceTranslator() { Dispose(); }

// `transition` is null whenever this returns false. A non-null playParam must point at an
// ActionType, because the cast below cannot check it.
bool SliceTranslator::PlayTransitionAction(engine::GameObject* transitionObject, const void* playParam, IPlayableRenderAttachment*& transition) {
    transition = nullptr;
    if (!transitionObject) return false;
    IPlayableRenderAttachment* a = transitionObject->GetComponent<IPlayableRenderAttachment>();
    if (!a) {
        ZBDebug::LogWarning(transitionObject->name() + " do not own PlayableRenderAttachment, so cannot transition!");
        engine::Object::Destroy(transitionObject);
        return false;
    }
    transition = a;
    transitionObject->SetActive(true);
    // The play parameter is an action for the kinds that read one.
    if (playParam)
        a->Play(*static_cast<const ActionType*>(playParam));
    else
        a->Play();
    return true;
}

TransitionGroup* SliceTranslator::TakeGroup() {
    TransitionGroup* g = _transitionGroupPool.Get();
    // A pooled group may have served an earlier transition, so it is reset before it is handed
    // out.
    g->ResetGroupInfo();
    return g;
}

TransitionParam* SliceTranslator::GetWaitTransitionGroup(int64_t targetId, engine::GameObject* transitionObject, const void* param,
                                                         bool isSwitchToTargetState, FurnitureDestroyOpp opp,
                                                         ITransitionProducer* producer, Attachment* sourceAttachment) {
    IPlayableRenderAttachment* transition = nullptr;
    // The play call stands first in the condition so that it runs whatever the opp is. The source
    // is hidden only once its replacement is really playing; a failed start leaves it visible.
    if (PlayTransitionAction(transitionObject, param, transition) && opp == FurnitureDestroyOpp::StartTransition && sourceAttachment)
        sourceAttachment->gameObject()->SetActive(false);
    // A target has at most one waiting entry: a second request for the same fid overwrites the
    // first in place and keeps its position in the list.
    for (TransitionParam* waiting : _waitToActiveTransitionParam) {
        if (waiting->TargetId != targetId) continue;
        // The replaced transition would otherwise play on with nothing to end it.
        if (waiting->TransitionAttachment && waiting->TransitionAttachment != transition) waiting->TransitionAttachment->DestroySelf();
        waiting->SetParam(targetId, transition, param, isSwitchToTargetState, opp, producer);
        return waiting;
    }
    TransitionParam* p = _transitionParamPool.Get();
    p->SetParam(targetId, transition, param, isSwitchToTargetState, opp, producer);
    _waitToActiveTransitionParam.push_back(p);
    return p;
}

int32_t SliceTranslator::WaitingIndex(const Attachment* source, const Attachment* attachment) const {
    for (size_t i = 0; i < _waitToActiveTransitionParam.size(); ++i) {
        const TransitionParam* e = _waitToActiveTransitionParam[i];
        // Integer division drops the last digit, so a waiting 1234567 also matches an attachment
        // with Fid 1234561, as both give 123456.
        const bool byTarget = attachment && (e->TargetId == attachment->Fid || e->TargetId / 10 == attachment->Fid / 10);
        // Evaluated left to right, this zeroes the last five digits: a source Fid of 1234567 gives
        // 12, then 1200000, and matches an entry waiting under exactly that id.
        const bool byNode = source && e->TargetId == source->Fid / 100000 * 100000;
        if (byTarget || byNode) return static_cast<int32_t>(i);
    }
    return -1;
}

// Consumes the waiting entry for this change, if there is one. The flag stays true when nothing
// was waiting, and otherwise takes the value stored with the entry.
void SliceTranslator::TryTranslate(Attachment* source, Attachment* attachment, bool& isSwitchToTargetState) {
    isSwitchToTargetState = true;
    if (const int32_t found = WaitingIndex(source, attachment); found >= 0) {
        const size_t i = static_cast<size_t>(found);
        TransitionParam* e = _waitToActiveTransitionParam[i];
        _waitToActiveTransitionParam.erase(_waitToActiveTransitionParam.begin() + static_cast<std::ptrdiff_t>(i));
        // The values are copied out before the entry is disposed and released, because the
        // Translate call below still needs them.
        const TransitionParam taken = *e;
        e->Dispose();
        _transitionParamPool.Release(e);
        isSwitchToTargetState = taken.IsSwitchToTargetState;
        if (source && source == attachment && taken.Opp != FurnitureDestroyOpp::StartTransition && OldFurnitureRemove)
            OldFurnitureRemove(source);
        // The waiting transition was already started when it was queued, so its attachment is
        // passed on instead of the object.
        Translate(source, attachment, taken.TransitionAttachment, taken.Param, taken.IsSwitchToTargetState, taken.Opp,
                  taken.TransitionProducer);
        return;
    }
    // With nothing waiting, the source is destroyed at once if it was removed or replaced by
    // another attachment. When both are the same object it stays.
    if ((!attachment && source) || (source && attachment && source != attachment)) engine::Object::Destroy(source->gameObject());
}

void SliceTranslator::Translate(Attachment* source, Attachment* target, engine::GameObject* transitionObject, const void* param,
                                bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer) {
    TransitionGroup* g = TakeGroup();
    // The group is listed before it starts, so code reached from its Translate already finds it
    // among the active ones.
    _activatedTransitionGroups.push_back(g);
    g->Translate(source, target, transitionObject, param, isSwitchToTargetState, opp, producer);
}

void SliceTranslator::Translate(Attachment* source, Attachment* target, IPlayableRenderAttachment* transition, const void* param,
                                bool isSwitchToTargetState, FurnitureDestroyOpp opp, ITransitionProducer* producer) {
    TransitionGroup* g = TakeGroup();
    _activatedTransitionGroups.push_back(g);
    g->Translate(source, target, transition, param, isSwitchToTargetState, opp, producer);
}

void SliceTranslator::UpdateTransitionGroups() {
    // Walking backwards keeps the erase below from shifting groups that are still to be visited.
    for (size_t k = _activatedTransitionGroups.size(); k-- > 0;) {
        // Update can run code that shortens the list, so the index is checked again before use.
        if (k >= _activatedTransitionGroups.size()) continue;
        TransitionGroup* g = _activatedTransitionGroups[k];
        // A group that finishes during Update is collected here on a later call, not in the same
        // step.
        if (g->IsFinish()) {
            g->ResetGroupInfo();
            _transitionGroupPool.Release(g);
            _activatedTransitionGroups.erase(_activatedTransitionGroups.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // Fetched before Update, so the producer is still at hand if finishing makes the group let
        // go of it.
        ITransitionProducer* producer = g->TransitionProducer();
        g->Update();
        if (g->IsFinish() && producer && producer->IsAnimationClip()) DestroyAnimationGroupCollection(producer);
    }
}

// Ends the other animation clips of the same asset that end together with this one. With an end of
// 1.5, a sibling at 1.505 is finished and one at 1.52 plays on.
void SliceTranslator::DestroyAnimationGroupCollection(const ITransitionProducer* behavior) {
    if (!behavior || behavior->ClipEndFrameTime() < static_cast<double>(kSliceSiblingMinEnd)) return;
    for (TransitionGroup* g : _activatedTransitionGroups) {
        const ITransitionProducer* p = g->TransitionProducer();
        // Groups already finished are passed over, which includes the one whose end led here from
        // the update.
        if (!p || !p->IsAnimationClip() || g->IsFinish()) continue;
        if (p->ClipEndFrameTime() <= static_cast<double>(kSliceSiblingMinEnd) || p->AssetPathId() != behavior->AssetPathId()) continue;
        const float diff = std::fabs(static_cast<float>(p->ClipEndFrameTime()) - static_cast<float>(behavior->ClipEndFrameTime()));
        if (diff <= kSliceSiblingEndTolerance) g->ForceFinish();
    }
}

// Producers are matched by pointer, and every group started by this one is finished, not just the
// first.
void SliceTranslator::DestroyTransitionGroup(const ITransitionProducer* transitionProducer) {
    for (TransitionGroup* g : _activatedTransitionGroups)
        if (g->TransitionProducer() == transitionProducer) g->ForceFinish();
}

// Waiting entries are left alone; only active groups are told to finish.
void SliceTranslator::ClearTranslatorAssets() {
    for (TransitionGroup* g : _activatedTransitionGroups) g->ForceFinish();
}

// The lists hold raw pointers they own, so their objects are deleted here, while each pool
// disposes of what it has queued. Clearing the lists matters because the destructor calls this
// again after an explicit Dispose and would otherwise delete the same objects twice.
void SliceTranslator::Dispose() {
    for (TransitionGroup* g : _activatedTransitionGroups) {
        g->Dispose();
        delete g;
    }
    _activatedTransitionGroups.clear();
    _transitionGroupPool.Dispose();
    for (TransitionParam* p : _waitToActiveTransitionParam) {
        p->Dispose();
        delete p;
    }
    _waitToActiveTransitionParam.clear();
    _transitionParamPool.Dispose();
}

}  // namespace storyworld
