/*
 * Holds the editor's preview driver and its tuning component, which work apart from each other. An
 * ActionLine is built for one target and one key, picks its clip group from the action data, and
 * then advances when its owner calls Update, which reads the tick source, moves the time on and
 * fires the triggers. ComponentGameConfig is driven by the engine instead: scene data fills its
 * fields by name, and its mask switch is pushed to the view on start and on each update.
 */
#pragma once
// Previews one action group of the match-3 key-frame data on an object
// outside play: the clips' starts and ends are reported as the preview time
// passes, which advances by the 100 ns ticks of a wall clock counted as
// microseconds (ten times real time).
// ComponentGameConfig is the editor scene's tuning inspector.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/component.h"
#include "match3/config/action_clip_table_cache.h"

namespace engine {
class GameObject;
}

namespace Core::Editor {

class ActionLine {
public:
    using Trigger = std::function<void(engine::GameObject* target, const ActionClipData& clip, const ActionData& data)>;
    using Ticks = std::function<int64_t()>;  // 100 ns ticks

    // The action data is kept by reference, so it must outlive the line; a temporary passed here
    // would dangle after the constructor returns.
    ActionLine(engine::GameObject* target, const ActionClipKeyData& keyData, const ActionData& data, Trigger startTrigger,
               Trigger endTrigger, Ticks ticks = nullptr);

    // With the tick source moving from 1,000,000,000 to 1,000,400,000 between two readings, time
    // grows by 400,000 / 1,000,000 = 0.4; only the difference counts, not the starting value. On
    // an empty line it leaves time at 0.
    void Update();

    float time = 0;
    float maxTime = 0;  // -1 when a clip has no end
    // True when the key matched no group, so callers can test this before relying on maxTime.
    bool empty() const { return actionClipGroupData == nullptr; }

private:
    const ActionData& actionData;
    const ActionClipGroupData* actionClipGroupData = nullptr;
    engine::GameObject* target;
    std::map<int, std::vector<int>> startTriggerData, endTriggerData;
    Trigger startTrigger, endTrigger;
    Ticks ticks;
    int64_t preTicks = 0;
};

class ComponentGameConfig : public engine::Component {
public:
    bool MaskEffect = false;
    bool SetValue = true;
    float MaxFallActionFrames = 8, MinFallActionFrames = 4, AccelFallActionFrames = 2;
    float ColorMatchFallForbidTime = 20, EffectGenFallForbidTime = 30, ButterFlyGenDelayTime = 40,
          FourFallForbidTime = 30;
    float LineDelayTimeRow = 6, LineDelayTimeCol = 6, FourLineDelayTimeRow = 6, FourLineDelayTimeCol = 6;
    float LineFallForbidTimeRow = 30, LineFallForbidTimeCol = 30, FourLineFallForbidTimeRow = 30,
          FourLineFallForbidTimeCol = 30;
    float BombDelayTime = 6, BombFourDelayTime = 6, BombFallForbidTime = 60, BombFourFallForbidTime = 60;
    float LineLineBoomDelayTime = 6, LineLineDelayTimeRow = 6, LineLineDelayTimeCol = 6;
    float LineLineFallForbidTimeRow = 30, LineLineFallForbidTimeCol = 30;
    float BombLineDelayTime = 50, BombLineFallForbidTimeRow = 100, BombLineFallForbidTimeCol = 100;
    float BombBombDelayTime = 6, BombBombFallForbidTime = 120;
    float BombBombAniTime = 30, BombFourAniTime = 30, BombLineAniTime = 30, FourFourAniTime = 30,
          FourLineAniTime = 30, LineLineAniTime = 30;
    float ConveyorMoveDuration = 20, RefreshItemDuration = 25, ButterflyItemForbidFallSubTime = 20;
    float CoinItemDestoryedDelayTime = 20, StreetLampItemActivedDelayTime = 50, StreetLampItemDestoryedDelayTime = 30;
    float ChangeColorMapItemChangeColorTime = 10, PostSuccessStateHideScreenDelayTime = 20,
          PostSuccessStateSkipHideScreenDelayTime = 1, PostSuccessStateGenEffectItemDelayTime = 15,
          PostSuccessStateHitEffectItemDelayTime = 10;
    float BallonChainDestroyDelayTime = 60, ButterflyItemSubCellTime = 80, MilkBoxItemHitCollectDelayTime = 5,
          GiftBoxHitCollectDelayTime = 20, ColorItemMatchFrameTime = 18, MatchItemDestroyViewFrames = 6;
    int32_t Lod1 = 3, Lod2 = 6, Lod3 = 9;
    // From here down the initial values are zero or false, so a field that the scene data omits
    // stays zero rather than taking a preset number.
    float EffectGenDelayTime = 0, FourDelayTime = 0, FourFourDelayTime = 0, FourFourFallForbidTime = 0,
          EffectSwapDelayTime = 0;
    bool ResetWeight = false;
    float ReduceRate = 0, RakeHitedItemDelayTime = 0, RakeFobiddenFallDelayTime = 0, CurtainCollectItemTime = 0,
          CurtainCollectCoinAniTime = 0, CurtainCollectMilkBoxAniTime = 0, GloveViewMoveDataT = 0,
          GloveViewMoveDataDur = 0, GloveViewMoveDataRemove = 0, GloveSwapItemDelayTime = 0;
    float FallActionFrames1 = 0, FallActionFrames2 = 0, FallActionFrames3 = 0, FallActionFrames4 = 0,
          FallActionFrames5 = 0, FallActionFrames6 = 0, FallActionFrames7 = 0, FallActionFrames8 = 0,
          FallActionFrames9 = 0, SideslipFallActionFramesAddition = 0;

    // Copies MaskEffect into the view's effect mask.
    void setValues();
    void ToggleShowEffect() { MaskEffect = !MaskEffect; }

protected:
    void Start() override { setValues(); }
    // Repeats the copy each update, so a change made by ToggleShowEffect or in the inspector
    // reaches the view on the next frame.
    void Update() override { setValues(); }
};

// Marks the root of the action editor scene.
class ActionEditorRoot : public engine::Component {};

}  // namespace Core::Editor
