#include "story/timeline/animation_module.h"

#include "story/timeline/animation_clip.h"

namespace story {

engine::Object* AnimationModuleAssetGetter::GetAsset(const std::string&) { return nullptr; }

void AnimationModule::OnEnterClip(AnimationBehavior*, storyworld::FnPropertyType, const void*, bool,
                                  storyworld::FurnitureDestroyOpp) {}

void AnimationModule::OnExitClip(AnimationBehavior*, storyworld::FnPropertyType, TimelineStopReason) {}

}  // namespace story
