/*
 * Builds small boards from rows of characters, runs level set-up on them and checks cells, pieces,
 * queued view messages and the randomizer's position. In most tests MakeLevel creates a record,
 * RunningLevel sets the board up from it, and the assertions read the result through level.cell
 * and level.logic. The record is shared state: set-up writes the letters of placed patterns into
 * record->item, and the pattern tests read them there. Seed comparisons make the number of random
 * draws part of the contract, so one extra draw fails a test even when the board itself is valid.
 * The re-roll tests that count messages first drain those of set-up and then wrap refreshGameItems
 * in a producer frame.
 */
#include "match3/rules/game_data_init_logic.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/log_console.h"
#include "match3/items/map_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/items/wall_items.h"
#include "match3/level/level_test_fixture.h"
#include "match3/board/color_manager.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/testing/board_fixture.h"

namespace Core {
namespace {
namespace game_data_init_logic_test {

using testing::BoardRows;
using testing::FormsMatchAt;
using testing::MakeLevel;
using testing::MessageTrace;
using testing::RunningLevel;

// Each '.' is a cell that takes a random colour, so AllRandom(2, 4) gives two rows of "...." and
// eight cells to draw per fill pass.
std::vector<std::string> AllRandom(int rows, int cols) { return std::vector<std::string>(rows, std::string(cols, '.')); }

// Stops at the first cell whose piece forms a match. A true result does not mean that a move
// exists, so callers that care also ask hasSwapTip.
bool NoPieceCompletesAMatch(const GameLogic& logic) {
    for (int r = 0; r < logic.rows; ++r)
        for (int c = 0; c < logic.cols; ++c)
            if (FormsMatchAt(logic, r, c)) return false;
    return true;
}

// For R rows and C columns there are R+1 by C horizontal slots, R by C+1 vertical slots and R+1 by
// C+1 corners. A 1 x 1 board therefore needs 2 x 1, 1 x 2 and 2 x 2. minRow and maxCol are
// inclusive cell indexes, so both are 0 here.
TEST(BoardSetUp, SlotArraysHaveOneMoreRowOrColumn) {
    auto record = MakeLevel({"1"});
    RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    ASSERT_EQ(l.gameHorBorderCells.size(), 2u);
    EXPECT_EQ(l.gameHorBorderCells[0].size(), 1u);
    ASSERT_EQ(l.gameVerBorderCells.size(), 1u);
    EXPECT_EQ(l.gameVerBorderCells[0].size(), 2u);
    ASSERT_EQ(l.gameLinkBorderCells.size(), 2u);
    EXPECT_EQ(l.gameLinkBorderCells[1].size(), 2u);
    EXPECT_FALSE(l.isInitBoard);
    EXPECT_EQ(l.minRow, 0);
    EXPECT_EQ(l.maxCol, 0);
}

// Corner (r,c) is the top left point of cell (r,c). The borders that meet there are vertical
// (r-1,c) above, vertical (r,c) below, horizontal (r,c-1) to the left and horizontal (r,c) to the
// right.
TEST(BoardSetUp, CornerLinkPiecesFollowTheLastBorderThatMeetsThere) {
    auto record = MakeLevel({"12", "34", "51"});
    // Corner (1,1): wall above (vertical line of row 0) and wall to the right (horizontal line above (1,1)).
    record->vBorder[0][1] = 1;
    record->hBorder[1][1] = 1;
    // Corner (2,1): rope walls to the left (above (2,0)) and below (vertical line of row 2).
    record->hBorder[2][0] = 2;
    record->vBorder[2][1] = 3;
    // Corner (1,0)... corner (2,2): wall above (vertical (1,2)), rope wall below (vertical (2,2)).
    record->vBorder[1][2] = 1;
    // With two columns, vertical index 2 is the right edge of the board, so this corner joins a
    // plain wall and a rope wall on the outer line.
    record->vBorder[2][2] = 4;
    RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    auto* wallLink = dynamic_cast<WallLinkItem*>(l.gameLinkBorderCells[1][1]->borderItem());
    ASSERT_NE(wallLink, nullptr);
    EXPECT_EQ(wallLink->linkType, 18);
    auto* ropeLink = dynamic_cast<BreakingWallLinkItem*>(l.gameLinkBorderCells[2][1]->borderItem());
    ASSERT_NE(ropeLink, nullptr);
    EXPECT_EQ(ropeLink->linkType, 0);
    // The info slots go by side: 0 is above, 1 is left and 3 is below. Nothing was set in vertical
    // (1,1), so slot 0 stays without data.
    EXPECT_FALSE(ropeLink->LinkItemInfos[0].hasData);
    EXPECT_TRUE(ropeLink->LinkItemInfos[1].hasData);
    EXPECT_EQ(ropeLink->LinkItemInfos[1].dir, BorderDirection::Horizontal);
    EXPECT_EQ(ropeLink->LinkItemInfos[1].rowCol, RowCol(2, 0));
    EXPECT_TRUE(ropeLink->LinkItemInfos[3].hasData);
    auto* rope = dynamic_cast<BreakingWallItem*>(l.gameHorBorderCells[2][0]->borderItem());
    EXPECT_NE(rope->LinkItem[0], nullptr);  // the corner at (2,0) came first
    // The rope in horizontal slot (2,0) runs from corner (2,0) to corner (2,1). It holds the
    // corner pieces of both ends, left in 0 and right in 1.
    EXPECT_EQ(rope->LinkItem[1], ropeLink);
    EXPECT_EQ(rope->level(), 3);
    // The plain wall above would call for a WallLinkItem, but the rope wall below decides the
    // kind, so the corner is a breaking one.
    auto* mixed = dynamic_cast<BreakingWallLinkItem*>(l.gameLinkBorderCells[2][2]->borderItem());
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->linkType, 2);
    // No border touches corner (0,0). The slot object still exists, but it holds no item.
    EXPECT_EQ(l.gameLinkBorderCells[0][0]->borderItem(), nullptr);
}

TEST(BoardSetUp, RandomCherriesKeepOnlyTheLevelsNumber) {
    // Five cells can hold a cherry, so the values lie below, at and above that number. Asking for
    // 7 must leave 5.
    for (int keep : {2, 5, 7}) {
        auto record = MakeLevel({"HHHHH", "....."});
        for (int c = 0; c < 5; ++c) record->stack[0][c] = 1;
        record->randomDiamondNum = keep;
        RunningLevel level(record.get());
        int cherries = 0;
        for (int c = 0; c < 5; ++c) {
            GameItem* soil = level.cell(0, c)->item();
            ASSERT_NE(soil, nullptr);
            ASSERT_EQ(soil->itemType, ItemType::Jelly);
            // A cell that loses its cherry keeps its soil. The soil's sub item and the cell's own
            // type lookup must agree, or later rules would still find a cherry that is gone.
            if (soil->subItem() != nullptr) {
                ++cherries;
                EXPECT_TRUE(level.cell(0, c)->containItemType(ItemType::Cherry));
            } else {
                EXPECT_FALSE(level.cell(0, c)->containItemType(ItemType::Cherry));
            }
        }
        EXPECT_EQ(cherries, std::min(keep, 5));
    }
}

TEST(BoardSetUp, OnlyWaterCellsGetAWaterView) {
    auto record = MakeLevel({"12", "34"});
    // The fields are id, row and column: id 4 puts water on (0,0), and id 2 puts ice of level 2 on
    // (1,1).
    record->ice.push_back(LevelData::RowColIdItem{4, 0, 0});
    record->ice.push_back(LevelData::RowColIdItem{2, 1, 1});
    RunningLevel level(record.get());
    EXPECT_FALSE(level.cell(0, 0)->containItemType(ItemType::GrassMap));
    EXPECT_TRUE(level.cell(0, 0)->isWater());
    EXPECT_FALSE(level.cell(0, 1)->isWater());
    // A WaterMap item is present even in a dry cell, so its type alone does not tell whether there
    // is water. Use isWater for that.
    EXPECT_TRUE(level.cell(0, 1)->containItemType(ItemType::WaterMap));
    EXPECT_EQ(level.cell(1, 1)->getItemByType(ItemType::GrassMap)->level(), 2);
    MessageTrace trace(*level.logic);
    int waterViews = 0, floorViews = 0;
    for (const auto& c : trace.creates) {
        // Adding a comparison counts it as 0 or 1. The 2 x 2 board gives four floor views but one
        // water view, although a dry cell holds a WaterMap item too.
        waterViews += c.itemType == ItemType::WaterMap;
        floorViews += c.itemType == ItemType::NormalMap;
    }
    EXPECT_EQ(waterViews, 1);
    EXPECT_EQ(floorViews, 4);
}

TEST(BoardSetUp, MapItemTypesForPreloadingNameTheLayers) {
    auto record = MakeLevel({"1", "x"});
    record->ice.push_back(LevelData::RowColIdItem{4, 0, 0});
    record->dig.push_back(LevelData::RowColIdItem{1, 0, 0});
    record->cloud.push_back(LevelData::RowColIdItem{5, 0, 0});
    std::vector<ItemType> types;
    // Needs the record alone, with no running level. The vector comparison also fixes the order of
    // the layers: floor first, then water, then the dig cover, then the cloud cover.
    GameDataInitLogic::getMapItemTypes(*record, types, 0, 0);
    EXPECT_EQ(types, (std::vector<ItemType>{ItemType::NormalMap, ItemType::WaterMap, ItemType::MailerMap,
                                            ItemType::IronNetwork}));
    // Cleared so that the empty list checked below can come from the 'x' cell alone, which is off
    // the board and has no layers.
    types.clear();
    GameDataInitLogic::getMapItemTypes(*record, types, 1, 0);
    EXPECT_TRUE(types.empty());
}

TEST(BoardSetUp, RandomPiecesCompleteNoMatchAndLeaveAMove) {
    for (int32_t seed : {1, 2, 3, 99, 12345}) {
        auto record = MakeLevel(AllRandom(9, 9), seed, {3, 3, 3, 3, 3, 0, 0});
        RunningLevel level(record.get());
        EXPECT_TRUE(NoPieceCompletesAMatch(*level.logic)) << seed;
        EXPECT_TRUE(level.logic->swapTipLogic->hasSwapTip()) << seed;
        EXPECT_TRUE(level.logic->dataInitLogic->IsRandomCell(level.cell(3, 3)));
        // A null cell is a valid question and gets false.
        EXPECT_FALSE(level.logic->dataInitLogic->IsRandomCell(nullptr));
        EXPECT_FALSE(level.logic->dataInitLogic->IsFixedRandomCell(level.cell(3, 3)));
    }
}

TEST(BoardSetUp, LettersShareOneColourAndFixedPiecesAreListed) {
    auto record = MakeLevel({"AA1.", "A2.B", "...."}, 5);
    RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    const ColorType a = l.colorManager->getFixedRandColor(0);
    ASSERT_NE(a, ColorType::None);
    EXPECT_EQ(level.cell(0, 0)->item()->color(), a);
    EXPECT_EQ(level.cell(1, 0)->item()->color(), a);
    // The pieces '1' and '2' already show Color1 and Color2, so a letter must take some other
    // colour.
    EXPECT_NE(a, ColorType::Color1);
    EXPECT_NE(a, ColorType::Color2);
    // Three A cells and one B cell make four; the digits make the two fixed cells.
    EXPECT_EQ(l.dataInitLogic->fixedRandomCells.size(), 4u);
    EXPECT_EQ(l.dataInitLogic->fixedCells.size(), 2u);
    EXPECT_TRUE(l.dataInitLogic->IsFixedRandomCell(level.cell(1, 3)));
}

TEST(BoardSetUp, SameRecordAndSeedBuildTheSameBoardAndTrace) {
    auto first = MakeLevel(AllRandom(9, 12), 4242, {2, 2, 2, 2, 2, 1, 1});
    auto second = MakeLevel(AllRandom(9, 12), 4242, {2, 2, 2, 2, 2, 1, 1});
    RunningLevel a(first.get(), {2, 1});
    RunningLevel b(second.get(), {2, 1});
    EXPECT_EQ(BoardRows(*a.logic), BoardRows(*b.logic));
    EXPECT_EQ(a.logic->randomizer.seed(), b.logic->randomizer.seed());
    // Compares the records after set-up, so the pattern letters written into them must also have
    // landed on the same cells.
    EXPECT_EQ(first->item, second->item);
    EXPECT_EQ(MessageTrace(*a.logic).types, MessageTrace(*b.logic).types);
    // The neighbouring seed must give another board; otherwise the equalities above would also
    // hold for a set-up that ignores its seed.
    auto third = MakeLevel(AllRandom(9, 12), 4243, {2, 2, 2, 2, 2, 1, 1});
    RunningLevel c(third.get(), {2, 1});
    EXPECT_NE(BoardRows(*a.logic), BoardRows(*c.logic));
}

TEST(BoardSetUp, GoldenBoardOfASampleLevelPinsTheDrawOrder) {
    // The expected rows belong to this asset, so editing the level file changes them as surely as
    // changing the order of draws does.
    const std::string path = level_fixture::SourceDir() + "/assets/levels/level_4.json";
    auto record = LevelData::Load(level_fixture::Bytes(level_fixture::ReadText(path), true), "level_4");
    RunningLevel level(record.get());
    // Cherry at (0,4); letters A at (1,1) and (1,7), B at (7,1) and (7,7); the
    // deleted map cells (2,2) and (2,6) are off the board but still take their random piece.
    const std::vector<std::string> golden = {"x535o543x", "266126161", "35x351x23", "266154546", "4421x4345",
                                             "344343234", "455665645", "335616534", "x2124216x"};
    EXPECT_EQ(BoardRows(*level.logic), golden);
    EXPECT_TRUE(NoPieceCompletesAMatch(*level.logic));
}

// A fill pass per 101 at most; a board of two cells never offers a move.
TEST(BoardSetUp, ATileWithoutAMoveStopsAfter101Passes) {
    auto record = MakeLevel({"..", "xx"}, 8, {1, 1, 0, 0, 0, 0, 0});
    RunningLevel level(record.get());
    // Each fill pass appends its cells again, so the list holds repeats: 2 cells times 101 passes
    // is 202 entries.
    EXPECT_EQ(level.logic->dataInitLogic->randomCells.size(), 202u);
    // The skip adds up to 210 draws from the same start seed. Equal seeds afterwards show that
    // set-up made exactly that many.
    Randomizer expected(8);
    expected.skip(2 + 6 + 202);  // colour list shuffle, letter shuffle, one draw per cell per pass
    EXPECT_EQ(level.logic->randomizer.seed(), expected.seed());
}

TEST(BoardSetUp, BoardsWithoutAMoveAreRerolledUntilOneAppears) {
    int rerolled = 0;
    for (int32_t seed = 1; seed <= 150; ++seed) {
        auto record = MakeLevel(AllRandom(2, 4), seed, {1, 1, 1, 0, 0, 0, 0});
        RunningLevel level(record.get());
        const std::size_t cells = level.logic->dataInitLogic->randomCells.size();
        ASSERT_EQ(cells % 8, 0u);
        // The 2 x 4 board appends eight entries per pass, so a list of 24 means three passes, two
        // of them re-rolls.
        const std::size_t passes = cells / 8;
        ASSERT_LE(passes, 101u);
        // At 101 passes the fill has given up, and no move is promised then.
        if (passes < 101) {
            EXPECT_TRUE(level.logic->swapTipLogic->hasSwapTip()) << seed;
        }
        rerolled += passes > 1 ? 1 : 0;
    }
    // Without at least one re-rolled seed the loop would pass while never reaching the code it is
    // about.
    EXPECT_GT(rerolled, 0);
}

TEST(BoardSetUp, TilesCoverLargeBoardsInRowMajorBlocks) {
    auto record = MakeLevel(AllRandom(10, 13), 3);
    RunningLevel level(record.get());
    // The returned function remembers its position and gives an empty optional after the last
    // tile. A tile is at most 9 rows by 12 columns, so 10 x 13 leaves a strip of one column, a
    // strip of one row and a single corner cell.
    auto next = level.logic->dataInitLogic->GetNextTileFunc();
    std::vector<std::array<int, 4>> tiles;
    while (auto t = next()) tiles.push_back({t->minRow, t->maxRow, t->minCol, t->maxCol});
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(tiles[0], (std::array<int, 4>{0, 8, 0, 11}));
    EXPECT_EQ(tiles[1], (std::array<int, 4>{0, 8, 12, 12}));
    EXPECT_EQ(tiles[2], (std::array<int, 4>{9, 9, 0, 11}));
    EXPECT_EQ(tiles[3], (std::array<int, 4>{9, 9, 12, 12}));
    EXPECT_EQ(level.logic->matchMinRow, 9);  // the rectangle stays at the last tile
    EXPECT_EQ(level.logic->matchMinCol, 12);
}

// ---- preset patterns ---------------------------------------------------------------

std::vector<RowCol> CellsWith(const LevelData& d, int32_t id, int rows, int cols) {
    // Scans row by row, so the first entry is the topmost cell and, within its row, the leftmost.
    // The shape test relies on this order. It reads ids in the record, not pieces on the board,
    // and rows and cols must lie within d.item.
    std::vector<RowCol> out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (d.item[r][c] == id) out.push_back({r, c});
    return out;
}

TEST(PresetPatterns, AnEmptyOrUnknownRequestDrawsNothing) {
    auto plain = MakeLevel(AllRandom(9, 12), 31);
    auto unknown = MakeLevel(AllRandom(9, 12), 31);
    RunningLevel a(plain.get());
    RunningLevel b(unknown.get(), {9});
    EXPECT_EQ(BoardRows(*a.logic), BoardRows(*b.logic));
    // Equal seeds show that the unknown kind 9 not only placed nothing but also used up no draw,
    // so it cannot shift the pieces drawn afterwards.
    EXPECT_EQ(a.logic->randomizer.seed(), b.logic->randomizer.seed());
}

TEST(PresetPatterns, ALineOfFourPatternTakesTheUnrotatedShape) {
    auto record = MakeLevel(AllRandom(9, 12), 57);
    RunningLevel level(record.get(), {2});
    std::vector<RowCol> cells;
    int32_t letter = 0;
    // The loop ends at the first letter found in the record, and letter then holds that id. If
    // none is found, the size check below fails.
    for (int32_t id = ItemDataId::ColorA; id <= ItemDataId::ColorF && cells.empty(); ++id) {
        cells = CellsWith(*record, id, 9, 12);
        letter = id;
    }
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(letter, ItemDataId::ColorA);
    const RowCol top = cells[0];
    EXPECT_EQ(cells[1], RowCol(top.row + 1, top.col - 1));
    EXPECT_EQ(cells[2], RowCol(top.row + 1, top.col + 1));
    EXPECT_EQ(cells[3], RowCol(top.row + 1, top.col + 2));
    const ColorType color = level.cell(top.row, top.col)->item()->color();
    // With the single cell at (r,c), the others lie at (r+1,c-1), (r+1,c+1) and (r+1,c+2). The gap
    // at (r+1,c) is what the swap fills, giving a run from c-1 to c+2.
    for (RowCol rc : cells) EXPECT_EQ(level.cell(rc.row, rc.col)->item()->color(), color);
    // Swapping the single cell down completes a line of four.
    EXPECT_EQ(level.logic->matchLogic->simulateSwap(level.cell(top.row + 1, top.col), level.cell(top.row, top.col)),
              MatchType::EffectLine);
    EXPECT_TRUE(NoPieceCompletesAMatch(*level.logic));
}

TEST(PresetPatterns, TwoSquaresTakeTwoLettersAndShareNoCell) {
    auto record = MakeLevel(AllRandom(9, 12), 58);
    RunningLevel level(record.get(), {1, 1});
    auto a = CellsWith(*record, ItemDataId::ColorA, 9, 12);
    auto b = CellsWith(*record, ItemDataId::ColorA + 1, 9, 12);
    // The record holds one id per cell, so two overlapping squares could not both show four cells.
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    std::set<std::pair<int, int>> all;
    for (auto rc : a) all.insert({rc.row, rc.col});
    for (auto rc : b) all.insert({rc.row, rc.col});
    EXPECT_EQ(all.size(), 8u);
    EXPECT_NE(level.cell(a[0].row, a[0].col)->item()->color(), level.cell(b[0].row, b[0].col)->item()->color());
}

TEST(PresetPatterns, WhenEveryPairOverlapsOnlyTheFirstIsPlaced) {
    // Random cells only in one 2 x 5 block: a line-of-five pattern fits there once.
    // Fixed pieces show colours 1 to 5 only, so letters can take colour 6.
    std::vector<std::string> rows = {"123451234512", "234512345123", "34.....12345", "45.....23451",
                                     "512345123451", "123451234512", "234512345123", "345123451234",
                                     "451234512345"};
    auto record = MakeLevel(rows, 60, {1, 1, 1, 1, 1, 1, 0});
    RunningLevel level(record.get(), {4, 4});
    // Each pattern has one candidate, so there is 1 x 1 = 1 combination. Placing both is refused
    // once, which is the one skipped draw; placing the first alone then succeeds.
    EXPECT_EQ(level.logic->dataInitLogic->skippedDraws, 1u);
    EXPECT_EQ(CellsWith(*record, ItemDataId::ColorA, 9, 12).size(), 5u);
    EXPECT_TRUE(CellsWith(*record, ItemDataId::ColorA + 1, 9, 12).empty());
}

TEST(PresetPatterns, LettersInUseAreSkipped) {
    auto record = MakeLevel({"AB..........", "............", "............", "............", "............",
                             "............", "............", "............", "............"},
                            61, {1, 1, 1, 1, 1, 1, 0});
    RunningLevel level(record.get(), {1});
    // A and B are taken by the first two cells, so the square gets the third letter, and A keeps
    // its single cell.
    EXPECT_EQ(CellsWith(*record, ItemDataId::ColorA + 2, 9, 12).size(), 4u);
    EXPECT_EQ(CellsWith(*record, ItemDataId::ColorA, 9, 12).size(), 1u);
}

TEST(PresetPatterns, APatternWithoutAColouredLetterIsNotWritten) {
    // Five colours used by fixed pieces: only one letter has a colour.
    std::vector<std::string> rows(9, "............");
    rows[8] = "12345.......";
    auto record = MakeLevel(rows, 62, {1, 1, 1, 1, 1, 1, 0});
    RunningLevel level(record.get(), {1, 1});
    // The five digits use up five of the six colours. The sixth goes to letter A, and the next
    // letter is left without one.
    EXPECT_EQ(CellsWith(*record, ItemDataId::ColorA, 9, 12).size(), 4u);
    EXPECT_TRUE(CellsWith(*record, ItemDataId::ColorA + 1, 9, 12).empty());
    // The cells of the dropped square must still receive ordinary random pieces and not stay
    // empty.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) ASSERT_NE(level.cell(r, c)->item(), nullptr);
}

// The combination draw exactly as a full list with removals would make it.
std::optional<std::vector<RowColColorType>> ReferenceDraw(GameDataInitLogic& init, Randomizer& rnd,
                                                          const std::vector<std::vector<RowColColorType>>& patterns,
                                                          const std::vector<std::vector<RowColColorType>>& cands) {
    // Starts from one empty prefix and extends it by every candidate of each pattern, the last
    // index changing fastest. Lists of 9 and 9 give 81 combinations in lexicographic order. An
    // empty candidate list leaves no combinations, so nothing is drawn.
    std::vector<std::vector<int>> combos{{}};
    for (const auto& c : cands) {
        std::vector<std::vector<int>> next;
        for (const auto& prefix : combos)
            for (int i = 0; i < static_cast<int>(c.size()); ++i) {
                auto t = prefix;
                t.push_back(i);
                next.push_back(t);
            }
        combos = next;
    }
    for (std::size_t n = patterns.size(); n >= 1; --n) {
        // Every n starts again from the full list, because a combination refused for three
        // patterns may still fit for its first two.
        auto copy = combos;
        while (!copy.empty()) {
            // Draws a rank among the combinations that remain, both bounds included. A list with
            // one entry left still costs a draw, which matters for the seed comparison.
            int i = rnd.rand(0, static_cast<int>(copy.size()) - 1);
            std::vector<RowColColorType> placements;
            for (std::size_t k = 0; k < patterns.size(); ++k) placements.push_back(cands[k][copy[i][k]]);
            if (init.CoverCheck(patterns, placements, n)) {
                // The combination names a place for every pattern, but just the first n were
                // checked, so the rest are dropped.
                placements.resize(n);
                return placements;
            }
            // Erasing keeps the others in order, so rank i always means the i-th combination not
            // yet refused. The lazy version must reproduce this ranking without holding the list.
            copy.erase(copy.begin() + i);
        }
    }
    return std::nullopt;
}

TEST(PresetPatterns, TheLazyDrawMatchesTheFullListDraw) {
    auto record = MakeLevel({"."}, 1);
    RunningLevel level(record.get());
    GameDataInitLogic& init = *level.logic->dataInitLogic;
    const std::vector<RowColColorType> square = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    const std::vector<RowColColorType> bar = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
    auto positions = [](int rows, int cols) {
        std::vector<RowColColorType> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) out.push_back({r, c, 0});
        return out;
    };
    struct Case {
        std::vector<std::vector<RowColColorType>> patterns, cands;
    };
    // The cases have 81, 324, 8 and 4 combinations. In the last two, the first two shapes overlap
    // wherever they go, so n = 3 and n = 2 both use up the whole list before n = 1 fits. That
    // costs 8 + 8 + 1 = 17 draws and 4 + 4 + 1 = 9 draws.
    const Case cases[] = {
        {{square, square}, {positions(3, 3), positions(3, 3)}},
        {{square, bar, square}, {positions(2, 3), positions(3, 2), positions(3, 3)}},
        {{bar, bar, bar}, {positions(1, 2), positions(1, 2), positions(2, 1)}},
        {{square, square, square}, {positions(1, 2), positions(1, 2), positions(1, 1)}},
    };
    for (int32_t seed : {3, 17, 4000, 90001})
        for (const Case& c : cases) {
            Randomizer ref(seed);
            auto expected = ReferenceDraw(init, ref, c.patterns, c.cands);
            // Set-up has already moved the level's randomizer, so it is put back to the seed the
            // reference started from.
            level.logic->randomizer = Randomizer(seed);
            auto got = init.GetCanPutGroup(c.patterns, c.cands);
            ASSERT_EQ(got.has_value(), expected.has_value());
            if (got) {
                ASSERT_EQ(got->size(), expected->size());
                for (std::size_t k = 0; k < got->size(); ++k) EXPECT_EQ((*got)[k], (*expected)[k]);
            }
            // Checked even when nothing could be placed: refused combinations must cost the same
            // number of draws in both versions.
            EXPECT_EQ(level.logic->randomizer.seed(), ref.seed()) << seed;
        }
}

TEST(PresetPatterns, AHugeRequestNeitherHangsNorHoldsItsCombinations) {
    auto record = MakeLevel({"."}, 1);
    RunningLevel level(record.get());
    GameDataInitLogic& init = *level.logic->dataInitLogic;
    // Twenty 3 x 3 squares on a 4 x 4 area: 4^20 combinations, any two overlap.
    std::vector<RowColColorType> square;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) square.push_back({r, c, 0});
    // With these four top left corners, every square covers the middle cells (1,1) to (2,2), so no
    // two can be placed together.
    const std::vector<RowColColorType> at = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    std::vector<std::vector<RowColColorType>> patterns(20, square), cands(20, at);
    auto got = init.GetCanPutGroup(patterns, cands);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), 1u);
    const uint64_t total = 1ull << 40;
    // Each n from 20 down to 2 refuses all 2^40 combinations, which is 19 rounds; n = 1 accepts
    // its first draw. The exact total holds because this board asked for no patterns, so the
    // counter was still 0.
    EXPECT_EQ(init.skippedDraws, 19 * total);
}

// ---- re-roll -----------------------------------------------------------------------

TEST(Refresh, RerolledPiecesMatchNothingAndKeepCoversSpecialsAndFireflies) {
    std::vector<std::string> rows = AllRandom(9, 9);
    rows[4][4] = 'r';
    auto record = MakeLevel(rows, 71, {2, 2, 2, 2, 0, 0, 0});
    record->stack[2][2] = 5;  // a cage over a random piece
    RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    GameItem* special = level.cell(4, 4)->item();
    GameItem* cage = level.cell(2, 2)->item();
    ASSERT_EQ(cage->itemType, ItemType::Cage);
    GameItem* caged = cage->subItem();
    auto* flagged = dynamic_cast<ColorItem*>(level.cell(0, 0)->item());
    ASSERT_NE(flagged, nullptr);
    flagged->fireflied = true;
    // Saved before the re-roll because the old piece is destroyed by it. A new piece may show the
    // same colour, so the hash is what tells the two apart.
    const int32_t oldHash = flagged->GetHashCode();
    MessageTrace{l};  // drop the set-up frame
    int destroyedEvents = 0;
    l.gameEvents.addItemDestroyObserver([&](Item*) { ++destroyedEvents; });
    l.beginProducerFrame(0, 16);
    ASSERT_TRUE(l.dataInitLogic->refreshGameItems());
    l.endProducerFrame();
    EXPECT_TRUE(NoPieceCompletesAMatch(l));
    EXPECT_EQ(level.cell(4, 4)->item(), special);
    EXPECT_EQ(level.cell(2, 2)->item(), cage);
    EXPECT_EQ(cage->subItem(), caged);
    auto* replaced = dynamic_cast<ColorItem*>(level.cell(0, 0)->item());
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced->GetHashCode(), oldHash);
    // The flag was set on the old piece, so the re-roll has to carry it over to the one that
    // replaces it.
    EXPECT_TRUE(replaced->fireflied);
    EXPECT_EQ(destroyedEvents, 79);  // 81 cells, minus the special and the caged piece
    MessageTrace trace(l);
    // Each replaced piece sends one removal and one creation, so both counts equal the number of
    // destroyed pieces.
    EXPECT_EQ(trace.Count<RemoveItemViewStruct>(), 79);
    EXPECT_EQ(trace.Count<CreateItemViewStruct>(), 79);
}

TEST(Refresh, ARefreshWithoutAMoveGivesUpAfter101AttemptsAndSendsNothing) {
    auto record = MakeLevel({"..", "xx"}, 9, {1, 1, 0, 0, 0, 0, 0});
    RunningLevel level(record.get());
    GameLogic& l = *level.logic;
    MessageTrace{l};
    // Taken after set-up, since set-up has made its own draws by then.
    const int64_t before = l.randomizer.seed();
    l.beginProducerFrame(0, 16);
    EXPECT_FALSE(l.dataInitLogic->refreshGameItems());
    l.endProducerFrame();
    MessageTrace trace(l);
    EXPECT_EQ(trace.Count<RemoveItemViewStruct>(), 0);
    EXPECT_EQ(trace.Count<CreateItemViewStruct>(), 0);
    Randomizer expected(0);
    expected.setSeed(before);
    // Two cells are drawn in each of the 101 attempts, so a failed refresh still moves the
    // randomizer by 202 draws.
    expected.skip(2 * 101);
    EXPECT_EQ(l.randomizer.seed(), expected.seed());
    // Giving up must leave the old pieces in place, in line with the absence of any view message.
    EXPECT_NE(level.cell(0, 0)->item(), nullptr);
}

TEST(Refresh, ACellWithoutAColourLogsInTheTestGame) {
    // All colour numbers are 0, so there is nothing to draw and set-up leaves the cells empty.
    auto record = MakeLevel({"..", "xx"}, 9, {0, 0, 0, 0, 0, 0, 0});
    RunningLevel level(record.get());
    std::vector<std::string> errors;
    // Installed after set-up, so the list collects what the refresh reports.
    Match3LogBridge::SetLogErrorCallback([&](std::string_view m) { errors.emplace_back(m); });
    GameLogicBridge::SetIsTestGame(true);
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    // Placed by hand so that the refresh has a plain piece to re-roll while there is still no
    // colour to give it.
    auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    level.cell(0, 0)->addItem(piece.get());
    EXPECT_FALSE(level.logic->dataInitLogic->refreshGameItems());
    GameLogicBridge::SetIsTestGame(false);
    // The callback is global and refers to the local errors list, so it must be removed before the
    // test ends.
    Match3LogBridge::SetLogErrorCallback(nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "数据配置错误");
}

TEST(Refresh, ColorCellsPreferRandomCellsAndFallBackToEveryPlainPiece) {
    auto record = MakeLevel({"1.2", "..3"}, 10);
    RunningLevel level(record.get());
    auto cells = level.logic->dataInitLogic->getColorCells();
    // The board has three random and three fixed cells. The expected size is relative because
    // randomCells grows by three with each fill pass, so a plain 6 would hold for a single pass
    // alone.
    EXPECT_EQ(cells.size(), level.logic->dataInitLogic->randomCells.size() + 3);
}

}  // namespace game_data_init_logic_test
}  // namespace
}  // namespace Core
