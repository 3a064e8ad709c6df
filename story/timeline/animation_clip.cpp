/*
 * Carries a world-building clip from start to teardown. The first play call sets the owner track's
 * temporary cover and hands the behaviour to the animation module. A pause call that marks the
 * clip's end puts the cover back if asked and finishes the transitions, and destruction reports
 * the stop reason to the module, drops the track's cover record and cleans up again. These steps
 * share the record kept under OwnerTrack, which FindOwnerTrack supplies. CollectAnimation has to
 * run before the clip plays, since the module only plays sections whose keys were collected.
 */
#include "story/timeline/animation_clip.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/transitions/slice_translator.h"
#include "story/timeline/animation_module.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/build_clip.h"
#include "story/timeline/three_in_one_clip.h"
#include "tables/fid_math.h"

namespace story {

bool AnimationBehaviorBase::CanPlay() const { return engine::Application::isPlaying() && !_played; }

// With a duration of 2.0, a time of 1.98 and a step of 0.03, a paused state is the end, because
// 2.0 <= 2.01; at time 1.5 the same call is just a pause. rootDone ends the clip whatever its
// time.
bool IsAnimationClipEnded(const engine::Playable& playable, const engine::FrameData& info) {
    // A step landing exactly on the end counts: the clip has no time left.
    return (info.effectivePlayState == engine::PlayState::Paused && playable.duration <= playable.time + info.deltaTime) ||
           info.rootDone;
}

bool AnimationBehavior::CheckFid(int64_t fid, const char* what) const {
    if (tables::fid::IsFid(fid)) return true;
    Debug::LogError(std::string(ClipName()) + " \"" + AnimationName + "\": " + what + " " + std::to_string(fid) +
                    " is no furniture id");
    return false;
}

void AnimationBehavior::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) {
    if (!CanPlay()) return;
    // Set before the start runs and not cleared on pause, so a resumed clip does not add its cover
    // or transition twice.
    _played = true;
    OnClipStart(playable, info);
}

void AnimationBehavior::OnClipStart(engine::Playable&, const engine::FrameData&) {
    // The cover goes first: CreateCover reads the node's current style as the one to restore, and
    // the module then patches that same property.
    CreateCover();
    EnterModule(FnPropertyType::Style, nullptr);
}

void AnimationBehavior::OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) {
    if (!IsAnimationClipEnded(playable, info)) {
        // A paused director leaves the world as it is. A clip jumped over while the director plays
        // goes on, and obeys the flag stored with the track's cover instead of its own field.
        if (info.effectivePlayState != engine::PlayState::Playing || !OwnerTrack) return;
        IAnimationWorld* world = AnimationWorld::Get();
        storyworld::UnsafeNewCoverManager* covers = world ? world->Covers() : nullptr;
        const storyworld::DynamicCoverInfo* cover = covers ? covers->GetDynamicCoverInfo(OwnerTrack) : nullptr;
        if (cover && cover->IsDestroyCoverWhenSkip) ResetCover();
        return;
    }
    if (IsDestroyCover) ResetCover();
    CleanUp();
}

void AnimationBehavior::OnPlayableDestroy(engine::Playable&) {
    // With no manager there is no stop reason to act on, so the module is not told.
    if (TimelineManager* manager = TimelineManager::Existing())
        manager->GetTrackModule<AnimationModule>().OnExitClip(this, FnPropertyType::Style, manager->stopReason);
    AnimationName.clear();
    IAnimationWorld* world = AnimationWorld::Get();
    if (OwnerTrack && world) {
        if (storyworld::UnsafeNewCoverManager* covers = world->Covers()) covers->RemoveDynamicCover(OwnerTrack);
        // Cleared once the record is gone, so a repeated teardown does not remove the cover again.
        OwnerTrack = nullptr;
    }
    CleanUp();
}

void AnimationBehavior::CreateCover() {
    if (!IsCreateCover || !OwnerTrack) return;
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::UnsafeNewCoverManager* covers = world ? world->Covers() : nullptr;
    storyworld::IFurnitureWorld* data = world ? world->SceneData() : nullptr;
    if (!covers || !data || !CheckFid(TargetId, "cover target")) return;
    const int32_t area = tables::fid::AreaOf(TargetId), node = tables::fid::NodeOf(TargetId);
    const int64_t oldFid = data->GetFnProperty(area, node, FnPropertyType::Style);
    // A second step of the track keeps the furniture the first one found.
    covers->AddDynamicCover(OwnerTrack, oldFid, IsDestroyCoverWhenSkip);
    covers->OnSettingFnAttchment(area, TargetId, node);
}

void AnimationBehavior::ResetCover() {
    if (!OwnerTrack) return;
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::UnsafeNewCoverManager* covers = world ? world->Covers() : nullptr;
    if (!covers || !tables::fid::IsFid(TargetId)) return;
    const storyworld::DynamicCoverInfo* cover = covers->GetDynamicCoverInfo(OwnerTrack);
    if (!cover) return;
    // The node is the one this clip targets, but the furniture comes from the track's record, so a
    // later step restores what stood there before the first.
    covers->OnSettingFnAttchment(tables::fid::AreaOf(TargetId), cover->OldFid, tables::fid::NodeOf(TargetId));
}

void AnimationBehavior::CleanUp() {
    IAnimationWorld* world = AnimationWorld::Get();
    if (!world || !world->SceneData()) return;
    storyworld::SliceTranslator* translator = world->Translator();
    if (!IsCut && translator) translator->DestroyAnimationGroupCollection(this);
    // Pairs with the module's OldFurniture()->Add, which files the replaced furniture under the
    // same target id and behaviour. A zero or negative target has no such entry.
    if (TargetId > 0 && Opp == FurnitureDestroyOpp::ClipEnd) {
        if (translator) translator->DestroyTransitionGroup(this);
        if (storyworld::OldFurnitureData* old = world->OldFurniture()) old->Destroy(TargetId, this);
    }
}

void AnimationBehavior::EnterModule(FnPropertyType type, const void* param) {
    TimelineManager::Get().GetTrackModule<AnimationModule>().OnEnterClip(this, type, param, IsCut, Opp);
}

namespace animation_clip_detail {

const engine::TrackAsset* FindOwnerTrack(engine::GameObject* owner, const engine::PlayableAsset* clip) {
    engine::PlayableDirector* director = owner ? owner->GetComponent<engine::PlayableDirector>() : nullptr;
    auto timeline = director ? std::dynamic_pointer_cast<engine::TimelineAsset>(director->playableAsset) : nullptr;
    if (!timeline) return nullptr;
    // Root tracks only: a build step inside a group owns no cover.
    for (const auto& track : timeline->rootTracks) {
        if (!dynamic_cast<const BuildTrack*>(track.get()) && !dynamic_cast<const ThreeInOneTrack*>(track.get())) continue;
        for (const auto& c : track->clips) {
            const engine::PlayableAsset* a = c.asset.get();
            // Compared by address: the asset must be the very template whose playable is being
            // created, not an equal one.
            if (a != clip) continue;
            if (dynamic_cast<const BuildClip*>(a) || dynamic_cast<const ThreeInOneBuildClip*>(a)) return track.get();
        }
    }
    return nullptr;
}

Framework::Tasks::Task<void> CollectAnimation(const std::string& animationName, std::vector<std::string>& keys) {
    IAnimationWorld* world = AnimationWorld::Get();
    if (!world || !world->HasSections() || animationName.empty()) return {};
    // The key is listed only once its section has loaded. After a failure the cut-scene still
    // plays, and the module skips the step when the key is not in the pack.
    if (world->GetAndLoadSectionInfo(animationName)) {
        world->AddTempSectionInfo(animationName);
        keys.push_back(animationName);
    } else {
        Debug::LogError("LoadSectionInfo Error:" + animationName);
    }
    return {};
}

}  // namespace animation_clip_detail

}  // namespace story
