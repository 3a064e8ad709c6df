#pragma once
// The clip executors that start further work from an item's clip: effect
// views made on board cells, played through their own tracks and removed
// after them (single, attached, low, colour-bomb, area, colour-element and
// axle forms), a sound, and the jump that re-runs the item's tracks for a
// weighted pick of data lists.

#include <cstdint>
#include <string>
#include <vector>

#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"

namespace Core {

TESSILY_VIEW_EXEC_CLIP(TriggerEffectClipViewExecClip, TriggerEffectClip)
TESSILY_VIEW_EXEC_CLIP(TriggerSoundClipViewExecClip, TriggerSoundClip)
TESSILY_VIEW_EXEC_CLIP(JumpActionClipViewExecClip, JumpActionClip)
TESSILY_VIEW_EXEC_CLIP(TriggerFiveEffectClipViewExecClip, TriggerFiveEffectClip)
TESSILY_VIEW_EXEC_CLIP(TriggerColorsElementClipViewExecClip, TriggerColorsElementClip)
TESSILY_VIEW_EXEC_CLIP(TriggerAreaEffectClipViewExecClip, AreaEffectClip)
TESSILY_VIEW_EXEC_CLIP(TriggerLowEffectClipViewExecClip, TriggerLowEffectClip)
TESSILY_VIEW_EXEC_CLIP(TriggerFourAxleEffectClipViewExecClip, TriggerFourAxleEffectClip)
TESSILY_VIEW_EXEC_CLIP(TriggerEffectAttacheClipViewExecClip, TriggerEffectAttacheClip)

class ActionClipTableCache;

namespace clips {
// Consecutive parameter strings, one integer each, up to the first "|".
void ConsecutiveDataList(const ActionClipTableCache& clip, std::vector<int32_t>& out);
// "4,2|9,9": the integers before the first "|", empty pieces dropped.
void CommaDataList(const std::string& text, std::vector<int32_t>& out);
// The weighted pick of the jump clip: r walks down the weights from the first.
int32_t PickWeighted(const std::vector<int32_t>& weights, int32_t r);
}  // namespace clips

}  // namespace Core
