#include "story/timeline/animation_clip.h"

#include "engine/application.h"

namespace story {

bool AnimationBehaviorBase::CanPlay() const { return engine::Application::isPlaying() && !_played; }

bool IsAnimationClipEnded(const engine::Playable& playable, const engine::FrameData& info) {
    return (info.effectivePlayState == engine::PlayState::Paused && playable.duration <= playable.time + info.deltaTime) ||
           info.rootDone;
}

void AnimationBehavior::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) {
    if (!CanPlay()) return;
    _played = true;
    OnClipStart(playable, info);
}

void AnimationBehavior::OnClipStart(engine::Playable&, const engine::FrameData&) {}
void AnimationBehavior::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {}
void AnimationBehavior::OnPlayableDestroy(engine::Playable&) {}
void AnimationBehavior::CreateCover() {}
void AnimationBehavior::ResetCover() {}
void AnimationBehavior::CleanUp() {}
void AnimationBehavior::EnterModule(FnPropertyType, const void*) {}

namespace animation_clip_detail {
const engine::TrackAsset* FindOwnerTrack(engine::GameObject*, const engine::PlayableAsset*) { return nullptr; }
Framework::Tasks::Task<void> CollectAnimation(const std::string&, std::vector<std::string>&) { return {}; }
}  // namespace animation_clip_detail

}  // namespace story
