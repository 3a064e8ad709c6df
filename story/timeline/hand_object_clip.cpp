/*
 * Starts hand-prop clips on a story character and builds those clips from their stored JSON. A
 * reader fills a clip's template_, CreatePlayable copies that template into a fresh behaviour for
 * the graph, and OnBehaviourPlay acts on the character at its first start in play mode. The run
 * flag lives in the behaviour copy, so building another playable from the same clip gives another
 * run. Characters, props and packs are looked up when the clip starts, not when it is read, so
 * they must be in place by then.
 */
#include "story/timeline/hand_object_clip.h"

#include <exception>

#include "engine/application.h"
#include "story/npc/npc_assets_tool.h"
#include "story/npc/npc_controller_manager.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

namespace {

// The character's controller when its world has it loaded.
NpcController* HandObjectClipNpc(int32_t npcId) {
    // Null covers four cases alike: no manager, a disposed one, an unknown id, and a character
    // without a controller. The pointer is borrowed from the character's info, so callers use it
    // at once and do not keep it.
    NpcControllerManager* m = NpcControllerManager::Current();
    if (!m || m->isDisposed) return nullptr;
    NpcInfo* info = m->GetNpcInfo(npcId);
    return info ? info->NpcController.get() : nullptr;
}

// True the first time a behaviour starts in play mode.
bool HandObjectClipFirstRun(bool& hasRun) {
    // Play mode is tested before the flag is touched, so a start outside it does not use up the
    // run. The flag is set before the caller looks for the character, so a start that finds nobody
    // is spent too.
    if (!engine::Application::isPlaying() || hasRun) return false;
    hasRun = true;
    return true;
}

}  // namespace

void HandObjectBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!HandObjectClipFirstRun(_hasRun)) return;
    NpcController* npc = HandObjectClipNpc(npcId);
    if (!npc) return;
    HandObjectParam param;
    param.NpcName = 0;
    param.HandObjId = handObjectId;
    param.ActionType = static_cast<int32_t>(handObjectActionType);
    param.IsImmediately = isImmediately;
    // The pack is found by the cut-scene's instance id at this moment: with id 5 the prop comes
    // from pack 5, even when a pack for id 0 exists.
    npc->SetupHandObject4Cache(param, TimelineAnalyzer::GetRequestPack(_timeLineInstanceId));
}

void HandObjectActionBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!HandObjectClipFirstRun(_hasRun)) return;
    NpcController* npc = HandObjectClipNpc(npcId);
    // Reaches a prop the character already has; nothing is loaded here. A clip that starts before
    // its prop is shown does nothing, and its run is used up.
    if (HandObjectBase* prop = npc ? npc->getHandObject(handObjectId) : nullptr) prop->callFunction(actionName);
}

void HandObjectAnimatorBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!HandObjectClipFirstRun(_hasRun)) return;
    NpcController* npc = HandObjectClipNpc(npcId);
    // The trigger name is passed on exactly as stored; any change of case happens on the prop's
    // side.
    if (HandObjectBase* prop = npc ? npc->getHandObject(handObjectId) : nullptr) prop->triggerAction(triggerName);
}

std::shared_ptr<engine::Playable> HandObjectClipBase::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // Copies the template and then the instance id as they are now. An id set on the clip after
    // this call does not reach the behaviour, so it has to be set first.
    auto b = std::make_shared<HandObjectBehaviour>(template_);
    // Both families: the playing cut-scene's pack holds the props it loaded.
    b->SetTimelineInstanceId(_timelineInstanceID);
    return graph.Create(std::move(b));
}

std::shared_ptr<engine::Playable> HandObjectActionClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    return graph.Create(std::make_shared<HandObjectActionBehaviour>(template_));
}

std::shared_ptr<engine::Playable> HandObjectAnimatorClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    return graph.Create(std::make_shared<HandObjectAnimatorBehaviour>(template_));
}

Framework::Tasks::Task<void> HandObjectClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // Without a usable manager or an NPC table the keys stay as they were, and the result is the
    // same as after a successful collection.
    NpcControllerManager* m = NpcControllerManager::Current();
    if (!m || m->isDisposed || !m->HasNpcTable()) return {};
    try {
        m->CollectRequestNpcHandObjLocation(template_.npcId, template_.handObjectId, keys);
    } catch (const std::exception&) {
        // The collection runs inside this call, not later. A standard exception from it is carried
        // in the returned task, so the caller meets it when it looks at the task and not as a
        // throw from the call.
        Framework::Tasks::TaskCompletionSource<void> failed;
        failed.TrySetException(std::current_exception());
        return failed.Task();
    }
    return {};
}

const std::vector<ClipAsset>& HandObjectClip::GetClipAssets(const ClipData&) {
    // The list is a member that is refilled here, so the reference returned earlier shows the new
    // content and its old elements are gone. Callers that need the list for longer must copy it.
    _clipAssets.clear();
    for (const std::string& p : NpcAssetsTool::GetNpcAssets(template_.npcId)) _clipAssets.push_back({template_.npcId, p, p, {}});
    for (const std::string& p : NpcAssetsTool::GetHandObjectAssets(template_.handObjectId))
        _clipAssets.push_back({template_.handObjectId, p, p, {}});
    return _clipAssets;
}

// --- stored form -------------------------------------------------------------

namespace {

// Serves both families, since each clip type inherits template_ from HandObjectClipBase.
template <class Clip>
std::shared_ptr<engine::PlayableAsset> HandObjectClipRead(const nlohmann::json& c, int) {
    auto clip = std::make_shared<Clip>();
    const nlohmann::json& t = TimelineReaderObject(c, "template", false);
    HandObjectBehaviour& b = clip->template_;
    b.handObjectId = TimelineReaderInt(t, "handObjectId", 0);
    const int32_t action = TimelineReaderInt(t, "handObjectActionType", 0);
    // Accepts 0, 1, 3 and 4. The test stands before the cast, so the enum field is not given a
    // refused number: a stored 2 fails with "handObjectActionType 2 is no prop action".
    if (action < 0 || action > 4 || action == 2)
        TimelineReaderFail("handObjectActionType " + std::to_string(action) + " is no prop action");
    b.handObjectActionType = static_cast<HandObjectActionType>(action);
    b.isImmediately = TimelineReaderBool(t, "isImmediately", false);
    b.npcId = TimelineReaderInt(t, "npcId", 0);
    return clip;
}

// Ids left out of the JSON become 0, which the current family's CheckIsEmptyClip counts as empty;
// the older family's answers false regardless.
template <class Clip>
std::shared_ptr<engine::PlayableAsset> HandObjectActionClipRead(const nlohmann::json& c, int) {
    auto clip = std::make_shared<Clip>();
    const nlohmann::json& t = TimelineReaderObject(c, "template", false);
    clip->template_.handObjectId = TimelineReaderInt(t, "handObjectId", 0);
    clip->template_.actionName = TimelineReaderString(t, "actionName");
    clip->template_.npcId = TimelineReaderInt(t, "npcId", 0);
    return clip;
}

template <class Clip>
std::shared_ptr<engine::PlayableAsset> HandObjectAnimatorClipRead(const nlohmann::json& c, int) {
    auto clip = std::make_shared<Clip>();
    const nlohmann::json& t = TimelineReaderObject(c, "template", false);
    clip->template_.handObjectId = TimelineReaderInt(t, "handObjectId", 0);
    clip->template_.triggerName = TimelineReaderString(t, "triggerName");
    clip->template_.npcId = TimelineReaderInt(t, "npcId", 0);
    return clip;
}

}  // namespace

// The map keys are the type names written in the JSON. The "Core.Timeline." prefix keeps the
// families apart, while unqualified class names here mean the current one. A new kind needs its
// entry here to be readable under its name.
void RegisterHandObjectClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["HandObjectTrack"] = [] { return std::make_shared<HandObjectTrack>(); };
    kinds.clips["HandObjectClip"] = HandObjectClipRead<HandObjectClip>;
    kinds.clips["HandObjectActionClip"] = HandObjectActionClipRead<HandObjectActionClip>;
    kinds.clips["HandObjectAnimatorClip"] = HandObjectAnimatorClipRead<HandObjectAnimatorClip>;
    kinds.tracks["Core.Timeline.HandObjectTrack"] = [] { return std::make_shared<CoreTimeline::HandObjectTrack>(); };
    kinds.clips["Core.Timeline.HandObjectClip"] = HandObjectClipRead<CoreTimeline::HandObjectClip>;
    kinds.clips["Core.Timeline.HandObjectActionClip"] = HandObjectActionClipRead<CoreTimeline::HandObjectActionClip>;
    kinds.clips["Core.Timeline.HandObjectAnimatorClip"] = HandObjectAnimatorClipRead<CoreTimeline::HandObjectAnimatorClip>;
}

}  // namespace story
