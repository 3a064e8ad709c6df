/*
 * Runs a match-3 robot: an order text selects a mode object, the bound level's events are passed
 * to that mode, and moves are asked of the game logic and played when the answer arrives. A
 * request sets a callback and then adds a view message; the callback plays the answer only if the
 * same level is still bound. A recorded level goes another way: its commands wait in queues and
 * are applied when the level's counters equal theirs. The in-app QA robot asks for moves in the
 * same manner but keeps its own event handlers and tokens.
 */
#include "qa/test_game_robot.h"

#include <algorithm>
#include <cctype>

#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/view/game_view_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/scene/game_message_view.h"
#include "match3/view/show_swap_tip_logic.h"
#include "qa/app_main_robot_mode.h"
#include "qa/cmd_robot_mode.h"
#include "qa/net_robot_mode.h"
#include "qa/recovery_robot_mode.h"
#include "qa/robot_op.h"
#include "qa/test_game.h"
#include "qa/test_game_income_calc_view_consume_process.h"
#include "qa/test_robot_local_set_view.h"
#include "qa/ui_robot_mode.h"
#include "runtime/platform/sys_config.h"

namespace Core::QA {

namespace {

// Returns s.size() when only blanks are left, so the result can serve as a substr start. The cast
// is needed because std::isspace is undefined for negative char values.
size_t skipBlanks(std::string_view s, size_t at = 0) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

// The leading run of letters, lower-cased.
std::string leadingWord(std::string_view s, size_t& end) {
    // For "  Local-5" the word is "local" and end becomes 7, the index of the dash. Text that
    // starts with no letter gives an empty word.
    size_t at = skipBlanks(s);
    std::string word;
    while (at < s.size() && std::isalpha(static_cast<unsigned char>(s[at])))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(s[at++])));
    end = at;
    return word;
}

// One pass: every queued command whose counters are due is applied, in queue
// order, and leaves the queue; the others stay.
template <class Cmd, class Due>
void applyDue(std::deque<Cmd>& queue, GameLogic* logic, Due due) {
    for (auto it = queue.begin(); it != queue.end();) {
        if (!due(*it)) {
            ++it;
            continue;
        }
        // The copy comes first because erase destroys the element, and the loop must go on from
        // the iterator that erase returns. With steps 2, 5 and 2 queued and 2 due, the first and
        // third are applied and the 5 stays.
        const Cmd cmd = *it;
        it = queue.erase(it);
        RobotOp::DealCmd(logic, cmd);
    }
}

}  // namespace

// Stops at the first bracket that goes too deep: with maxDepth 1, "[[1]]" fails at its second
// bracket. Only depth is checked, so text with missing or mismatched brackets can still pass and
// is left to the parser.
bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and the brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// The whole run of letters has to match: "LOCAL-3" is Local, while "localhost" is None.
OrderWord LeadingOrderWord(std::string_view order) {
    size_t end = 0;
    const std::string word = leadingWord(order, end);
    if (word == "local") return OrderWord::Local;
    if (word == "recovery") return OrderWord::Recovery;
    return OrderWord::None;
}

// For "recovery {}" the word ends at index 8 and the text from index 9 is returned. The word alone
// gives an empty string.
std::string ReplayRecordText(std::string_view order) {
    size_t end = 0;
    leadingWord(order, end);
    return std::string(order.substr(skipBlanks(order, end)));
}

TestGameRobot::TestGameRobot() = default;

TestGameRobot::~TestGameRobot() {
    // A closed QA robot is deleted later, when StartQARobot may already have put a new one in this
    // pointer, so it is cleared only if it still means this robot.
    if (currentQATestGameRobot == this) currentQATestGameRobot = nullptr;
    CloseQARobotNew();
    unbind();
    TestGameIncomeCalcViewConsumeProcess::SetCallBack(nullptr);
}

// When no branch matches, a mode that is already there stays, gets the new order and is started
// again; with no mode, nothing starts.
void TestGameRobot::SetTestUrl(const std::string& msg) {
    _msg = msg;
    if (TestGame::isAvailable) {
        // Commands left from an earlier record would otherwise be replayed in the next level.
        curToolCmds.clear();
        curFailBacks.clear();
        curDdaCmds.clear();
        curAddStepCmds.clear();
        curPlayerCmds.clear();
        curPauseToolCmds.clear();
        // The leading word alone chooses: a record's text may hold either word anywhere.
        const OrderWord word = LeadingOrderWord(msg);
        if (word == OrderWord::Local && msg.find('-') != std::string::npos) {
            RobotMode = std::make_unique<CMDRobotMode>();
        } else if (word == OrderWord::Recovery) {
            // What follows the word is the record's JSON text; a text that does not read (or
            // nests too deep to read safely) leaves no record loaded.
            const std::string json = ReplayRecordText(msg);
            RecoveryLevelUtils::TestRecovery(SysConfig::AppDir(), JsonDepthWithin(json) ? json : std::string());
            // A record with a value out of range is not replayed: it would overflow the level's counters.
            if (const auto record = RecoveryLevelUtils::OperLog(); record != nullptr) {
                if (const std::string fault = RecoveryRobotMode::RecordFault(*record); !fault.empty()) {
                    Match3LogBridge::LogError("replay record refused: " + fault);
                    RecoveryLevelUtils::ClearOperLog();
                }
            }
            RecoveryLevelUtils::setSaveTag(true);
            RobotMode = std::make_unique<RecoveryRobotMode>();
        }
        else if (remoteModes && NetRobotMode::IsIpAddress(msg)) {
            RobotMode = std::make_unique<NetRobotMode>();
            // SetOrder below is given _msg, so the mode receives this base URL and not the address
            // as it was typed.
            _msg = NetRobotMode::BaseUrl(msg, testServerPort);
        }
        else if (TestRobotLocalSetView::I != nullptr && TestRobotLocalSetView::I->GetRepeat() > 0) {
            RobotMode = std::make_unique<UIRobotMode>();
        }
    } else if (msg == "Recovery") {
        // The order must equal the word in exactly this case, and no record text is read here;
        // "recovery" would get the mode below.
        RobotMode = std::make_unique<RecoveryRobotMode>();
    } else {
        RobotMode = std::make_unique<AppMainRobotMode>();
    }
    if (!RobotMode) return;
    RobotMode->setRobot(this);
    RobotMode->SetOrder(_msg);
    RobotMode->RunTestLevelTask();
}

GameLogic* TestGameRobot::boundLogic() const { return _logic != nullptr ? _logic->gameLogic : nullptr; }

// Removes the handlers from the level that _logic points to now, so it must run before that
// pointer is changed.
void TestGameRobot::unbind() {
    if (_logic == nullptr) return;
    GameViewEvents& e = _logic->gameViewEvents;
    e.onStateEnter.remove(stateToken_);
    e.OnInSwapAndCanTouch.remove(canTouchToken_);
    e.onSwapFail.remove(swapFailToken_);
    stateToken_ = canTouchToken_ = swapFailToken_ = 0;
}

void TestGameRobot::SetGameLogic(GameViewLogic* gameViewLogic) {
    // Reseeding at each bind keeps a level's random choices independent of how many were drawn in
    // the level before.
    _random.Seed(_randomSeed);
    if (_logic != gameViewLogic) unbind();
    _logic = gameViewLogic;
    waitingForSwapState_ = false;
    GameLogicInited();
}

void TestGameRobot::GameLogicInited() {
    if (_logic == nullptr) return;
    // Without this, a second call for the same level would register the handlers twice and lose
    // the first tokens.
    unbind();
    GameViewEvents& e = _logic->gameViewEvents;
    stateToken_ = e.onStateEnter.add([this](StateName s) { OnEnterState(s); });
    canTouchToken_ = e.OnInSwapAndCanTouch.add([this] { OnInSwapAndCanTouch(); });
    swapFailToken_ = e.onSwapFail.add([this] { OnSwapFail(); });
    // A level that already waits for a move gets its first one.
    if (dynamic_cast<AppMainRobotMode*>(RobotMode.get()) != nullptr) e.OnInSwapAndCanTouch();
}

void TestGameRobot::Update() {
    if (waitingForSwapState_) execInSwapAndCanTouch();
    if (RobotMode) RobotMode->Update();
}

void TestGameRobot::LevelReleased() {
    unbind();
    _logic = nullptr;
    waitingForSwapState_ = false;
}

void TestGameRobot::Destroy() {
    RobotMode.reset();
    unbind();
}

void TestGameRobot::OnEnterState(StateName state) {
    if (RobotMode) RobotMode->OnEnterState(state);
}

void TestGameRobot::OnSwapFail() {
    if (RobotMode) RobotMode->OnSwapFail();
}

void TestGameRobot::OnInSwapAndCanTouch() {
    waitingForSwapState_ = true;
    execInSwapAndCanTouch();
}

void TestGameRobot::execInSwapAndCanTouch() {
    // The wait is dropped here, not put off: the next update does not try again, and only a new
    // event starts another wait.
    if (_logic == nullptr || _logic->gameViewData.isNeedEnterToolState) {
        waitingForSwapState_ = false;
        return;
    }
    if (_logic->gameViewData.state != StateName::SwapState) return;  // tested again on the next update
    // Cleared before the call, because the mode may raise the event again from inside it and
    // clearing afterwards would lose that new wait.
    waitingForSwapState_ = false;
    if (RobotMode) RobotMode->OnInSwapAndCanTouch();
}

void TestGameRobot::InSwapAndCanTouch(TriggerTip trigger) {
    if (!onOrOff || !_luaOk || robotPlayerMode == RobotPlayerModel::Recovery || _logic == nullptr) return;
    if (_logic->gameViewData.isSuccess || _logic->gameViewData.leftStep <= 0) return;
    GameLogic* logic = boundLogic();
    if (logic == nullptr || !logic->ViewCenter) return;
    if (robotPlayerMode == RobotPlayerModel::Smart && forcedMove) {
        if (std::optional<RobotPlayerCmd> forced = forcedMove()) {
            // A forced move needs no answer from the logic, so both counters go up together.
            ++movesRequested;
            ++movesAnswered;
            if (trigger) trigger();
            RobotOp::ExecRobotCmd(logic, std::move(forced), _random);
            return;
        }
    }
    GameViewLogic* bound = _logic;
    // Set before the message is added, so that the answer finds it. An answer dropped for a level
    // that was left is not counted, so movesRequested can stay above movesAnswered.
    TestGameIncomeCalcViewConsumeProcess::SetCallBack(
        [this, bound, trigger = std::move(trigger)](std::optional<RobotPlayerCmd> cmd) {
            // An answer for a level that has been left since finds nothing to touch.
            if (_logic != bound) return;
            ++movesAnswered;
            if (trigger) trigger();
            RobotOp::ExecRobotCmd(boundLogic(), std::move(cmd), _random);
        });
    ++movesRequested;
    logic->ViewCenter->AddMessage({TestGameIncomeCalcStruct{robotPlayerMode == RobotPlayerModel::Random, toolRate}});
}

void TestGameRobot::turnOnOrOff() {
    onOrOff = !onOrOff;
    // Turned on while the level waits for a move: what is due there is replayed at once.
    if (onOrOff && _logic != nullptr && _logic->gameViewData.state == StateName::SwapState) SwapStateEnter(nullptr);
}

bool TestGameRobot::StartQARobot(bool isRandom) {
    if (GameLogic::Instance == nullptr) return false;
    CloseQARobot();
    auto* robot = new TestGameRobot();
    robot->turnOnOrOff();
    // Set before binding, because the touch handler compares this pointer and a level's end closes
    // the robot through it.
    currentQATestGameRobot = robot;
    robot->SetQAGameLogic(GameViewLogic::Instance, isRandom);
    return true;
}

bool TestGameRobot::CloseQARobot() {
    TestGameRobot* robot = currentQATestGameRobot;
    if (robot == nullptr) return false;
    robot->CloseQARobotNew();
    currentQATestGameRobot = nullptr;
    // Closed from inside its own handlers too: it goes at the next main-thread drain.
    GameMessageView::PostMain([robot] { delete robot; });
    return true;
}

// Takes off the QA handlers but leaves the object alive. A second call finds qaLogic_ null and
// removes nothing, so both CloseQARobot and the destructor can call it.
bool TestGameRobot::CloseQARobotNew() {
    // Only while that level still runs: a level torn down took its events along.
    if (qaLogic_ != nullptr && qaLogic_ == GameViewLogic::Instance) {
        qaLogic_->gameViewEvents.onStateEnter.remove(qaStateToken_);
        qaLogic_->gameViewEvents.OnInSwapAndCanTouch.remove(qaCanTouchToken_);
    }
    qaLogic_ = nullptr;
    qaStateToken_ = qaCanTouchToken_ = 0;
    if (currentQATestGameRobot == this) currentQATestGameRobot = nullptr;
    return true;
}

void TestGameRobot::SetQAGameLogic(GameViewLogic* gameViewLogic, bool isRandom) {
    _logic = gameViewLogic;
    if (_logic == nullptr) return;
    qaLogic_ = _logic;
    qaStateToken_ = _logic->gameViewEvents.onStateEnter.add([this](StateName s) { OnQAEnterState(s); });
    // Moves are asked for when the level accepts touches: at the swap-state entry the logic still refuses them.
    qaCanTouchToken_ = _logic->gameViewEvents.OnInSwapAndCanTouch.add([this] {
        if (currentQATestGameRobot == this) QARunStep();
    });
    ShowSwapTipLogic::isNeedShowSwapTip = false;
    _random.Seed(_randomSeed);
    robotPlayerMode = isRandom ? RobotPlayerModel::Random : RobotPlayerModel::Smart;
    // The touch event may have been raised before the handler was added, so a level already in the
    // swap state gets its first request at once.
    if (_logic->gameViewData.state == StateName::SwapState) QARunStep();
}

// Unlike InSwapAndCanTouch, this does not test the on switch, the scripts or the steps left,
// counts no moves and asks with a tool rate of 0.
void TestGameRobot::QARunStep() {
    GameLogic* logic = boundLogic();
    if (logic == nullptr || !logic->ViewCenter) return;
    GameViewLogic* bound = _logic;
    TestGameIncomeCalcViewConsumeProcess::SetCallBack([this, bound](std::optional<RobotPlayerCmd> cmd) {
        if (_logic != bound) return;
        RobotOp::ExecRobotCmd(boundLogic(), std::move(cmd), _random);
    });
    logic->ViewCenter->AddMessage({TestGameIncomeCalcStruct{robotPlayerMode == RobotPlayerModel::Random, 0.0f}});
}

void TestGameRobot::OnQAEnterState(StateName state) {
    switch (state) {
        case StateName::FailState:
        case StateName::PostSuccessState:
        case StateName::SuccessState: CloseQARobot(); break;
        default: break;
    }
}

// All three values must match: a command with inSwapNum 2, step 5 and ddaType 3 is applied only in
// a kind 3 pass at swap entry 2 with 5 steps used. Otherwise it stays queued.
void TestGameRobot::CheckDDA(GameViewLogic* gameViewLogic, int32_t ddaType) {
    if (!replaying() || gameViewLogic == nullptr) return;
    const int32_t swapNum = gameViewLogic->gameViewData.enterSwapNum;
    const int32_t used = gameViewLogic->gameViewData.useStep;
    applyDue(curDdaCmds, gameViewLogic->gameLogic, [&](const RobotDDACmd& c) {
        return c.inSwapNum == swapNum && c.step == used && c.ddaType == ddaType;
    });
}

void TestGameRobot::CheckDDA(GameLogic* gameLogic, int32_t useStep, int32_t ddaType) {
    if (!replaying() || gameLogic == nullptr) return;
    const int32_t swapNum = gameLogic->enterSwapNum;
    applyDue(curDdaCmds, gameLogic, [&](const RobotDDACmd& c) {
        return c.inSwapNum == swapNum && c.step == useStep && c.ddaType == ddaType;
    });
}

void TestGameRobot::ExecDDACmd(GameViewLogic* gameViewLogic) { CheckDDA(gameViewLogic, 3); }

void TestGameRobot::StartAddStepCmd(GameLogic* gameLogic) {
    if (!replaying() || gameLogic == nullptr) return;
    // The test accepts every command, so the queue is empty afterwards.
    applyDue(curAddStepCmds, gameLogic, [](const RobotAddStepCmd&) { return true; });
}

void TestGameRobot::ExecPauseToolStateCmd(GameViewLogic* gameViewLogic) {
    if (!replaying() || gameViewLogic == nullptr || gameViewLogic->gameLogic == nullptr) return;
    GameLogic* logic = gameViewLogic->gameLogic;
    const int32_t swapNum = logic->enterSwapNum;
    const int32_t used = gameViewLogic->gameViewData.useStep;
    applyDue(curPauseToolCmds, logic,
             [&](const RobotPauseToolStateCmd& c) { return c.inSwapNum == swapNum && c.step == used; });
}

void TestGameRobot::ExecPlayerCmd(GameViewLogic* gameViewLogic) {
    if (!replaying() || gameViewLogic == nullptr || gameViewLogic->gameLogic == nullptr) return;
    GameLogic* logic = gameViewLogic->gameLogic;
    // Both counters are read once, so a command that changes them does not alter which others are
    // due in this pass.
    const int32_t swapNum = logic->enterSwapNum;
    const int32_t used = gameViewLogic->gameViewData.useStep;
    applyDue(curPlayerCmds, logic, [&](const RobotPlayerCmd& c) { return c.inSwapNum == swapNum && c.step == used; });
}

// Difficulty commands go first, then pause-tool commands, then moves, so a recorded move meets the
// state the others leave. The trigger runs even if nothing was due, but not when the robot is not
// replaying.
void TestGameRobot::SwapStateEnter(TriggerTip trigger) {
    if (!replaying() || _logic == nullptr) return;
    if (!curDdaCmds.empty()) ExecDDACmd(_logic);
    if (!curPauseToolCmds.empty()) ExecPauseToolStateCmd(_logic);
    if (!curPlayerCmds.empty()) ExecPlayerCmd(_logic);
    if (trigger) trigger();
}

void TestGameRobot::FailStateEnter(TriggerTip trigger) {
    if (!replaying() || _logic == nullptr) return;
    const int32_t used = _logic->gameViewData.useStep;
    // One continue per fail: a second one logged at the same count waits for the next fail.
    auto it = std::find_if(curFailBacks.begin(), curFailBacks.end(),
                           [used](const RobotFailBackCmd& c) { return c.step == used; });
    if (it != curFailBacks.end()) {
        const RobotFailBackCmd cmd = *it;
        curFailBacks.erase(it);
        RobotOp::DealCmd(boundLogic(), cmd);
        // These passes follow a continue and are skipped when none was logged at this step count.
        for (int32_t kind : {4, 5, 7}) CheckDDA(_logic, kind);
    }
    if (trigger) trigger();
}

bool TestGameRobot::IsReceiveMatch3Editor() const { return RobotMode && RobotMode->IsReceiveMatch3Editor(); }

void TestGameRobot::ChangeLevel(const LevelOrder& order) {
    if (_changeLevelAction) _changeLevelAction(order);
}

}  // namespace Core::QA
