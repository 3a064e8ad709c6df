#pragma once
// The clip executors that start, stop or toggle the animated parts of a view:
// animators, legacy animations, particle systems, skeletal animations and the
// visibility of child nodes, each addressed by node path below the view.

#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"

namespace Core {

TESSILY_VIEW_EXEC_CLIP(AnimatorClipViewExecClip, AnimatorClip)
TESSILY_VIEW_EXEC_CLIP(AnimationClipViewExecClip, AnimationClip)
TESSILY_VIEW_EXEC_CLIP(SpineClipViewExecClip, SpineClip)
TESSILY_VIEW_EXEC_CLIP(ParticleClipViewExecClip, ParticleClip)
TESSILY_VIEW_EXEC_CLIP(ChangeActiveClipViewExecClip, ChangeActiveClip)
TESSILY_VIEW_EXEC_CLIP(TriggerSpineClipViewExecClip, TriggerSpineClip)
TESSILY_VIEW_EXEC_CLIP(RandomToggleActiveClipViewExecClip, RandomToggleActiveClip)
TESSILY_VIEW_EXEC_CLIP(SpineListPlayClipViewExecClip, SpineListPlayClip)
TESSILY_VIEW_EXEC_CLIP(StopAnimatorClipViewExecClip, StopAnimatorClip)
TESSILY_VIEW_EXEC_CLIP(StopAnimationClipViewExecClip, StopAnimationClip)
TESSILY_VIEW_EXEC_CLIP(StopSpineClipViewExecClip, StopSpineClip)

}  // namespace Core
