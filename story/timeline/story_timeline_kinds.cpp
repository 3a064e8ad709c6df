/*
 * Fills the timeline reader's table of clip and track kinds by handing one TimelineReaderKinds
 * object to the registration function of one clip family after another. Nothing is read or built
 * here; the calls only add to the object the caller passed in. A new family needs its header
 * included and its call added to the list, or this function leaves its kinds out of the table.
 */
#include "story/timeline/timeline_reader_fields.h"

#include "story/timeline/avatar_clip.h"
#include "story/timeline/build_clip.h"
#include "story/timeline/camera_controller_clip.h"
#include "story/timeline/disappear_animation_clip.h"
#include "story/timeline/fade_effect_clip.h"
#include "story/timeline/fade_npc_clip.h"
#include "story/timeline/home_prefab_instance_manager.h"
#include "story/timeline/nesting_timeline_clip.h"
#include "story/timeline/scene_playable_asset_clip.h"
#include "story/timeline/stop_clip.h"
#include "story/timeline/three_in_one_clip.h"

namespace story {

// One line per clip family; each family reads its own fields in its own file.
void RegisterStoryTimelineKinds(TimelineReaderKinds& kinds) {
    RegisterBuildClipKinds(kinds);
    RegisterThreeInOneClipKinds(kinds);
    RegisterFadeEffectKinds(kinds);
    RegisterNestingTimelineKinds(kinds);
    RegisterDisappearAnimationKinds(kinds);
    RegisterScenePlayableAssetKinds(kinds);
    RegisterNpcEffectClipKinds(kinds);
    RegisterAvatarClipKinds(kinds);
    RegisterCameraClipKinds(kinds);
    RegisterHomeInstanceClipKinds(kinds);
    RegisterDayNightClipKinds(kinds);
    RegisterSpineClipKinds(kinds);
    RegisterStopClipKinds(kinds);
    RegisterTaskNeedClipKinds(kinds);
}

}  // namespace story
