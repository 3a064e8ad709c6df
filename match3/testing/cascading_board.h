#pragma once
// A full 9 x 12 board that keeps cascading: a goal out of reach and moves to
// spare keep the level in play, and each time it waits for a move one row is
// painted into one colour, so that its frames run falls, matches and
// producers. The record (a full board with producers) comes from the caller.

#include <memory>
#include <string>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/view_consume_process_manager.h"
#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/states/game_states.h"

namespace Core::testing {

// The states of a level that still plays; success, failure and the bonus
// phase are not.
inline bool InPlay(StateName s) {
    return s == StateName::InitState || s == StateName::FallMatchState || s == StateName::StableState ||
           s == StateName::SwapState || s == StateName::RefreshState || s == StateName::RunActionState;
}

class CascadingBoard {
public:
    static constexpr int32_t kRows = 9, kCols = 12;

    explicit CascadingBoard(std::unique_ptr<LevelData> level) : record(std::move(level)) {
        record->targets = {LevelData::IdNumItem{1, 1 << 30}};
        record->steps = record->originalSteps = 1 << 20;
        DataIdMaps::EnsureBuilt();
        GameLogicInitData data;
        data.levelData = record.get();
        logic = std::make_unique<GameLogic>(data);
    }
    ~CascadingBoard() {
        logic->destroy();
        logic.reset();
        GameLogic::Instance = nullptr;
    }
    CascadingBoard(const CascadingBoard&) = delete;
    CascadingBoard& operator=(const CascadingBoard&) = delete;

    // Where the view's handlers of the move's records go; null without a view centre.
    ViewMessageProcessMap* viewProcesses() {
        if (logic->ViewCenter == nullptr || logic->ViewCenter->ViewProcesses() == nullptr) return nullptr;
        return &logic->ViewCenter->ViewProcesses()->ProcessMap();
    }
    // One logic frame and the view's turn; false once the level has left play.
    bool frame() {
        logic->UpdateFrame();
        logic->UpdateGameMessageMode(false, 1.0f / 60.0f);
        repaintIfWaiting();
        if (logic->fsm.stateName == StateName::FallMatchState) ++fallMatchFrames;
        return InPlay(logic->fsm.stateName);
    }
    // Waiting for a move: one row into one colour, and the cascade again.
    void repaintIfWaiting() {
        if (!logic->fsm.isSwapState()) return;
        for (int32_t c = 0; c < kCols; ++c) {
            GameItem* p = logic->getCell(row, c)->item();
            if (p != nullptr && p->itemType == ItemType::Color) {
                p->setColor(ColorType::Color1);
                p->SetCurItemStatus(GameItemStatus::HalfStable, true);
            }
        }
        row = (row + 4) % kRows;
        ++repaints;
        logic->fsm.setCurrentState(logic->fallMatchState);
    }
    std::string stateText() const { return std::to_string(static_cast<int32_t>(logic->fsm.stateName)); }

    std::unique_ptr<LevelData> record;
    std::unique_ptr<GameLogic> logic;
    int32_t row = 0;
    int64_t repaints = 0;
    int64_t fallMatchFrames = 0;
};

}  // namespace Core::testing
