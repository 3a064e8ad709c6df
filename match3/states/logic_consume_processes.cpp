/*
 * Turns messages from the view and the test tools into calls on the running level: touches, tools,
 * step grants, guide limits, forced endings and debug requests. RegisterLogicConsumeProcesses
 * binds one handler object to each record type. All handlers but one derive from a shared template
 * that reads the record, looks up the level through GameLogic::Instance and then calls Act. The
 * difficulty handler implements the interface itself, because its message carries only the id of
 * shared data that has to be fetched and given back. The level is looked up anew for each message,
 * so no handler keeps a pointer to it.
 */
#include "match3/states/logic_consume_processes.h"

#include <memory>
#include <string>
#include <vector>

#include "match3/board/collection_income_logic.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/logic_consume_process_manager.h"
#include "match3/bus/consumer.h"
#include "match3/bus/message_structs.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/collection_income_logic_debug.h"
#include "match3/states/dda_data.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/states/tool_logic.h"

namespace Core {

namespace {

// Reads the record of T and hands it to Act with the running level. A record
// that cannot be read is logged, or dropped silently by the quiet handlers.
template <class T, bool Quiet = false>
class LogicRecordProcess : public ILogicMessageProcess {
public:
    // Final, so a derived handler cannot skip the read or the level check: Act runs only with a
    // filled record and an existing level. The parts of that level may still be null, which is why
    // handlers test the pointers they use.
    void ProcessMessage(IConsumeProcess*, MessagePoolObjectHandle* handle, const MessageLocation& location) final {
        T record;
        // The null test comes first, so Get is never called through a null handle. Both cases end
        // the same way, and Act does not run.
        if (handle == nullptr || !handle->Get(location, record)) {
            if (!Quiet) Match3LogBridge::LogError(std::string(Name()) + " can't find result");
            return;
        }
        // With no level the record has been read but is dropped without a log line, whatever Quiet
        // says.
        if (GameLogic* level = GameLogic::Instance) Act(*level, record);
    }

protected:
    // Used only in the error line above. Several handlers return a spelling without the "View" of
    // their class name, such as ToolStatePauseConsumeProcess, so search a log for the string, not
    // the class.
    virtual const char* Name() const = 0;
    virtual void Act(GameLogic& level, const T& record) = 0;
};

class OnTouchBeginViewConsumeProcess final : public LogicRecordProcess<OnTouchBeginStruct> {
    const char* Name() const override { return "OnTouchBeginViewConsumeProcess"; }
    void Act(GameLogic& level, const OnTouchBeginStruct& m) override {
        // The position is a point in the coordinates that getXY returns for a cell, not a row and
        // column. A swap takes three records in order: begin on the first cell, move to the
        // second, then end.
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
        // The four tools go to toolLogic, while Cancle and TipUseBtn go to toolState. TipUseBtn
        // therefore runs the cleaner through ExecCleaner and not through useCleaner. A type
        // without a case does nothing.
        switch (m.type) {
            case UseToolType::Hammer: mode->toolLogic->useHammer(); break;
            case UseToolType::Rake: mode->toolLogic->useRake(); break;
            case UseToolType::Glove: mode->toolLogic->useGlove(); break;
            case UseToolType::Cleaner: mode->toolLogic->useCleaner(); break;
            case UseToolType::Cancle: mode->toolState->cancleTool(); break;
            case UseToolType::TipUseBtn: mode->toolState->ExecCleaner(); break;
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
        // The record gives its tools one at a time by index, so they are gathered into a list for
        // plusFive: a length of 2 reads indexes 0 and 1. With a length of 0 the list stays empty
        // and plusFive is still called with the step value.
        for (int32_t i = 0; i < m.length; ++i) tools.push_back(static_cast<int32_t>(m.GetExtraTools(i)));
        mode->toolLogic->plusFive(m.from, tools, m.step);
    }
};

class TestGameTouchCellsViewConsumeProcess final : public LogicRecordProcess<TestGameTouchCellsStruct> {
    const char* Name() const override { return "TestGameTouchCellsViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameTouchCellsStruct& m) override {
        // One list for every move: it keeps its room.
        cells_.clear();
        cells_.push_back(m.rowCol);
        // Only a len of exactly 1 means a single cell. With len 1 the list is {rowCol}; with len
        // 2, or any other value, it is {rowCol, end}.
        if (m.len != 1) cells_.push_back(m.end);
        level.touchCells(cells_);
    }

private:
    // Lives as long as the handler and is overwritten by the next message, so code that kept a
    // reference to it after touchCells returned would see its contents change.
    std::vector<RowCol> cells_;
};

class TestGameTouchCellStartViewConsumeProcess final : public LogicRecordProcess<TestGameTouchCellStartStruct, true> {
    const char* Name() const override { return "TestGameTouchCellStartViewConsumeProcess"; }
    // Takes a row and column straight to the state machine, without passing through
    // screenTouchLogic as the view's touches do.
    void Act(GameLogic& level, const TestGameTouchCellStartStruct& m) override { level.fsm.touchCellStart(m.rowCol); }
};

class TestGameTouchCellEndViewConsumeProcess final : public LogicRecordProcess<TestGameTouchCellEndStruct, true> {
    const char* Name() const override { return "TestGameTouchCellEndViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameTouchCellEndStruct& m) override { level.fsm.touchCellEnd(m.rowCol); }
};

class AddGuideValidCellViewConsumeProcess final : public LogicRecordProcess<AddGuideValidCellStruct, true> {
    const char* Name() const override { return "AddGuideValidCellViewConsumeProcess"; }
    // Each message adds one cell, so a guide that allows two cells needs two messages. The touch
    // check and the swap tip get the same cell; changing only one of them would let the hint and
    // the allowed touches drift apart.
    void Act(GameLogic& level, const AddGuideValidCellStruct& m) override {
        level.touchCheckLogic.addValidCell(m.pos.row, m.pos.col);
        if (level.swapTipLogic) level.swapTipLogic->addDesignativeTipRowCol(m.pos.row, m.pos.col);
    }
};

class ResetGuideValidCellsViewConsumeProcess final : public LogicRecordProcess<ResetGuideValidCellsStruct, true> {
    const char* Name() const override { return "ResetGuideValidCellsViewConsumeProcess"; }
    // Clears both places that the add handler fills, so no cell of an earlier guide stays behind
    // in either.
    void Act(GameLogic& level, const ResetGuideValidCellsStruct&) override {
        level.touchCheckLogic.reset();
        if (level.swapTipLogic) level.swapTipLogic->resetDesignativeTip();
    }
};

class PostSuccessViewConsumeProcess final : public LogicRecordProcess<PostSuccessStruct> {
    const char* Name() const override { return "PostSuccessViewConsumeProcess"; }
    void Act(GameLogic& level, const PostSuccessStruct&) override {
        // The state machine is not asked here whether the level has been won, so the sender picks
        // the moment. The call starts the bonus logic at once, within the handling of this
        // message.
        if (level.gameMode.get() != nullptr && level.postSuccessState != nullptr) level.postSuccessState->startBonusLogic();
    }
};

class ToolStatePauseViewConsumeProcess final : public LogicRecordProcess<ToolStatePauseStruct> {
    const char* Name() const override { return "ToolStatePauseConsumeProcess"; }
    void Act(GameLogic& level, const ToolStatePauseStruct& m) override {
        GameMode* mode = level.gameMode.get();
        if (mode == nullptr || !mode->toolState) return;
        // 1 pauses and 2 resumes, both on behalf of the given source. Every other value, 0 and 3
        // alike, resets the tool logic and ignores the source.
        if (m.value == 1) mode->toolState->pauseToolLogic(m.from);
        else if (m.value == 2) mode->toolState->resumeToolLogic(m.from);
        else mode->toolState->resetToolLogic();
    }
};

class DoubleClickPauseViewConsumeProcess final : public LogicRecordProcess<DoubleClickPauseStruct> {
    const char* Name() const override { return "DoubleClickPauseConsumeProcess"; }
    void Act(GameLogic& level, const DoubleClickPauseStruct& m) override {
        if (level.swapState == nullptr) return;
        if (m.isPause) level.swapState->pauseDoubleClickLogic();
        else level.swapState->resumeDoubleClickLogic();
    }
};

class AddStepViewConsumeProcess final : public LogicRecordProcess<AddStepStruct> {
    const char* Name() const override { return "AddStepViewConsumeProcess"; }
    void Act(GameLogic& level, const AddStepStruct& m) override {
        // Without a game mode no step is added, but the log call below stands outside this block
        // and still runs. An AD grant of 5 calls adsAddStep(5) and is then logged with its kind as
        // a number and the 5.
        if (GameMode* mode = level.gameMode.get()) {
            switch (m.addStepEnum) {
                case AddStepEnum::Bouns: mode->stepMode.AddBonusStep(m.stepNum); break;
                case AddStepEnum::AD: mode->stepMode.adsAddStep(m.stepNum); break;
                case AddStepEnum::Normal: mode->stepMode.addStep(m.stepNum); break;
                default: break;
            }
        }
        // Every grant is recorded for the replay, also one of an unknown kind.
        level.operLog.onAddStep(static_cast<int32_t>(m.addStepEnum), m.stepNum);
    }
};

class EditStepViewConsumeProcess final : public LogicRecordProcess<EditStepStruct> {
    const char* Name() const override { return "EditStepConsumeProcess"; }
    void Act(GameLogic& level, const EditStepStruct& m) override {
        // An edit that arrives while the level cannot be touched is dropped, not kept for later,
        // so the sender has to send it again.
        if (GameMode* mode = level.gameMode.get(); mode != nullptr && level.fsm.canTouch()) mode->stepMode.editStep(m.step);
    }
};

class EnFailForceViewConsumeProcess final : public LogicRecordProcess<EnFailForceStruct> {
    const char* Name() const override { return "EnFailForceConsumeProcess"; }
    void Act(GameLogic& level, const EnFailForceStruct&) override {
        GameMode* mode = level.gameMode.get();
        if (mode == nullptr || !level.fsm.canTouch()) return;
        // The steps are set before the state changes, so whatever toFail runs already sees the
        // edited count.
        mode->stepMode.editStep(0);
        level.fsm.toFail();
    }
};

class EnSuccessForceViewConsumeProcess final : public LogicRecordProcess<EnSuccessForceStruct> {
    const char* Name() const override { return "EnSuccessForceConsumeProcess"; }
    void Act(GameLogic& level, const EnSuccessForceStruct&) override {
        GameMode* mode = level.gameMode.get();
        if (mode == nullptr || !level.fsm.canTouch()) return;
        // The order matters: the targets are completed first, then the view is told, then the
        // state changes. The level goes to fall-and-match and not straight to success, so that
        // state starts with its targets already complete, and the view's message is added ahead of
        // those the change itself may add.
        mode->completeAllTargetForce();
        level.ProducerAddMessage(OnSetLeftViewCompleteStruct{});
        level.fsm.toFallMatch();
    }
};

class TestGameIncomReqTickViewConsumeProcessViewConsumeProcess final
    : public LogicRecordProcess<TestGameIncomReqTickViewConsumeProcessStruct> {
    const char* Name() const override { return "TestGameIncomReqTickViewConsumeProcessViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameIncomReqTickViewConsumeProcessStruct&) override {
        // One message gives one Tick, so the sender sets the pace of the income logic.
        if (level.collectionIncomeLogic) level.collectionIncomeLogic->Tick();
    }
};

// The overlay's copy covers the fixed 9 by 12 board, not the level's own size.
class TestGameIncomReqViewConsumeProcessStructViewConsumeProcess final
    : public LogicRecordProcess<TestGameIncomReqViewConsumeProcessStructStruct> {
    const char* Name() const override { return "TestGameIncomReqViewConsumeProcessStructViewConsumeProcess"; }
    void Act(GameLogic& level, const TestGameIncomReqViewConsumeProcessStructStruct&) override {
        auto& map = CollectionIncomeLogicDebug::s_cellAndIncomde;
        // Both bounds are inclusive, so each request visits 9 * 12 = 108 positions and either sets
        // or removes the entry of each.
        for (int32_t r = 0; r <= 8; ++r) {
            for (int32_t c = 0; c <= 11; ++c) {
                GameCell* cell = level.getCell(r, c);
                if (cell != nullptr && cell->isUsed() && level.collectionIncomeLogic) {
                    map.Set(RowCol(r, c), level.collectionIncomeLogic->GetCellIncomesForDebug(cell));
                } else {
                    // The map is shared by all levels and outlives this call. Without the removal,
                    // a cell that is now missing or unused would keep the incomes of an earlier
                    // copy. If the level has no income logic, all 108 entries are removed.
                    map.Remove(RowCol(r, c));
                }
            }
        }
    }
};

// The difficulty answer travels as share data; released once applied.
class DDAViewConsumeProcess final : public ILogicMessageProcess {
public:
    void ProcessMessage(IConsumeProcess*, MessagePoolObjectHandle* handle, const MessageLocation& location) override {
        DDADataStruct record;
        if (handle == nullptr || !handle->Get(location, record)) {
            Match3LogBridge::LogError("DDAViewConsumeProcess can't find result");
            return;
        }
        GameLogic* level = GameLogic::Instance;
        Consumer* consumer = level != nullptr ? level->consumer() : nullptr;
        // The consumer is needed both to fetch the data and to give it back, so without a level or
        // a consumer the message ends here without a log line.
        if (consumer == nullptr) return;
        std::shared_ptr<IShareData> shared = consumer->GetReadOnly(record.shareDataInstanceId);
        // Nothing was obtained under this id, so no release is requested either.
        if (shared == nullptr) return;
        // Data of another kind is ignored, but still given back.
        if (auto data = std::dynamic_pointer_cast<DDAData>(shared)) DDAManager::Instance().OnDDATrigger(record.ddaType, *data);
        // Comes last because OnDDATrigger reads the data by reference; the release must not be
        // requested before that call has returned. It uses the same id as the fetch.
        consumer->AddRequestRelease(record.shareDataInstanceId);
    }
};

}  // namespace

// The type given to Register must be the record type its handler reads, since the handler asks the
// message for exactly that type. The manager takes ownership of the handlers, and each call
// creates a new set, so state such as the touch cell list is not shared between managers. A new
// message needs both a handler class above and a line here.
void RegisterLogicConsumeProcesses(LogicConsumeProcessManager& manager) {
    manager.Register<OnTouchBeginStruct>(std::make_unique<OnTouchBeginViewConsumeProcess>());
    manager.Register<OnTouchMoveStruct>(std::make_unique<OnTouchMoveViewConsumeProcess>());
    manager.Register<OnTouchEndStruct>(std::make_unique<OnTouchEndViewConsumeProcess>());
    manager.Register<UseToolStruct>(std::make_unique<UseToolViewConsumeProcess>());
    manager.Register<PlusFiveStruct>(std::make_unique<PlusFiveViewConsumeProcess>());
    manager.Register<DDADataStruct>(std::make_unique<DDAViewConsumeProcess>());
    manager.Register<AddStepStruct>(std::make_unique<AddStepViewConsumeProcess>());
    manager.Register<EnSuccessForceStruct>(std::make_unique<EnSuccessForceViewConsumeProcess>());
    manager.Register<EnFailForceStruct>(std::make_unique<EnFailForceViewConsumeProcess>());
    manager.Register<EditStepStruct>(std::make_unique<EditStepViewConsumeProcess>());
    manager.Register<PostSuccessStruct>(std::make_unique<PostSuccessViewConsumeProcess>());
    manager.Register<TestGameTouchCellsStruct>(std::make_unique<TestGameTouchCellsViewConsumeProcess>());
    manager.Register<TestGameTouchCellStartStruct>(std::make_unique<TestGameTouchCellStartViewConsumeProcess>());
    manager.Register<TestGameTouchCellEndStruct>(std::make_unique<TestGameTouchCellEndViewConsumeProcess>());
    // The robot's move request (TestGameIncomeCalcStruct) is answered by the QA host, which registers its own handler.
    manager.Register<AddGuideValidCellStruct>(std::make_unique<AddGuideValidCellViewConsumeProcess>());
    manager.Register<ResetGuideValidCellsStruct>(std::make_unique<ResetGuideValidCellsViewConsumeProcess>());
    manager.Register<ToolStatePauseStruct>(std::make_unique<ToolStatePauseViewConsumeProcess>());
    manager.Register<DoubleClickPauseStruct>(std::make_unique<DoubleClickPauseViewConsumeProcess>());
    // This record and the next have nearly the same name: this one advances the income logic by a
    // tick, the next copies its results into the debug map.
    manager.Register<TestGameIncomReqTickViewConsumeProcessStruct>(
        std::make_unique<TestGameIncomReqTickViewConsumeProcessViewConsumeProcess>());
    manager.Register<TestGameIncomReqViewConsumeProcessStructStruct>(
        std::make_unique<TestGameIncomReqViewConsumeProcessStructViewConsumeProcess>());
}

}  // namespace Core
