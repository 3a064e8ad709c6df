#include "qa/recovery_robot_mode.h"

#include <cstdint>
#include <optional>

#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/view/game_view_logic.h"

namespace Core::QA {

namespace {

// "Recovery" alone resumes the level the host is rebuilding; anything after
// "Recovery " is a record the mode must start itself.
constexpr size_t kBareOrderLength = 9;

template <class Queue, class List>
void append(Queue& queue, const List& list) {
    queue.insert(queue.end(), list.begin(), list.end());
}

// Bounds of a record's values: far above what a level holds, low enough that
// no sum or neighbour of them leaves 32 bits.
constexpr int64_t kMaxLevelId = 1'000'000;
constexpr int64_t kMaxMoves = 1'000'000;       // a level's moves, and moves used when a command was logged
constexpr int64_t kMaxAddedMoves = 999;       // moves one continue, watch or difficulty answer adds
constexpr int64_t kMaxCell = 99;              // a row or column (-1: no cell)
constexpr int64_t kMaxCount = 1'000'000;      // swap entries, tool indices and the like
constexpr size_t kMaxListLength = 100'000;

class RangeCheck {
public:
    void check(const std::string& field, int64_t value, int64_t low, int64_t high) {
        if (fault_ || (value >= low && value <= high)) return;
        fault_ = "field " + field + " is " + std::to_string(value) + ", outside " + std::to_string(low) + " to " +
                 std::to_string(high);
    }
    void length(const std::string& field, size_t n) {
        if (!fault_ && n > kMaxListLength)
            fault_ = "field " + field + " holds " + std::to_string(n) + " entries, more than " +
                     std::to_string(kMaxListLength);
    }
    void cell(const std::string& at, int32_t row, int32_t col) {
        check(at + ".row", row, -1, kMaxCell);
        check(at + ".col", col, -1, kMaxCell);
    }
    void step(const std::string& at, int32_t step) { check(at + ".step", step, 0, kMaxMoves); }
    std::string fault() const { return fault_.value_or(""); }

private:
    std::optional<std::string> fault_;
};

std::string at(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

}  // namespace

std::string RecoveryRobotMode::RecordFault(const GameOperLog& r) {
    RangeCheck c;
    c.check("levelId", r.levelId, 1, kMaxLevelId);
    c.check("step", r.step, 0, kMaxMoves);
    c.check("bonusLevel", r.bonusLevel, 0, kMaxLevelId);
    c.check("failCount", r.failCount, 0, kMaxCount);
    c.check("logicFrameRate", r.logicFrameRate, 0, 1000);
    c.check("maxInfiniteStepLevel", r.maxInfiniteStepLevel, -1, kMaxLevelId);
    c.length("issueList", r.issueList.size());
    // Each command list: its length, then each command's move count and own fields.
    const auto each = [&c](const char* name, const auto& list, const auto& fields) {
        c.length(name, list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string f = at(name, i);
            c.step(f, list[i].step);
            fields(f, list[i]);
        }
    };
    // Every move the record adds, summed: the level's moves stay within 32 bits.
    int64_t added = 0;
    each("logs", r.logs, [&](const std::string& f, const RobotPlayerCmd& m) {
        c.cell(f, m.row, m.col);
        c.check(f + ".dir", m.dir, 0, 5);
        if (m.tool > 100) c.check(f + ".tool", m.tool, 101, 104);
        else c.check(f + ".tool", m.tool, 0, 4);
        c.check(f + ".inSwapNum", m.inSwapNum, 0, kMaxCount);
    });
    each("tools", r.tools, [&](const std::string& f, const RobotAddToolCmd& t) {
        c.cell(f, t.row, t.col);
        c.check(f + ".toolType", t.toolType, 0, kMaxCount);
        c.check(f + ".addStep", t.addStep, 0, kMaxAddedMoves);
        c.check(f + ".index", t.index, 0, kMaxCount);
        added += t.addStep;
    });
    each("failBacks", r.failBacks, [&](const std::string& f, const RobotFailBackCmd& b) {
        c.check(f + ".value1", b.value1, 0, kMaxAddedMoves);
        c.length(f + ".value2", b.value2.size());
        for (size_t k = 0; k < b.value2.size(); ++k) c.check(f + ".value2[" + std::to_string(k) + "]", b.value2[k], 0, kMaxCount);
        added += b.value1;
    });
    each("dda", r.dda, [&](const std::string& f, const RobotDDACmd& d) {
        c.check(f + ".inSwapNum", d.inSwapNum, 0, kMaxCount);
        c.length(f + ".values", d.values.size());
        // Kind 2 adds moves; the other kinds carry seeds, switches and weights.
        if (d.ddaType == 2 && !d.values.empty()) {
            c.check(f + ".values[0]", d.values[0], 0, kMaxAddedMoves);
            added += d.values[0];
        }
    });
    each("addSteps", r.addSteps, [&](const std::string& f, const RobotAddStepCmd& a) {
        c.check(f + ".value1", a.value1, 0, 2);
        c.check(f + ".value2", a.value2, 0, kMaxAddedMoves);
        added += a.value2;
    });
    each("guidePauseTools", r.guidePauseTools, [&](const std::string& f, const RobotPauseToolStateCmd& p) {
        c.check(f + ".inSwapNum", p.inSwapNum, 0, kMaxCount);
    });
    c.check("moves added in all", added, 0, kMaxMoves);
    return c.fault();
}

void RecoveryRobotMode::SetOrder(const std::string& order) {
    isNeedChangeLevel = order.size() > kBareOrderLength;
    ended = false;
    failDueAt_ = -1;
    swapPending_ = false;
    if (_robot == nullptr) return;
    append(_robot->curPlayerCmds, RecoveryLevelUtils::GetPlayerCmds());
    append(_robot->curToolCmds, RecoveryLevelUtils::GetAddToolCmds());
    append(_robot->curFailBacks, RecoveryLevelUtils::GetFailBackCmds());
    append(_robot->curDdaCmds, RecoveryLevelUtils::GetDDACmds());
    append(_robot->curAddStepCmds, RecoveryLevelUtils::GetAddStepCmds());
    append(_robot->curPauseToolCmds, RecoveryLevelUtils::GetRobotGuidePauseToolStateCmds());
    _robot->toolRate = 0;
    _robot->robotPlayerMode = RobotPlayerModel::Recovery;
    if (!_robot->isOn()) _robot->turnOnOrOff();
}

void RecoveryRobotMode::RunTestLevelTask() {
    if (!isNeedChangeLevel || _robot == nullptr) return;
    TestGameAssertBridge::NewLevel();
    LevelOrder order;
    order["Recovery"] = true;
    _robot->ChangeLevel(order);
}

void RecoveryRobotMode::OnEnterState(StateName state) {
    if (state == StateName::SwapState) OnSwap();
    else if (state == StateName::FailState) OnFail();
}

// The entry's commands wait for the ready-for-a-move report: touches that
// reach the logic before it accepts them leave its move half done.
void RecoveryRobotMode::OnSwap() { swapPending_ = true; }

void RecoveryRobotMode::OnFail() { failDueAt_ = updates_ + 2; }

void RecoveryRobotMode::OnInSwapAndCanTouch() {
    if (_robot == nullptr) return;
    if (swapPending_) {
        swapPending_ = false;
        _robot->SwapStateEnter([this] { checkEnd(); });
    }
    // The replay player asks for no moves: the request is refused by the robot.
    _robot->InSwapAndCanTouch([this] { checkEnd(); });
}

void RecoveryRobotMode::Update() {
    ++updates_;
    if (_robot == nullptr) return;
    if (failDueAt_ >= 0 && updates_ >= failDueAt_) {
        failDueAt_ = -1;
        _robot->FailStateEnter([this] { checkEnd(); });
    }
    if (!isNeedChangeLevel && GameViewLogic::Instance != nullptr && _robot->_logic != GameViewLogic::Instance)
        _robot->SetGameLogic(GameViewLogic::Instance);
}

void RecoveryRobotMode::checkEnd() {
    if (_robot == nullptr) return;
    if (_robot->curPlayerCmds.empty() && _robot->curFailBacks.empty() && _robot->curDdaCmds.empty() &&
        _robot->curAddStepCmds.empty() && _robot->curPauseToolCmds.empty())
        OnLevelEnd(false);
}

void RecoveryRobotMode::OnLevelEnd(bool isSuccess) {
    if (_robot == nullptr) return;
    ended = true;
    failDueAt_ = -1;
    swapPending_ = false;
    if (_robot->isOn()) _robot->turnOnOrOff();
    if (_robot->OnLevelEnd) _robot->OnLevelEnd(isSuccess ? "True" : "False");
}

}  // namespace Core::QA
