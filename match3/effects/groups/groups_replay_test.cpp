// A level with fields, a candy cane, butterflies and a rose conveyor played twice through the
// frame loop by the same scripted moves: the groups act the same way, so the
// message trace and the board come out the same.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "match3/effects/groups/field_item_group.h"
#include "match3/effects/groups/rose_conveyor_item_group.h"
#include "match3/items/multi_part_items.h"
#include "match3/effects/groups/testing/fake_cell_incomes.h"
#include "match3/effects/item_group_manager.h"
#include "match3/level/level_test_fixture.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace groups_replay_test {

// What one run leaves for comparison; the group counts are taken once, after the board first
// settles.
struct Replay {
    std::vector<std::string> trace;
    std::vector<std::string> board;
    int32_t movesUsed = 0;
    int32_t carrots = 0;
    int32_t fieldGroups = 0;
    int32_t caneGroups = 0;
    int32_t roseGroups = 0;
    // Where the belt's first rose stood after each move.
    std::vector<RowCol> firstRose;
};

// Adds the groups to a copy of level 1 read from disk. The seed is overwritten, so two runs given
// the same one start from equal records.
std::unique_ptr<LevelData> GroupLevel(int32_t seed) {
    const std::string json =
        level_fixture::ReadText(level_fixture::SourceDir() + "/assets/levels/level_1.json");
    auto record = LevelData::Load(level_fixture::Bytes(json, true), "level_1");
    record->seed = seed;
    // Fields along the top row, butterflies and a candy cane down the right edge.
    auto fields = std::make_unique<itemData>();
    // The path has to hold a list before push_back can go through it.
    fields->dynamicPath = std::vector<RowCol>{};
    // Every second column gets a field: for columns 0 to 8 that is 0, 2, 4, 6 and 8, each entered
    // both as a cell and in the shared path.
    for (int32_t c = record->minCol; c <= record->maxCol; c += 2) {
        record->ice.push_back(LevelData::RowColIdItem{6, record->minRow, c});
        fields->dynamicPath->push_back(RowCol(record->minRow, c));
    }
    record->itemDataDic[ToInt(ItemType::Field)].push_back(std::move(fields));
    auto cane = std::make_unique<itemData>();
    cane->path = std::vector<RowCol>{};
    for (int32_t r = record->maxRow - 2; r <= record->maxRow; ++r) {
        record->item[r][record->maxCol] = 305;
        cane->path->push_back(RowCol(r, record->maxCol));
    }
    record->itemDataDic[ToInt(ItemType::CandyCane)].push_back(std::move(cane));
    // The row stops one short of the right edge, the column of the cane; for columns 0 to 8 it
    // fills 1, 4 and 7.
    for (int32_t c = record->minCol + 1; c <= record->maxCol - 1; c += 3) record->item[record->minRow + 3][c] = 33;
    // An open rose belt of three along the bottom row.
    auto roses = std::make_unique<itemData>();
    roses->path = std::vector<RowCol>{};
    for (int32_t c = record->minCol; c < record->minCol + 3; ++c) {
        record->item[record->maxRow][c] = 294;
        roses->path->push_back(RowCol(record->maxRow, c));
    }
    record->itemDataDic[ToInt(ItemType::RoseConveyor)].push_back(std::move(roses));
    return record;
}

// Turns the messages waiting for the view into one text line per frame: the frame number, the
// message ids in order and, for created items, type and cell.
void Take(GameLogic& logic, Replay& out) {
    std::ostringstream line;
    testing::DrainChannel(
        testing::LogicToView(logic),
        [&](const FrameMessage& frame, const MessageLocation& loc, MessagePoolObjectHandle& h) {
            // An empty stream marks the first message of a frame, so the number is written once
            // and a frame without messages gives an empty line.
            if (line.tellp() == 0) line << frame.ProduceFrame() << ':';
            line << ' ' << h.MessageType().id();
            CreateItemViewStruct create;
            if (h.Get(loc, create))
                line << "{" << static_cast<int>(create.itemType) << "," << create.row << "," << create.col << "}";
        },
        [&](const FrameMessage&) {
            out.trace.push_back(line.str());
            // Emptying the buffer puts tellp back to 0, which the next frame's number depends on.
            line.str("");
            line.clear();
        });
}

Replay Play(int32_t seed, int moves) {
    testing::RulesHitTables tables;
    GameLogic::isThreadLogic = false;
    // Declared outside the inner block because the level is given a raw pointer to the record and
    // has to go first.
    auto record = GroupLevel(seed);
    GameLogicInitData data;
    data.levelData = record.get();
    Replay out;
    {
        GameLogic logic(data);
        logic.gameMode->toolState->resetToolLogic();  // the host has shown the level
        testing::FakeIncomes incomes(logic);
        bool idle = false;
        logic.gameEvents.InSwapAndCanTouch += [&] { idle = true; };
        // Pass 0 has no move before it and lets the board settle, so 5 moves give 6 passes and 6
        // rose positions.
        for (int move = 0; move <= moves; ++move) {
            // Reset first, or the frame loop would end on the previous pass's signal. The 20000
            // frames bound a level that does not settle; idle then stays false and the play stops
            // below.
            idle = false;
            for (int frame = 0; frame < 20000 && !idle && !logic.GameIsEnd(); ++frame) {
                logic.UpdateFrame();
                Take(logic, out);
            }
            if (move == 0) {
                ItemGroupManager& groups = ItemGroupManager::GetInstance();
                if (const auto* list = groups.GetItemGroupByGroupType(EItemGroup::EIField)) out.fieldGroups = static_cast<int32_t>(list->size());
                if (const auto* list = groups.GetItemGroupByGroupType(EItemGroup::EIGCandyCane)) out.caneGroups = static_cast<int32_t>(list->size());
                if (const auto* list = groups.GetItemGroupByGroupType(EItemGroup::EIGRoseConveyor)) out.roseGroups = static_cast<int32_t>(list->size());
            }
            if (auto* belt = dynamic_cast<RoseConveyorItemGroup*>(
                    ItemGroupManager::GetInstance().GetCurDicItemGroup(EItemGroup::EIGRoseConveyor, 0));
                belt != nullptr && !belt->getOriGroupItem().empty())
                out.firstRose.push_back(belt->getOriGroupItem().front()->getRowCol());
            // The last pass ends here, after its rose is recorded and without a further drag.
            if (!idle || move == moves) break;
            if (!testing::DragBestTip(logic)) break;
        }
        // Read while the level still stands, before destroy().
        out.movesUsed = logic.gameMode->stepMode.useStepNum;
        out.board = testing::BoardRows(logic);
        out.carrots = logic.GetItemCount(ItemType::Carrot);
        logic.destroy();
    }
    // These statics outlive the run, so they are set again for whatever runs next.
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
    return out;
}

TEST(GroupsReplay, ALevelWithSeveralGroupsReplaysToTheSameTrace) {
    const Replay first = Play(5150, 5);
    const Replay second = Play(5150, 5);
    EXPECT_EQ(first.fieldGroups, 1);
    EXPECT_EQ(first.caneGroups, 1);
    EXPECT_EQ(first.roseGroups, 1);
    // The belt advanced once after every move, its first rose stepping along the row and round.
    ASSERT_EQ(first.firstRose.size(), 6u);
    // The belt has three cells, so the offsets after moves 1 to 5 are 1, 2, 0, 1 and 2.
    for (size_t m = 1; m < first.firstRose.size(); ++m)
        EXPECT_EQ(first.firstRose[m].col - first.firstRose[0].col, static_cast<int32_t>(m % 3)) << m;
    EXPECT_EQ(first.firstRose, second.firstRose);
    EXPECT_EQ(first.movesUsed, 5);
    // At most one carrot a move.
    EXPECT_LE(first.carrots, first.movesUsed);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i], second.trace[i]) << "frame " << i;
    EXPECT_EQ(first.board, second.board);
    EXPECT_EQ(first.carrots, second.carrots);
}

}  // namespace groups_replay_test
}  // namespace
}  // namespace Core
