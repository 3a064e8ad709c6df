#pragma once
// The view clips that start the flights of butterflies and firework rockets:
// when the flying item's view data names its target cell, the piece's view
// flies from where it stands to that cell's board position for the clip's
// length, on the level view's animation runner.

#include "match3/view/view_exec_clip_system.h"

namespace Core {

class ButterFlyActionClipViewExecClip : public IViewExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::ButterFlyActionClip;
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override;
};

// The clip's first two parameters are the control point range (rangeMin,
// rangeMax); the ease is the animation curve on the clip's node, if any.
class FireworkRocketFlyClipViewExecClip : public IViewExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::FireworkRocketFlyClip;
    void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& data) override;
};

}  // namespace Core
