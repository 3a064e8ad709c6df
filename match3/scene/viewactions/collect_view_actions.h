#pragma once
// Collected items on their way to the goal: the flight of a piece, the
// curtain handing over its target, the cloud and dog-ball collections, the
// winning-streak reward icons and the "+N" counters of event items. Main
// thread only; missing views, effects or components end silently.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vector.h"
#include "match3/bus/message_structs.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/color_type.h"
#include "match3/core/engine_view_id.h"
#include "match3/core/item_type.h"
#include "match3/core/tool_vo.h"
#include "match3/view/sprite_view_com.h"

namespace Core {

class View;

class ViewActionTools {
public:
    // The first legacy animation under the view plays the name; without one the
    // first animator is reset and plays the state of that name from its start.
    static void PlayAni(View* view, std::string_view name);
};

class FlightCollectViewAction {
public:
    static constexpr int32_t Segments = 10;
    static void Play(int32_t hashCode, int32_t row, int32_t col, float duration, engine::Vector3 vector, float statDelay);
    // The flight's key frames from start to end over duration seconds.
    static std::shared_ptr<OneKeyFrameDataList> Frames(engine::Vector3 start, engine::Vector3 end, float duration);
};

class CurtainCollect {
public:
    static constexpr int32_t CurtainCollectId = static_cast<int32_t>(EngineViewId::CurtainCollect);
    static void Play(int32_t hashCode, int32_t row, int32_t col, ItemType itemType, int32_t level);
    static SpritePtr GetTargetSprite(View* view);
    static void SetSprite(View* view, SpritePtr sprite);
    static engine::Vector3 GetTargetGoPosition(View* view);
};

class CloudItemCollectView {
public:
    static constexpr int32_t CloudsHitId = static_cast<int32_t>(EngineViewId::Effect_CloudsHit);
    static void Play(int32_t row, int32_t col, float endPosY);
};

class DogBallCollectView {
public:
    static void Play(int32_t hashCode);
};

// The banner of a winning streak's rewards, then one icon per tool flying to
// its cell (or, for extra moves, to the moves counter, which then adds them).
class WinningStreakCRewardView {
public:
    // The banner of reward level n is view id base + n (the extra-moves one at 0).
    static constexpr int32_t RewardViewIdBase = static_cast<int32_t>(EngineViewId::EffectWinningStreakCAddFiveIcon);
    static constexpr int32_t RewardIconId = static_cast<int32_t>(EngineViewId::WinningRewardIcon);
    static constexpr int32_t UiLayer = 36, RewardSoundId = 200555;
    static constexpr int32_t StepActivity = 207;
    static constexpr float IconDelay = 1.28f, IconFlight = 0.15f;
    // Nothing for an empty list; the banner made, else null.
    static View* Play(const std::vector<ToolVo>& toolList, int32_t rewardLevel);
    // What the script host runs when an extra-moves icon lands.
    static std::string AddStepChunk(int32_t step);
};

// The "+N" counters of event items collected on the board.
class CommonEffectViewAction {
public:
    static constexpr int32_t ActivityItemId = static_cast<int32_t>(EngineViewId::Effect_ActivityItem), UiLayer = 36;
    // Over the running event issues, in order.
    static void ActivityItemCollectViewCommand(int32_t row, int32_t col, ColorType color, ItemType itemType,
                                               int32_t num, bool isSuccessState, bool isStepTrans);
    static void ActivityItemCollectViewCommand(int32_t row, int32_t col, ColorType color, ItemType itemType,
                                               int32_t num, bool isSuccessState, bool isStepTrans,
                                               const std::vector<int32_t>& issueList);
    static void showEffectView(View* effect, int32_t audioId, int32_t count);
};

}  // namespace Core
