#pragma once
// The clip executors that hand an item's view data to one of its view's own
// components: surround frames, custom values, progress and targets, colour
// slots, path and conveyor directions, colours with glow and hint, sub-items,
// axle levels and the general initialisation.

#include "match3/core/action_clip_enum.h"
#include "match3/view/view_exec_clip_system.h"

namespace Core {

#define TESSILY_VIEW_EXEC_CLIP(Name, Kind)                                                       \
    class Name : public IViewExecClip {                                                          \
    public:                                                                                      \
        static constexpr ActionClipEnum viewType = ActionClipEnum::Kind;                         \
        void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) override; \
    };

TESSILY_VIEW_EXEC_CLIP(AroundClipViewExecClip, AroundClip)
TESSILY_VIEW_EXEC_CLIP(CustomValueComClipViewExecClip, CustomValueComClip)
TESSILY_VIEW_EXEC_CLIP(ProgressClipViewExecClip, ProgressClip)
TESSILY_VIEW_EXEC_CLIP(TriggerColorsInitClipViewExecClip, TriggerColorsInitClip)
TESSILY_VIEW_EXEC_CLIP(TriggerInitDirClipViewExecClip, TriggerInitDirClip)
TESSILY_VIEW_EXEC_CLIP(ChangeColorClipViewExecClip, ChangeColorClip)
TESSILY_VIEW_EXEC_CLIP(InitComClipViewExecClip, InitComClip)
TESSILY_VIEW_EXEC_CLIP(TriggerSetSubItemViewClipViewExecClip, TriggerSetSubItemViewClip)
TESSILY_VIEW_EXEC_CLIP(FourAxleComClipViewExecClip, FourAxleComClip)
TESSILY_VIEW_EXEC_CLIP(TriggerInitComClipViewExecClip, TriggerInitComClip)
TESSILY_VIEW_EXEC_CLIP(TriggerInitConveyorDirClipViewExecClip, TriggerInitConveyorDirClip)
TESSILY_VIEW_EXEC_CLIP(ChangeColorTypeViewExecClip, ChangeColorTypeClip)

}  // namespace Core
