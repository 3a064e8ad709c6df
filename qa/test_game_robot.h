#pragma once
// The robot that plays a match-3 level by itself. Each time the level waits
// for a move and accepts touches, the robot asks the logic for a move (a
// view-to-logic message); the logic answers with a command on the main thread
// and the robot sends it as simulated touches. What is chosen, where level
// orders come from and what a level's end does is up to its mode.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "match3/core/base_state.h"
#include "match3/core/game_oper_log.h"
#include "match3/scene/game_scene.h"
#include "qa/robot_random.h"

namespace Core {
class GameLogic;
class GameViewLogic;
}  // namespace Core

namespace Core::QA {

enum class RobotPlayerModel : int32_t { Random = 0, Smart = 1, Recovery = 2 };

// The string-keyed level settings a mode hands to the host ("level", "step",
// "timeScale", "ddaOpen", "toolJson", "stepsToolJson", "seed", "ddaTest", "Recovery").
using LevelOrder = nlohmann::ordered_json;
using LuaDelegate = std::function<void(const std::string&)>;
using DetailsCallBack = std::function<nlohmann::ordered_json()>;
using TriggerTip = std::function<void()>;

class TestGameRobot;

// Outside JSON nests no deeper than this (the robot's orders and records are
// a few levels deep); deeper text is refused before it is parsed.
constexpr int kMaxOrderJsonDepth = 16;
// Whether every bracket of the JSON text (outside its strings) nests at most maxDepth deep.
bool JsonDepthWithin(std::string_view text, int maxDepth = kMaxOrderJsonDepth);

// The kind of an order, by its leading word only ("local" or "recovery", any
// letter case, after leading blanks); the rest of the text never chooses it.
enum class OrderWord { None, Local, Recovery };
OrderWord LeadingOrderWord(std::string_view order);
// The text after a replay order's leading word and the blanks after it: the record's JSON.
std::string ReplayRecordText(std::string_view order);

class IRobotMode {
public:
    virtual ~IRobotMode() = default;
    virtual TestGameRobot* robot() const = 0;
    virtual void setRobot(TestGameRobot* robot) = 0;
    virtual void SetOrder(const std::string& order) = 0;
    virtual void RunTestLevelTask() = 0;
    virtual void OnEnterState(StateName state) = 0;
    virtual void OnSwapFail() = 0;
    virtual void OnInSwapAndCanTouch() = 0;
    virtual void Update() = 0;
    virtual bool IsReceiveMatch3Editor() = 0;
};

class TestGameRobot : public IGameSceneRobot {
public:
    TestGameRobot();
    ~TestGameRobot() override;
    TestGameRobot(const TestGameRobot&) = delete;
    TestGameRobot& operator=(const TestGameRobot&) = delete;

    std::string _msg;
    bool _luaOk = false;
    std::unique_ptr<IRobotMode> RobotMode;
    RobotPlayerModel robotPlayerMode = RobotPlayerModel::Random;
    bool onOrOff = false;
    GameViewLogic* _logic = nullptr;
    // Drives the booster target search; reseeded from _randomSeed at each bind.
    RobotRandom _random;
    std::function<void(const LevelOrder&)> _changeLevelAction;
    std::function<void(int32_t, const std::string&)> _onChangeABTest;
    std::function<void(bool)> _checkTextureSame;
    std::function<void(bool)> _checkGameLogicSame;
    DetailsCallBack _detailsCallBack;
    std::deque<RobotAddToolCmd> curToolCmds;
    std::deque<RobotFailBackCmd> curFailBacks;
    std::deque<RobotDDACmd> curDdaCmds;
    std::deque<RobotAddStepCmd> curAddStepCmds;
    std::deque<RobotPlayerCmd> curPlayerCmds;
    std::deque<RobotPauseToolStateCmd> curPauseToolCmds;
    float toolRate = 0;
    LuaDelegate OnLevelEnd;
    // The swap the running guide forces, when one does; the smart player plays it instead of its own.
    std::function<std::optional<RobotPlayerCmd>()> forcedMove;
    LuaDelegate ErrorLog;
    // The test-task server's port of an IP order (QA builds with the remote modes).
    int32_t testServerPort = 9999;
    // Whether an IP order takes tasks from the network: only a program built
    // for QA turns it on (tessily-robot-qa), or a tree built with TESSILY_QA_REMOTE.
#if TESSILY_QA_REMOTE
    static inline bool remoteModes = true;
#else
    static inline bool remoteModes = false;
#endif
    // The seed of _random at the next bind (the host sets it from the order's seed).
    uint32_t _randomSeed = 1;

    // Chooses and starts a mode from an order.
    void SetTestUrl(const std::string& msg);
    void SetLuaOk() { _luaOk = true; }
    void SetGameLogic(GameViewLogic* gameViewLogic);
    void GameLogicInited();
    void Update() override;
    void Destroy();
    void OnEnterState(StateName state);
    void OnSwapFail();
    void OnInSwapAndCanTouch();
    // Requests one move; the trigger runs on the answer, just before the touches.
    void InSwapAndCanTouch(TriggerTip trigger);
    void turnOnOrOff();
    bool isOn() const { return onOrOff; }
    void DoClick() {}
    bool IsReceiveMatch3Editor() const;
    void ChangeLevel(const LevelOrder& order);
    void SetChangeLevel(std::function<void(const LevelOrder&)> action) { _changeLevelAction = std::move(action); }
    void SetChangeABTest(std::function<void(int32_t, const std::string&)> action) { _onChangeABTest = std::move(action); }
    void SetTextureCheck(std::function<void(bool)> action) { _checkTextureSame = std::move(action); }
    void SetGameLogicCheck(std::function<void(bool)> action) { _checkGameLogicSame = std::move(action); }
    void SetDetailsCallBack(DetailsCallBack action) { _detailsCallBack = std::move(action); }

    // ---- replay of a level record (each acts only while on, scripts ready, replay player) ----
    // A difficulty pass of one kind at the view's counters.
    void CheckDDA(GameViewLogic* gameViewLogic, int32_t ddaType);
    // A difficulty pass of one kind at the logic's swap-entry count (level start).
    void CheckDDA(GameLogic* gameLogic, int32_t useStep, int32_t ddaType) override;
    void ExecDDACmd(GameViewLogic* gameViewLogic);
    // Every recorded move addition at once (level start).
    void StartAddStepCmd(GameLogic* gameLogic) override;
    void ExecPauseToolStateCmd(GameViewLogic* gameViewLogic);
    void ExecPlayerCmd(GameViewLogic* gameViewLogic);
    void SwapStateEnter(TriggerTip trigger);
    void FailStateEnter(TriggerTip trigger);

    // ---- the in-app QA robot: plays the open level until it ends ----
    static inline TestGameRobot* currentQATestGameRobot = nullptr;
    // False without a running level; closes a QA robot that runs.
    static bool StartQARobot(bool isRandom);
    static bool CloseQARobot();
    bool CloseQARobotNew();
    void SetQAGameLogic(GameViewLogic* gameViewLogic, bool isRandom);
    void QARunStep();
    void OnQAEnterState(StateName state);

    // The host is about to destroy the bound level: handlers off, unbound.
    void LevelReleased() override;
    // The running level's logic of the bound view root, or none.
    GameLogic* boundLogic() const;
    // Answers received and commands sent (a null answer sends nothing).
    int64_t movesRequested = 0;
    int64_t movesAnswered = 0;
    // Expires when the robot is deleted: a handle a script kept then answers
    // that the robot was destroyed instead of reaching it.
    std::weak_ptr<const void> lifetime() const { return life_; }

private:
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
    bool replaying() const { return onOrOff && _luaOk && robotPlayerMode == RobotPlayerModel::Recovery; }
    void unbind();
    void execInSwapAndCanTouch();
    // ExecInSwapAndCanTouch waits for the swap state: tested on each update.
    bool waitingForSwapState_ = false;
    int32_t stateToken_ = 0, canTouchToken_ = 0, swapFailToken_ = 0;
    GameViewLogic* qaLogic_ = nullptr;
    int32_t qaStateToken_ = 0, qaCanTouchToken_ = 0;
};

}  // namespace Core::QA
