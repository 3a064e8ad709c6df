#pragma once
// The level scene's view actions that the logic-to-view consumers start:
// landing shakes, border bumps, portal falls, conveyor ends, special-piece
// forming, tool effects, board effects, jam growth and collection flights.
// Each works on the running level's views and runner; a missing view or
// runner makes it do nothing. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/game_action.h"
#include "match3/core/tool_vo.h"

namespace Core {

class View;

// Runs key frames on a view on the level's runner, tied to the view; the end
// callback runs when they have played. Null when there is no view or runner.
GameAction* RunViewKeyFrames(View* view, std::shared_ptr<KeyFrameArray> frames, std::function<void()> end = {});
GameAction* RunViewKeyFrames(View* view, std::shared_ptr<OneKeyFrameDataList> frames, std::function<void()> end = {});

// An effect view that removes itself once its animations have played.
void RemoveEffectWhenDone(View* effect);

class NewFallShakeViewAction {
public:
    // Scale above 0: the shake peaks at scale + 0.1 and settles at scale; else
    // it settles at the view's base scales.
    static void Play(int32_t hashCode, float scale);
};

class GameItemMoveToBoundaryViewAction {
public:
    static void Play(int32_t hashCode, MoveDirection direction);
};

class TransmitFall {
public:
    static void PlayFallFrom(int32_t hashCode, const GenericFallViewStruct& fall);
    static void PlayFallTo(int32_t hashCode, ItemType itemType, bool isOriUseOneScale, const GenericFallViewStruct& fall,
                           bool isToHiddenMap);
};

class ConveyorMoveEndItemView {
public:
    // duration in logic frames.
    static void Play(int32_t oldHashCode, int32_t newHashCode, Point fromCell, Point fromCellEnd, Point toCellStart,
                     Point toCell, int32_t duration);
};

class GenEffectView {
public:
    static constexpr int32_t ComposeEffectId = 21;
    static void PlayMatchItemAction(int32_t hashCode, float effectGenCellX, float effectGenCellY, float cellX,
                                    float cellY);
    static void ShowComposeEffectView(int32_t hashCode, int32_t row, int32_t col);
};

class RefreshView {
public:
    static constexpr int32_t RefreshEffectId = 68;
    static void Play();
};

// The boosters' effects: rake and scissor sweep from one cell to another,
// shovel and basket play on a cell.
class ToolEffectViews {
public:
    static constexpr int32_t ShovelId = 571, ScissorId = 572, RakeId = 573, BasketId = 574;
    static void PlaySweep(int32_t viewId, int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
                          bool needRotate);
    static void PlayOnCell(int32_t viewId, int32_t row, int32_t col, bool removeWhenDone);
};

class JamItemExtendView {
public:
    static constexpr int32_t JamId = 147, JamWaterExtendId = 146, RichJamId = 160;
    static void Play(int32_t row, int32_t col, AroundDir dir);
    static void PlayRich(int32_t row, int32_t col, AroundDir dir, AroundDir dstDir);
};

class CollectViews {
public:
    static void FlightCollect(const FlightCollectViewStruct& m);
    static void DogBallCollect(int32_t hashCode);
    // The cloud-hit effect on the cell, playing down when endPosY lies below the cell, else up.
    static constexpr int32_t CloudsHitId = 356;
    static void CloudCollect(int32_t row, int32_t col, float endPosY);
};

// The winning-streak reward: its effect under the user interface's layer with
// its sound. The effect's tool display and what follows belong to the user
// interface, which the headless scene does not have.
class WinningStreakCRewardView {
public:
    static constexpr int32_t RewardViewIdBase = 403, UiLayer = 36, RewardSoundId = 200555;
    // Nothing for an empty list; the effect made, else null.
    static View* Play(const std::vector<ToolVo>& toolList, int32_t rewardLevel);
};

// The straight move of a key-frame raw record: n equal steps of the fixed step.
std::shared_ptr<OneKeyFrameDataList> StraightMoveFrames(Point from, Point to, int32_t steps, float stepSeconds);

}  // namespace Core
