#pragma once
// The clip executors that move views over the board with key frames: pieces
// split off an item flying along curves to their cells, a copy of a collected
// item flying to its collect cell, a view placed on or slid along the line
// between two cells, key frames written in a clip's node strings, and the
// flights of butterflies and firework rockets to their target cells.

#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"

namespace Core {

TESSILY_VIEW_EXEC_CLIP(KeyFrameClipViewExecClip, KeyFrameClip)
TESSILY_VIEW_EXEC_CLIP(SplitClipViewExecClip, SplitClip)
TESSILY_VIEW_EXEC_CLIP(CollectFlyClipViewExecClip, CollectFlyClip)
TESSILY_VIEW_EXEC_CLIP(MoveRowColClipViewExecClip, MoveRowColClip)
TESSILY_VIEW_EXEC_CLIP(ButterFlyActionClipViewExecClip, ButterFlyActionClip)
TESSILY_VIEW_EXEC_CLIP(FireworkRocketFlyClipViewExecClip, FireworkRocketFlyClip)

}  // namespace Core
