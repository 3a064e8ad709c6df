#pragma once
// The view side of one running level: the view object factory, the view's
// action runner, the view's copy of the level state (changed only by
// replayed logic messages) and the view events. One per level, reachable
// through Instance, main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "match3/board/level_mode.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/cell_data.h"
#include "match3/core/base_state.h"
#include "match3/core/item_type.h"
#include "match3/core/level_event.h"
#include "match3/core/randomizer.h"
#include "match3/core/row_col.h"
#include "match3/core/swap_tip.h"
#include "match3/view/anim_runner.h"
#include "match3/view/show_swap_tip_logic.h"

namespace Core {

class GameLogic;
class IViewFactory;

class GameViewData {
public:
    bool isSuccess = false;
    // Copies of the logic's targets at creation.
    std::vector<Target> targets;
    StateName state = StateName::BaseState;
    bool isNeedEnterToolState = false;
    int32_t enterSwapNum = 0;
    ToolUseState toolUseState = ToolUseState::None;
    std::optional<std::vector<SwapTip>> swapTips;
    int32_t leftStep = 0;
    int32_t useStep = 0;
    std::map<GuideType, std::string> guideList;
    std::vector<std::vector<ItemType>> _gameCellTopItemTypes;

    // Moves and target copies from the logic.
    void Init(const GameLogic* logic);
    // Per target what is still needed (the bonus coin: what was collected); none without targets.
    std::optional<std::vector<int32_t>> getCurTargetsNum() const;
    void SetLeftStep(int32_t v) { leftStep = v; }
    int32_t GetLeftStep() const { return leftStep; }
    void SetUseStep(int32_t v) { useStep = v; }
    int32_t GetUseStep() const { return useStep; }
    void SetGameCellTopItemTypes(std::vector<std::vector<ItemType>> v) { _gameCellTopItemTypes = std::move(v); }
    const std::vector<std::vector<ItemType>>& GetGameCellTopItemTypes() const { return _gameCellTopItemTypes; }
};

// Every event starts with a handler that does nothing, so raising one never
// needs a listener; after clearEvents raising is still safe and does nothing.
class GameViewEvents {
public:
    LevelEvent<int32_t, int32_t> StepChange{"StepChange"};
    LevelEvent<StateName> onStateEnter{"onStateEnter"};
    LevelEvent<StateName> onStateLeave{"onStateLeave"};
    LevelEvent<StateName> onStateEnterLogic{"onStateEnterLogic"};
    LevelEvent<StateName> onStateLeaveLogic{"onStateLeaveLogic"};
    LevelEvent<int32_t, ToolUseState> ToolChange{"ToolChange"};
    LevelEvent<int32_t> UseProp{"UseProp"};
    LevelEvent<int32_t> ConfirmUseProp{"ConfirmUseProp"};
    LevelEvent<> onAddRefreshNum{"onAddRefreshNum"};
    LevelEvent<std::string, std::string> onSwapItem{"onSwapItem"};
    LevelEvent<> onSwapFail{"onSwapFail"};
    LevelEvent<int32_t> OnBoosterChargerChangeValue{"OnBoosterChargerChangeValue"};
    LevelEvent<> OnBoosterChargerHandleTool{"OnBoosterChargerHandleTool"};
    LevelEvent<> TargetComplete{"TargetComplete"};
    LevelEvent<> ShowTargetFinishView{"ShowTargetFinishView"};
    LevelEvent<> SetLeftViewComplete{"SetLeftViewComplete"};
    LevelEvent<int32_t, int32_t, RowCol> PostSuccessEffectTrigger{"PostSuccessEffectTrigger"};
    LevelEvent<RowCol> PostSuccessStepToEffect{"PostSuccessStepToEffect"};
    LevelEvent<> PreSuccess{"PreSuccess"};
    LevelEvent<> Success{"Success"};
    LevelEvent<> Fail{"Fail"};
    LevelEvent<> TouchBoardOut{"TouchBoardOut"};
    LevelEvent<const OnTargetChangeStruct&> TargetChange{"TargetChange"};
    LevelEvent<> OnUserOperation{"OnUserOperation"};
    LevelEvent<> OnInSwapAndCanTouch{"OnInSwapAndCanTouch"};
    LevelEvent<> OnUseStep{"OnUseStep"};

    // Every event loses all its handlers.
    void clearEvents();
};

class GameViewLogic : public IShowSwapTipHost {
public:
    static inline GameViewLogic* Instance = nullptr;

    // What the move hints and the sounds need of the level scene (it installs
    // them); without them the hints animate nothing and every sound plays.
    struct Host {
        std::function<bool()> isInGuiding;
        std::function<bool()> robotPlaying;
        std::function<bool()> soundMuted;  // a saved record replays, or the test robot plays
        std::function<void(int32_t audioId, bool loop)> playSound;
        std::function<void(int32_t hashCode, SwapTipDirection direction)> swapTipPlay;
        std::function<void(int32_t hashCode)> swapTipStop, otherSwapTipPlay, otherSwapTipStop, lightPlay, lightStop;
        // Runs a chunk on the script host.
        std::function<void(const std::string& chunk)> doString;
    };
    static inline Host host;

    GameViewLogic(GameLogic* logic, IViewFactory* factory);
    ~GameViewLogic() override;
    GameViewLogic(const GameViewLogic&) = delete;
    GameViewLogic& operator=(const GameViewLogic&) = delete;
    // Expires when the view is deleted: a handle to it that outlives its level knows it is gone.
    std::weak_ptr<const void> lifetime() const { return life_; }

    std::unique_ptr<ShowSwapTipLogic> showSwapTipLogic;
    IViewFactory* ViewFactory = nullptr;
    GameViewEvents gameViewEvents;
    GameViewData gameViewData;
    std::unique_ptr<AnimRunner> animRunner;
    GameLogic* gameLogic = nullptr;
    // Draws for view decoration (the jump clip's pick, the jam's sprite). The
    // logic's system generator belongs to the logic thread; this one, seeded
    // from the clock like it, is drawn only here on the main thread.
    Randomizer viewRandomizer{0};
    int32_t viewRand(int32_t min, int32_t max) { return viewRandomizer.rand(min, max); }
    // The board snapshot of the last swap state: live item counts.
    std::optional<std::unordered_map<ItemType, int32_t>> itemCounts;
    // The board snapshot of the last swap state: cells by row, then column.
    std::vector<std::vector<CellData>> cells;
    // Storage a left level's view gives up (main thread): the next level's
    // copies of the board and of the move hints are written over it.
    static std::vector<std::vector<CellData>>& SpareCells();
    static std::vector<SwapTip>& SpareSwapTips();

    // One fixed step of the view: every view action, then the clip actions.
    void updateView();
    void destroy();
    int32_t GetItemCount(ItemType itemType) const;
    void playCommandSoundEffect(int32_t audioId);

    // IShowSwapTipHost.
    int32_t delay(float seconds, std::function<void()> callback) override;
    bool isAlive(int32_t action) const override;
    void destroyAction(int32_t action) override;
    float timeScale() const override;
    bool gameEnd() const override;
    const std::vector<SwapTip>* swapTips() const override;
    bool isInGuiding() const override;
    bool robotPlaying() const override;
    void swapTipPlay(int32_t hashCode, SwapTipDirection direction) override;
    void swapTipStop(int32_t hashCode) override;
    void otherSwapTipPlay(int32_t hashCode) override;
    void otherSwapTipStop(int32_t hashCode) override;
    void lightPlay(int32_t hashCode) override;
    void lightStop(int32_t hashCode) override;

private:
    bool destroyed_ = false;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
};

}  // namespace Core
