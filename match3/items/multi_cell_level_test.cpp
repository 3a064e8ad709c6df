// A level holding every multi-cell and multi-part kind, played through the
// frame loop by its best moves: the same seed gives the same message trace,
// and every item of these kinds ends on the board, in its pool or released.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bus/message_structs.h"
#include "match3/items/game_item.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/screen_touch_logic.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/rules_fixture.h"
#include "runtime/pools/pool_manager.h"

namespace Core {
namespace {
namespace multi_cell_level_test {

// Row and column name the upper-left cell; width counts columns and height counts rows. The tables
// below are filled by position, so the order of the fields matters.
struct Placed {
    int32_t row, col, dataId, width, height;
};

// Roots and sizes on the 9 x 12 board; the rest is random pieces.
const std::vector<Placed> kKinds = {
    {0, 0, 154, 2, 2},   // large statue
    {0, 3, 392, 1, 2},   // stone totem
    {0, 5, 334, 2, 2},   // can box
    {0, 8, 282, 1, 1},   // book case part
    {0, 10, 58, 2, 2},   // milk box
    {3, 0, 354, 2, 1},   // present box, horizontal
    {3, 3, 357, 1, 2},   // present box, vertical
    {3, 5, 386, 2, 1},   // tree hole
    {3, 8, 161, 1, 1},   // cupboard part
    {3, 10, 240, 2, 2},  // shooting box
    {5, 0, 368, 2, 1},   // bomb box
    {5, 5, 294, 1, 1},   // rose conveyor part
    {6, 0, 313, 2, 2},   // colour palette
    {6, 3, 90, 2, 2},    // windmill
    {6, 6, 182, 2, 2},   // fridge
    {6, 9, 288, 3, 3},   // light box
};

// The releasing, landing and walking kinds on a second board.
const std::vector<Placed> kOtherKinds = {
    {0, 0, 220, 2, 2},   // toy box
    {0, 3, 348, 2, 2},   // owl box
    {0, 6, 326, 2, 2},   // egg box
    {0, 9, 383, 1, 1},   // toy maker
    {3, 0, 251, 2, 2},   // candle gift box
    {3, 3, 257, 2, 1},   // candle box
    {3, 6, 243, 2, 2},   // distribution box
    {3, 9, 365, 2, 2},   // colour-bottle maker
    {6, 0, 110, 1, 1},   // cropper
    {6, 2, 107, 1, 1},   // water lily
    {6, 4, 98, 1, 1},    // cat
    {6, 6, 99, 1, 1},    // cat ball
    {6, 8, 191, 1, 1},   // dog
    {6, 10, 192, 1, 1},  // dog ball
    {7, 4, 184, 1, 1},   // magnet
};

// The spreading kinds and the furnace on a third board.
const std::vector<Placed> kSpreadingKinds = {
    {0, 0, 321, 2, 2},  // haystack
    {0, 4, 374, 3, 3},  // grass spreader
    {4, 0, 396, 2, 2},  // water bomb
    {4, 8, 306, 2, 2},  // furnace
};

// Builds the level for one table of kinds. The caller owns the result and has to keep it alive as
// long as the game logic that is given a raw pointer to it.
std::unique_ptr<LevelData> Level(int32_t seed, const std::vector<Placed>& kinds) {
    std::vector<std::string> rows(9, std::string(12, '.'));
    auto d = testing::MakeLevel(rows, seed);
    // First every covered cell is emptied, then the data id is written into the root alone. The
    // root lies inside the emptied area, so the order cannot be turned round. The light box at (6,
    // 9) clears rows 6 to 8 and columns 9 to 11 and leaves 288 in (6, 9).
    for (const Placed& p : kinds)
        for (int32_t r = p.row; r < p.row + p.height; ++r)
            for (int32_t c = p.col; c < p.col + p.width; ++c) d->item[r][c] = 0;
    for (const Placed& p : kinds) d->item[p.row][p.col] = p.dataId;
    // Copied only after the kinds are in, so that both grids agree.
    d->originalItem = d->item;
    // A goal out of reach keeps the level playing for every scripted move.
    d->targets = {LevelData::IdNumItem{1, 9999}};
    testing::BoardExtras extras;
    // Only top-row cells that still hold 1 get a producer, which leaves out the cells under a
    // kind. With kKinds that can be columns 2, 4, 7 and 9 at most.
    for (int32_t c = 0; c < 12; ++c)
        if (d->item[0][c] == 1) extras.producers.emplace_back(0, c);
    extras.apply(*d);
    // The records below are added for all three boards, whichever table is used. Each finds its
    // item by root cell, so moving an entry of kKinds or kOtherKinds means changing the position
    // here too.
    LevelData::BombBoxItemData bomb;
    bomb.row = 5;
    bomb.col = 0;
    bomb.item1 = 8;
    bomb.item2 = 11;
    d->bombBox.push_back(bomb);
    LevelData::WindMill mill;
    mill.row = 6;
    mill.col = 3;
    d->windMill.push_back(mill);
    LevelData::Fridge fridge;
    fridge.row = 6;
    fridge.col = 6;
    fridge.colors = {1, 2, 3};
    d->fridges.push_back(fridge);
    LevelData::LightBox light;
    light.row = 6;
    light.col = 9;
    light.startColor = 4;
    light.selectedColors = {true, false, true, false, false};
    d->lightBox.push_back(light);
    // This record and the cropper's belong to entries of kOtherKinds, at (3, 9) and (6, 0); the
    // four above belong to kKinds.
    LevelData::ColorBottleMakerData maker;
    maker.row = 3;
    maker.col = 9;
    maker.items = std::vector<int16_t>{171};
    d->colorBottleMaker.push_back(maker);
    // The list is optional and has to be created before anything can be pushed into it.
    d->CropperItemDatas.emplace();
    LevelData::CropperItemData cropper;
    cropper.row = 6;
    cropper.col = 0;
    cropper.Num = 2;
    cropper.corlor = 1;
    d->CropperItemDatas->push_back(std::move(cropper));
    return d;
}

// Adds to the tables of the base class, whose constructor has already run. Every kind takes the
// same two hit ids in both stages, so a can box can be hit closed as well as open.
struct Tables : testing::RulesHitTables {
    Tables() {
        ItemHitData row;
        row.damageInTypes = {1005, 1006};
        // This list and the one in OurKind name the same types. A new kind has to enter both:
        // without a row here it has no hit data from this table, and without a case there it is
        // not followed.
        for (ItemType t : {ItemType::LargeStatue, ItemType::StoneTotem, ItemType::CanBox, ItemType::Bookcase,
                           ItemType::PresentBoxHorizontal, ItemType::PresentBoxVertical, ItemType::TreeHoleHorizontal,
                           ItemType::CupBoard, ItemType::BombBox, ItemType::RoseConveyor, ItemType::MilkBox,
                           ItemType::ShootingBox, ItemType::ColorPalette, ItemType::WindMill, ItemType::Fridge,
                           ItemType::LightBox, ItemType::ToyBox, ItemType::OwlBox, ItemType::EggBox,
                           ItemType::ToyMaker, ItemType::CandleGiftBox, ItemType::CandleBox,
                           ItemType::DistributionBox, ItemType::ColorBottleMaker, ItemType::Cropper,
                           ItemType::Nymphaea, ItemType::Cat, ItemType::CatBall, ItemType::Dog, ItemType::DogBall,
                           ItemType::Magnet, ItemType::Haystack, ItemType::GrassSpreader, ItemType::WaterBomb,
                           ItemType::Furnace})
            for (ItemStage s : {ItemStage::DefaultStage, ItemStage::ClosedStage})
                HitManager::SetItemHitData(t, s, row);
        // Hit 1006 is described here with damage 1 and no regard to color, since the rows above
        // accept it.
        HitInfo beside;
        beside.id = 1006;
        beside.damageMete = 1;
        beside.ignoreColor = true;
        HitManager::SetHitInfo(beside);
    }
};

// Decides which items are counted and followed by Play; everything else on the board, such as the
// random pieces, is ignored.
bool OurKind(ItemType t) {
    switch (t) {
        case ItemType::LargeStatue: case ItemType::StoneTotem: case ItemType::CanBox: case ItemType::Bookcase:
        case ItemType::PresentBoxHorizontal: case ItemType::PresentBoxVertical: case ItemType::TreeHoleHorizontal:
        case ItemType::CupBoard: case ItemType::BombBox: case ItemType::RoseConveyor: case ItemType::MilkBox:
        case ItemType::ShootingBox: case ItemType::ColorPalette: case ItemType::WindMill: case ItemType::Fridge:
        case ItemType::LightBox: case ItemType::ToyBox: case ItemType::OwlBox: case ItemType::EggBox:
        case ItemType::ToyMaker: case ItemType::CandleGiftBox: case ItemType::CandleBox:
        case ItemType::DistributionBox: case ItemType::ColorBottleMaker: case ItemType::Cropper:
        case ItemType::Nymphaea: case ItemType::Cat: case ItemType::CatBall: case ItemType::Dog:
        case ItemType::DogBall: case ItemType::Magnet:
        case ItemType::Haystack: case ItemType::GrassSpreader: case ItemType::WaterBomb: case ItemType::Furnace:
            return true;
        default: return false;
    }
}

struct RunResult {
    std::vector<std::string> trace;
    std::vector<std::string> board;
    int32_t movesUsed = 0;
    int32_t hitsOnKinds = 0;
    int32_t kindsDestroyed = 0;
    // Items of these kinds: left on the board, queued in their pool, or released.
    int32_t onBoard = 0, queued = 0, released = 0, stray = 0, lockedOnBoard = 0;
    // Followed items that are still alive after the pools have been cleared; anything above 0
    // means something still holds them.
    int32_t leftAfterSweep = 0;
};

// Empties the channel from logic to view and adds one line for each finished frame: the frame
// number, then the message ids in order. Created items also show hash code, type and cell, so two
// runs that differ only in what they create or where still give different traces.
void TakeFrames(GameLogic& logic, RunResult& out) {
    std::ostringstream line;
    testing::DrainChannel(
        testing::LogicToView(logic),
        [&](const FrameMessage& frame, const MessageLocation& loc, MessagePoolObjectHandle& h) {
            // An empty stream marks the first message of a frame, so the number is written once. A
            // frame without messages leaves an empty line.
            if (line.tellp() == 0) line << frame.ProduceFrame() << ':';
            line << ' ' << h.MessageType().id();
            CreateItemViewStruct create;
            if (h.Get(loc, create))
                line << "{" << create.hashCode << "," << static_cast<int>(create.itemType) << "," << create.row << ","
                     << create.col << "}";
        },
        [&](const FrameMessage&) {
            out.trace.push_back(line.str());
            // Emptying the text also puts the write position back to 0, on which the test for the
            // first message relies.
            line.str("");
            line.clear();
        });
}

// Plays one level in a single thread and returns what two runs are compared by. The logic lives in
// an inner block, so it is gone before the pools are cleared and the survivors counted.
RunResult Play(int32_t seed, int moves, const std::vector<Placed>& kinds = kKinds) {
    Tables tables;
    // The frames are driven by hand through UpdateFrame below. This flag is global and is set back
    // after the run.
    GameLogic::isThreadLogic = false;
    auto record = Level(seed, kinds);
    GameLogicInitData data;
    data.levelData = record.get();
    RunResult out;
    // Weak pointers, because a strong one would keep the items alive and spoil the count of
    // released ones. The raw address serves as key and for the search on the board.
    std::map<const Item*, std::weak_ptr<Item>> seen;
    {
        GameLogic logic(data);
        logic.gameMode->toolState->resetToolLogic();  // the host has shown the level
        // Clones are left out, since they are copies and not items of the board. Noting the same
        // item again changes nothing, as emplace keeps the first entry.
        auto note = [&](Item* item) {
            if (item != nullptr && OurKind(item->itemType) && !item->isClone) seen.emplace(item, item->self());
        };
        // The board is built in the first frame; it is scanned at every rest.
        auto scan = [&] {
            for (int32_t r = 0; r < logic.rows; ++r)
                for (int32_t c = 0; c < logic.cols; ++c)
                    if (GameCell* cell = logic.getCell(r, c)) note(cell->item());
        };
        // The handlers also note items, which catches one that appears and is hit or destroyed
        // between two scans.
        logic.gameEvents.onItemHit += [&](Item* item) {
            note(item);
            out.hitsOnKinds += item != nullptr && OurKind(item->itemType);
        };
        logic.gameEvents.onItemDestroy += [&](Item* item) {
            note(item);
            out.kindsDestroyed += item != nullptr && OurKind(item->itemType);
        };
        bool idle = false;
        logic.gameEvents.InSwapAndCanTouch += [&] { idle = true; };
        // One round more than there are moves: the last one only lets the board settle after the
        // final drag. With 10 moves that makes 11 waits and 10 drags.
        for (int move = 0; move <= moves; ++move) {
            idle = false;
            // Waits until the logic accepts a touch again. The limit of 20000 frames ends a level
            // that never comes to rest, and idle then stays false and stops the play.
            for (int frame = 0; frame < 20000 && !idle && !logic.GameIsEnd(); ++frame) {
                logic.UpdateFrame();
                TakeFrames(logic, out);
            }
            scan();
            if (std::getenv("LEVEL_DUMP"))
                for (const auto& l : testing::BoardRows(logic)) std::printf("%s\n", l.c_str());
            if (!idle || move == moves) break;
            // A board without a possible move ends the run early, so movesUsed can be below the
            // number asked for.
            if (!testing::DragBestTip(logic)) break;
        }
        out.movesUsed = logic.gameMode->stepMode.useStepNum;
        out.board = testing::BoardRows(logic);
        // An item over four cells is entered four times, but the counting below goes through the
        // followed items, so it is still counted once.
        std::vector<const Item*> board;
        for (int32_t r = 0; r < logic.rows; ++r)
            for (int32_t c = 0; c < logic.cols; ++c)
                if (GameItem* g = logic.getCell(r, c)->item()) board.push_back(g);
        // Each item falls into exactly one group: no longer alive, on the board, queued in its
        // pool, or alive with no known place, which is stray. This has to run before destroy(),
        // while the board can still be read.
        for (const auto& [raw, weak] : seen) {
            std::shared_ptr<Item> item = weak.lock();
            if (!item) {
                ++out.released;
            } else if (std::find(board.begin(), board.end(), raw) != board.end()) {
                ++out.onBoard;
                if (auto* g = item->asGameItem(); g != nullptr && g->recycleLock() != 0) ++out.lockedOnBoard;
            } else if (PoolAccess::IsQueued(*item)) {
                ++out.queued;
            } else {
                ++out.stray;
            }
        }
        logic.destroy();
    }
    // The global state is put back so that the next run in the same process starts like the first;
    // otherwise two equal seeds could not be compared fairly.
    GameLogic::Instance = nullptr;
    GameLogic::isThreadLogic = true;
    PoolManager::ClearPoolAfterGameScene();
    // Only weak pointers are left at this point, so the test itself keeps no item alive.
    for (const auto& [raw, weak] : seen) out.leftAfterSweep += weak.expired() ? 0 : 1;
    return out;
}

TEST(MultiCellLevel, EveryKindPlaysTheSameTwiceAndEndsOnTheBoardOrInItsPool) {
    const RunResult first = Play(5151, 10);
    const RunResult second = Play(5151, 10);
    // All ten moves have to be played: an early stop would make the comparison cover less than
    // intended.
    EXPECT_EQ(first.movesUsed, 10);
    EXPECT_GT(first.hitsOnKinds + first.kindsDestroyed, 0);
    // The sizes are asserted first because the loop indexes both traces by the length of the
    // first. The loop then stops at the first differing frame, where the runs part.
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i], second.trace[i]) << "frame " << i;
    EXPECT_EQ(first.board, second.board);
    EXPECT_EQ(first.stray, 0);
    EXPECT_EQ(first.lockedOnBoard, 0);
    EXPECT_EQ(first.leftAfterSweep, 0);
    // All 16 placed items, and no others of these kinds, have to be accounted for. Together with
    // stray being 0, none is lost and none is made in addition.
    EXPECT_EQ(first.onBoard + first.queued + first.released, static_cast<int32_t>(kKinds.size()));
    EXPECT_LT(first.onBoard, static_cast<int32_t>(kKinds.size()));  // some were played away
}

TEST(MultiCellLevel, TheReleasingAndWalkingKindsPlayTheSameTwiceAndLeaveNothingBehind) {
    const RunResult first = Play(7272, 10, kOtherKinds);
    const RunResult second = Play(7272, 10, kOtherKinds);
    // Here any number of moves above 0 is enough, so this board may run out of moves before the
    // tenth.
    EXPECT_GT(first.movesUsed, 0);
    EXPECT_GT(first.hitsOnKinds + first.kindsDestroyed, 0);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i], second.trace[i]) << "frame " << i;
    EXPECT_EQ(first.board, second.board);
    EXPECT_EQ(first.stray, 0);
    EXPECT_EQ(first.lockedOnBoard, 0);
    EXPECT_EQ(first.leftAfterSweep, 0);
}

TEST(MultiCellLevel, TheSpreadingKindsAndTheFurnacePlayTheSameTwiceAndLeaveNothingBehind) {
    const RunResult first = Play(3131, 10, kSpreadingKinds);
    const RunResult second = Play(3131, 10, kSpreadingKinds);
    // The number of moves is not checked on this board; at least one hit or destruction shows that
    // its kinds took part.
    EXPECT_GT(first.hitsOnKinds + first.kindsDestroyed, 0);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i], second.trace[i]) << "frame " << i;
    EXPECT_EQ(first.board, second.board);
    EXPECT_EQ(first.stray, 0);
    EXPECT_EQ(first.lockedOnBoard, 0);
    EXPECT_EQ(first.leftAfterSweep, 0);
}

}  // namespace multi_cell_level_test
}  // namespace
}  // namespace Core
