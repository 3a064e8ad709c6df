#include "match3/states/logic_consume_processes.h"

#include <memory>
#include <string>
#include <vector>

#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/logic_consume_process_manager.h"
#include "match3/bus/message_structs.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/states/tool_logic.h"

namespace Core {

namespace {

// Reads the record of T and hands it to Act with the running level.
template <class T>
class LogicRecordProcess : public ILogicMessageProcess {
public:
    void ProcessMessage(IConsumeProcess*, MessagePoolObjectHandle* handle, const MessageLocation& location) final {
        T record;
        if (handle == nullptr || !handle->Get(location, record)) {
            Match3LogBridge::LogError(std::string(Name()) + " can't find result");
            return;
        }
        if (GameLogic* level = GameLogic::Instance) Act(*level, record);
    }

protected:
    virtual const char* Name() const = 0;
    virtual void Act(GameLogic& level, const T& record) = 0;
};

class OnTouchBeginViewConsumeProcess final : public LogicRecordProcess<OnTouchBeginStruct> {
    const char* Name() const override { return "OnTouchBeginViewConsumeProcess"; }
    void Act(GameLogic& level, const OnTouchBeginStruct& m) override {
        if (level.screenTouchLogic) level.screenTouchLogic->onTouchBegin(m.pos.x, m.pos.y);
    }
};

class OnTouchMoveViewConsumeProcess final : public LogicRecordProcess<OnTouchMoveStruct> {
    const char* Name() const override { return "OnTouchMoveViewConsumeProcess"; }
    void Act(GameLogic& level, const OnTouchMoveStruct& m) override {
        if (level.screenTouchLogic) level.screenTouchLogic->onTouchMoved(m.pos.x, m.pos.y);
    }
};

class OnTouchEndViewConsumeProcess final : public LogicRecordProcess<OnTouchEndStruct> {
    const char* Name() const override { return "OnTouchEndViewConsumeProcess"; }
    void Act(GameLogic& level, const OnTouchEndStruct&) override {
        if (level.screenTouchLogic) level.screenTouchLogic->onTouchEnded();
    }
};

class UseToolViewConsumeProcess final : public LogicRecordProcess<UseToolStruct> {
    const char* Name() const override { return "UseToolViewConsumeProcess"; }
    void Act(GameLogic& level, const UseToolStruct& m) override {
        GameMode* mode = level.gameMode.get();
        if (mode == nullptr || !mode->toolLogic) return;
        switch (m.type) {
            case UseToolType::Hammer: mode->toolLogic->useHammer(); break;
            case UseToolType::Rake: mode->toolLogic->useRake(); break;
            case UseToolType::Glove: mode->toolLogic->useGlove(); break;
            case UseToolType::Cleaner: mode->toolLogic->useCleaner(); break;
            case UseToolType::Cancle: mode->toolState->cancleTool(); break;
            // Executing the selected cleaner comes with the tool state's cleaner.
            case UseToolType::TipUseBtn: break;
            default: break;
        }
    }
};

class PlusFiveViewConsumeProcess final : public LogicRecordProcess<PlusFiveStruct> {
    const char* Name() const override { return "PlusFiveViewConsumeProcess"; }
    void Act(GameLogic& level, const PlusFiveStruct& m) override {
        GameMode* mode = level.gameMode.get();
        if (mode == nullptr || !mode->toolLogic) return;
        std::vector<int32_t> tools;
        for (int32_t i = 0; i < m.length; ++i) tools.push_back(static_cast<int32_t>(m.GetExtraTools(i)));
        mode->toolLogic->plusFive(m.from, tools, m.step);
    }
};

class TestGameTouchCellsViewConsumeProcess final : public LogicRecordProcess<TestGameTouchCellsStruct> {
    const char* Name() const override { return "TestGameTouchCellsViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameTouchCellsStruct& m) override {
        if (m.len == 1) {
            level.touchCells({m.rowCol});
        } else {
            level.touchCells({m.rowCol, m.end});
        }
    }
};

class TestGameTouchCellStartViewConsumeProcess final : public LogicRecordProcess<TestGameTouchCellStartStruct> {
    const char* Name() const override { return "TestGameTouchCellStartViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameTouchCellStartStruct& m) override { level.fsm.touchCellStart(m.rowCol); }
};

class TestGameTouchCellEndViewConsumeProcess final : public LogicRecordProcess<TestGameTouchCellEndStruct> {
    const char* Name() const override { return "TestGameTouchCellEndViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameTouchCellEndStruct& m) override { level.fsm.touchCellEnd(m.rowCol); }
};

class AddGuideValidCellViewConsumeProcess final : public LogicRecordProcess<AddGuideValidCellStruct> {
    const char* Name() const override { return "AddGuideValidCellViewConsumeProcess"; }
    void Act(GameLogic& level, const AddGuideValidCellStruct& m) override {
        level.touchCheckLogic.addValidCell(m.pos.row, m.pos.col);
        if (level.swapTipLogic) level.swapTipLogic->addDesignativeTipRowCol(m.pos.row, m.pos.col);
    }
};

class ResetGuideValidCellsViewConsumeProcess final : public LogicRecordProcess<ResetGuideValidCellsStruct> {
    const char* Name() const override { return "ResetGuideValidCellsViewConsumeProcess"; }
    void Act(GameLogic& level, const ResetGuideValidCellsStruct&) override {
        level.touchCheckLogic.reset();
        if (level.swapTipLogic) level.swapTipLogic->resetDesignativeTip();
    }
};

}  // namespace

void RegisterLogicConsumeProcesses(LogicConsumeProcessManager& manager) {
    manager.Register<OnTouchBeginStruct>(std::make_unique<OnTouchBeginViewConsumeProcess>());
    manager.Register<OnTouchMoveStruct>(std::make_unique<OnTouchMoveViewConsumeProcess>());
    manager.Register<OnTouchEndStruct>(std::make_unique<OnTouchEndViewConsumeProcess>());
    manager.Register<UseToolStruct>(std::make_unique<UseToolViewConsumeProcess>());
    manager.Register<PlusFiveStruct>(std::make_unique<PlusFiveViewConsumeProcess>());
    manager.Register<TestGameTouchCellsStruct>(std::make_unique<TestGameTouchCellsViewConsumeProcess>());
    manager.Register<TestGameTouchCellStartStruct>(std::make_unique<TestGameTouchCellStartViewConsumeProcess>());
    manager.Register<TestGameTouchCellEndStruct>(std::make_unique<TestGameTouchCellEndViewConsumeProcess>());
    manager.Register<AddGuideValidCellStruct>(std::make_unique<AddGuideValidCellViewConsumeProcess>());
    manager.Register<ResetGuideValidCellsStruct>(std::make_unique<ResetGuideValidCellsViewConsumeProcess>());
}

}  // namespace Core
