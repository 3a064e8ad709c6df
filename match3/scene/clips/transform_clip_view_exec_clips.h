#pragma once
// The clip executors that set where and how a view or one of its nodes is
// drawn: sprites, tints, sizes, scales, angles, positions, offsets, drawing
// order, render layer, cell moves, the board capture, the swap effect of two
// specials and the lightning stretched between two cells.

#include "match3/scene/clips/view_com_init_clip_view_exec_clips.h"

namespace Core {

TESSILY_VIEW_EXEC_CLIP(ChangeSpriteClipViewExecClip, ChangeSpriteClip)
TESSILY_VIEW_EXEC_CLIP(SetBombEffectClipViewExecClip, SetBombEffectClip)
TESSILY_VIEW_EXEC_CLIP(SetRotationClipViewExecClip, SetRotationClip)
TESSILY_VIEW_EXEC_CLIP(LightningShapeClipViewExecClip, LightningShapeClip)
TESSILY_VIEW_EXEC_CLIP(SetScaleClipViewExecClip, SetScaleClip)
TESSILY_VIEW_EXEC_CLIP(SetOffSetViewExecClip, SetOffSetClip)
TESSILY_VIEW_EXEC_CLIP(TriggerSetZOrderClipViewExecClip, TriggerSetZOrderClip)
TESSILY_VIEW_EXEC_CLIP(TriggerSetLocalPositionClipViewExecClip, TriggerSetLocalPositionClip)
TESSILY_VIEW_EXEC_CLIP(SetTransformClipViewExecClip, SetTransformClip)
TESSILY_VIEW_EXEC_CLIP(SetViewCanCaptureClipViewExecClip, SetViewCanCaptureClip)
TESSILY_VIEW_EXEC_CLIP(ChangeViewLayerClipViewExecClip, ChangeViewLayerClip)
TESSILY_VIEW_EXEC_CLIP(SetSpriteRectClipViewExecClip, SetSpriteRectClip)
TESSILY_VIEW_EXEC_CLIP(TriggerSetColorClipViewExecClip, TriggerSetColorClip)
TESSILY_VIEW_EXEC_CLIP(CaptureGameCameraClipViewExecClip, CaptureGameCameraClip)

}  // namespace Core
