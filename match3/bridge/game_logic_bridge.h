#pragma once
// Host services the running level calls: the fall animation curve, board and
// phone shakes, the test-scene flag and the patch table conversion. Each call
// without an installed callback is ignored (or answers 0 / false).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "match3/bridge/patch_config.h"

namespace Core {

class ViewMessageProcessMap;

class GameLogicBridge {
public:
    struct Callbacks {
        std::function<float(float current, float last)> getAnimationCurveDelta2;
        std::function<float(float time)> getAnimationCurveDelta1;
        std::function<void(int32_t lastCol, int32_t lastRow)> initAnimationCurve;
        std::function<void(int32_t strength)> triggerBoardShaken;
        std::function<void(int32_t strength)> preparePhoneShaken;
        std::function<bool()> isTestGame;
        // Sets up the queue of actions posted to the main thread.
        std::function<void()> initPostMain;
        // Fills the view's table of handlers, one per logic-to-view record type.
        std::function<void(ViewMessageProcessMap&)> viewConsumeProcessManagerInit;
        // The test scene plays (or has a single step left, which the call takes).
        std::function<bool()> isTestGamePlaying;
        // A replay robot drives the level.
        std::function<bool()> isRobotRecoveryMode;
        // Queues an action for the main thread (any thread).
        std::function<void(std::function<void()>)> postMain;
        // The moves left as the logic last stored them.
        std::function<void(int32_t)> setLeftStep;
        std::function<int32_t()> getLeftStep;
    };

    static void Install(Callbacks callbacks);
    static void Reset();

    static float getAnimationCurveDelta2(float current, float last);
    static float getAnimationCurveDelta1(float time);
    // Points getAnimationCurveDelta1 at a plain reader of a host object (the
    // object is kept alive with it): the fall asks twice per falling piece per
    // frame, and this spares that a std::function call and the host's own
    // lookup. The next Install goes back to the installed callback.
    using CurveReader = float (*)(const void* source, float time);
    static void SetAnimationCurveDelta1(CurveReader read, std::shared_ptr<const void> source);
    static void initAnimationCurve(int32_t a, int32_t b);
    static void triggerBoardShaken(int32_t strength);
    static void preparePhoneShaken(int32_t strength);
    static bool IsTestGame();
    static void InitPostMain();
    static void ViewConsumeProcessManagerInit(ViewMessageProcessMap& map);
    static void SetIsTestGame(bool value);
    static bool TestGamePlaying();
    static bool IsRobotRecoveryMode();
    // Without a host queue the action is dropped (and reported as dropped).
    static bool PostMain(std::function<void()> action);
    // The host's count of moves left; the logic reads and writes it through
    // here. Without a host the bridge keeps it itself.
    static void SetLeftStep(int32_t num);
    static int32_t GetLeftStep();

    // A seed from the host's clock, for draws that need no replay.
    static uint32_t ClockSeed();
    static void SetClockSeedSource(std::function<uint32_t()> source);

    // The host's patch table: an array of objects with the keys "PatchLevel",
    // "PatchInitialRate", "PatchDropRate" and "TokenReach". A key that is
    // missing or not an integer reads as 0; an entry that is not an object is
    // skipped. Anything but an array gives an empty list.
    static std::vector<patchConfig> TransPatchConfig(const nlohmann::json& table);
};

}  // namespace Core
