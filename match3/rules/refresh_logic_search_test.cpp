/*
 * Holds forceRefresh to a plain reference and then checks its rules one by one. OneDrawAtATime
 * makes the same search with one generator call per draw, and Reshuffle runs either of the two on
 * a newly built level and records the permutation, the generator state and the board. The first
 * test compares both records for each board and seed, so a change in the number or order of draws
 * shows up there. The remaining tests cover which pieces take part, when a search is tried and
 * what the view is sent.
 */
#include "match3/rules/refresh_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match3/items/map_items.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace refresh_logic_search_test {

using testing::BoardRows;
using testing::MakeLevel;
using testing::RulesHitTables;
using testing::RunningLevel;

// forceRefresh as first written, from the class's public parts: one
// generator call per draw and the shape test reading the virtual board.
bool OneDrawAtATime(RefreshLogic& refresh, GameLogic& level, bool& needAni) {
    refresh.initDatas();
    if (refresh.oriCells.empty()) return false;
    if (refresh.isValidRefresh()) {
        for (int32_t attempt = 0; attempt < RefreshLogic::MaxShuffleTimes; ++attempt) {
            // The exchanges are done on a copy of the current permutation, so attempts build on
            // one another as in shuffle().
            std::vector<GameCell*> next = refresh.refreshCells;
            for (int32_t i = static_cast<int32_t>(next.size()) - 1; i >= 1; --i) {
                // The generator's state is compared later, so the bounds and the order of calls,
                // from the last entry down, must be those of drawExchanges.
                const int32_t j = level.rand(0, i - 1, "RefreshLogic1");
                std::swap(next[static_cast<size_t>(i)], next[static_cast<size_t>(j)]);
            }
            for (size_t i = 0; i < refresh.randCells.size(); ++i)
                refresh.randCells[i] = RefreshLogic::Cell{refresh.oriCells[i]->row, refresh.oriCells[i]->col};
            refresh.refreshCells.swap(next);
            if (!refresh.matchLogic->hasMatch() && refresh.swapTipLogic->hasSwapTip() && refresh.emptyCellIsValid()) {
                needAni = true;
                return true;
            }
        }
    }
    return level.dataInitLogic->refreshGameItems();
}

// What a reshuffle leaves behind.
struct Outcome {
    bool done = false;
    bool needAni = false;
    std::vector<RowCol> order;  // the cell each shuffled position takes its piece from
    std::vector<RowCol> targets;
    // The generator's state afterwards; it exposes an extra or missing draw even when the
    // permutations agree.
    int64_t seed = 0;
    std::vector<std::string> board;
};

struct Board {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int32_t> weights;
    // Applied to the finished level before RefreshLogic is built; may be empty.
    std::function<void(GameLogic&)> prepare;
    std::vector<int32_t> seeds = {3, 41, 977};
};

// Builds a new level on each call, so the reference and forceRefresh start from the same pieces
// and the same generator state.
Outcome Reshuffle(const Board& b, int32_t seed, bool reference) {
    RulesHitTables tables;
    auto record = MakeLevel(b.rows, seed, b.weights);
    RunningLevel running(record.get());
    GameLogic& level = *running.logic;
    if (b.prepare) b.prepare(level);
    RefreshLogic refresh(&level);
    Outcome out;
    level.beginProducerFrame(0, 16);
    out.done = reference ? OneDrawAtATime(refresh, level, out.needAni) : refresh.forceRefresh(out.needAni);
    level.endProducerFrame();
    // After a failed search this is the last permutation tried, so that one is compared as well.
    for (GameCell* c : refresh.refreshCells) out.order.push_back(c->getRowCol());
    for (const auto& c : refresh.randCells) out.targets.emplace_back(c.row, c.col);
    out.seed = level.randomizer.seed();
    out.board = BoardRows(level);
    return out;
}

std::vector<std::string> Full(int32_t rows, int32_t cols) { return std::vector<std::string>(rows, std::string(cols, '.')); }

// The reshuffle gives what one generator call per draw and the shape test
// on the cells gave: the same permutation, the same generator state, the
// same board, on boards that take every path.
TEST(RefreshLogicSearch, SameOutcomeAsOneDrawAtATime) {
    auto cover = [](int32_t r, int32_t c) {
        return [r, c](GameLogic& l) { l.getCell(r, c)->addItem(CurtainMapItem::getItem(r, c, nullptr).get()); };
    };
    // The 9 x 12 boards have 108 cells. If all hold plain pieces, an attempt takes 107 draws, and
    // 1000 rejected attempts take 107,000 before the recolouring starts.
    const std::vector<Board> boards = {
        {"two colours: every arrangement matches, then new colours", Full(9, 12), {1, 1, 0, 0, 0, 0, 0}, nullptr},
        {"five colours", Full(9, 12), {1, 1, 1, 1, 1, 0, 0}, nullptr},
        {"three colours on a small board", Full(4, 5), {1, 1, 1, 0, 0, 0, 0}, nullptr},
        {"holes, a rocket and a cell off the board", {".....", ".#r..", "..x..", "....."}, {1, 1, 1, 0, 0, 0, 0}, nullptr},
        {"covered pieces", Full(5, 6), {1, 1, 1, 0, 0, 0, 0},
         [&](GameLogic& l) {
             cover(1, 1)(l);
             cover(2, 3)(l);
             cover(4, 0)(l);
         }},
        {"a hidden cell and a held piece", Full(5, 6), {1, 1, 1, 0, 0, 0, 0},
         [](GameLogic& l) {
             l.getCell(2, 2)->setIsHidden(true);
             // This bar sits on the piece, the next one on the cell. getCell hands out whole
             // cells, so either goes along with a shuffled entry, and the grid has to match that
             // by moving the entry's view.
             l.getCell(0, 4)->item()->forbidMatch = true;
             l.getCell(3, 1)->forbidMatchAdd();
         }},
        {"a smaller match rectangle", Full(7, 8), {1, 1, 1, 0, 0, 0, 0},
         [](GameLogic& l) {
             // Rows 1 to 5 and columns 2 to 6 leave 25 of the 56 cells. The grid is then 7 x 7
             // with its border, and the pieces beyond the rectangle neither move nor lengthen a
             // shape in it.
             l.matchMinRow = 1;
             l.matchMaxRow = 5;
             l.matchMinCol = 2;
             l.matchMaxCol = 6;
         }},
        {"a piece still falling", Full(5, 6), {1, 1, 1, 0, 0, 0, 0},
         [](GameLogic& l) { l.getCell(3, 3)->item()->SetCurItemStatus(GameItemStatus::FallEnd, true); }},
        // Boards on which a shape test that overlooked the falling piece, or
        // a square's corner, would take another arrangement.
        {"covered pieces and a piece still falling in a row", Full(1, 5), {1, 1, 0, 0, 0, 0, 0},
         [&](GameLogic& l) {
             for (int32_t c : {0, 1, 2}) cover(0, c)(l);
             // Only the piece at (0,4) is neither covered nor falling. The falling one makes
             // prepareShapeGrid return false, so forceRefresh tests the cells themselves.
             l.getCell(0, 3)->item()->SetCurItemStatus(GameItemStatus::FallEnd, true);
         },
         {2, 8, 12}},
        {"covered pieces and a piece still falling in a block", Full(2, 3), {1, 1, 0, 0, 0, 0, 0},
         [&](GameLogic& l) {
             for (RowCol rc : {RowCol(0, 0), RowCol(0, 1), RowCol(1, 1), RowCol(1, 2)}) cover(rc.row, rc.col)(l);
             l.getCell(1, 0)->item()->SetCurItemStatus(GameItemStatus::FallEnd, true);
         },
         {26}},
        {"squares with one uncovered cell", Full(3, 3), {1, 1, 0, 0, 0, 0, 0},
         [&](GameLogic& l) {
             // The covers leave (0,2), (1,0) and (2,0) as possible centres at the start. Around a
             // centre, a square needs the diagonal neighbour as well as two straight ones, so the
             // corner flags of the grid matter here.
             for (RowCol rc : {RowCol(0, 0), RowCol(0, 1), RowCol(1, 1), RowCol(1, 2), RowCol(2, 1), RowCol(2, 2)})
                 cover(rc.row, rc.col)(l);
         },
         {16}},
    };
    for (const Board& b : boards) {
        for (int32_t seed : b.seeds) {
            SCOPED_TRACE(std::string(b.name) + ", seed " + std::to_string(seed));
            const Outcome want = Reshuffle(b, seed, true);
            const Outcome got = Reshuffle(b, seed, false);
            EXPECT_EQ(got.done, want.done);
            EXPECT_EQ(got.needAni, want.needAni);
            EXPECT_EQ(got.order, want.order);
            EXPECT_EQ(got.targets, want.targets);
            EXPECT_EQ(got.seed, want.seed);
            EXPECT_EQ(got.board, want.board);
        }
    }
}

using testing::RulesLevel;
using testing::TakeMessages;

void CoverAll(RulesLevel& level) {
    for (int32_t r = 0; r < level.L().rows; ++r)
        for (int32_t c = 0; c < level.L().cols; ++c)
            level.cell(r, c)->addItem(CurtainMapItem::getItem(r, c, nullptr).get());
}

// The first board has a 6 at (0,0), (0,1) and (1,0); the count is enough, wherever they lie. The
// second has two 6s, two 2s and single pieces of the rest, so no colour reaches three.
TEST(RefreshLogicRules, ThreePiecesOfAnyColourAreEnough) {
    RulesLevel six({"6623", "6x45"});
    RefreshLogic refresh(&six.L());
    refresh.initDatas();
    EXPECT_EQ(refresh.validColorItemDic[ColorType::Color6], 3);
    EXPECT_TRUE(refresh.isValidRefresh());
    RulesLevel pairs({"6623", "2x45"});
    RefreshLogic none(&pairs.L());
    none.initDatas();
    EXPECT_FALSE(none.isValidRefresh());
}

TEST(RefreshLogicRules, APieceUnderACoverThatTakesHitsStaysOut) {
    RulesLevel level({"2323", "4545", "2323"});
    ItemHitData cover;
    cover.damageInTypes = {1005};
    // Set before initDatas, which decides by it whether the piece below the curtain takes part.
    HitManager::SetItemHitData(ItemType::CurtainMap, ItemStage::DefaultStage, cover);
    level.cell(1, 1)->addItem(CurtainMapItem::getItem(1, 1, nullptr).get());
    RefreshLogic refresh(&level.L());
    refresh.initDatas();
    EXPECT_EQ(refresh.oriCells.size(), 11u);
    for (GameCell* c : refresh.oriCells) EXPECT_NE(c->getRowCol(), RowCol(1, 1));
    EXPECT_EQ(refresh.validColorItemDic[ColorType::Color5], 1);  // the covered 5 does not count
    EXPECT_EQ(refresh.validColorItemDic[ColorType::Color4], 2);
}

// Covers without hit data keep their pieces in the shuffle, but a covered
// piece is no match centre and cannot be moved: no arrangement is taken.
// All 1000 shuffles are drawn (five draws each), then the colours are
// drawn anew, which finds nothing to recolour and fails.
TEST(RefreshLogicRules, AThousandRejectedShufflesThenNewColours) {
    // Also with a piece still falling, when the shape test reads the cells.
    for (bool falling : {false, true}) {
        SCOPED_TRACE(falling ? "a piece still falling" : "settled");
        // Three pieces of colour 1 let the search start; with fewer, no shuffle would be drawn.
        RulesLevel level({"112", "134"});
        CoverAll(level);
        // This sends forceRefresh through shuffle() and hasMatch(), which must use up the same
        // number of draws.
        if (falling) level.piece(1, 2)->SetCurItemStatus(GameItemStatus::FallEnd, true);
        RefreshLogic refresh(&level.L());
        // A copy by value taken before the refresh, so it can be advanced independently of the
        // level's generator.
        Randomizer shadow = level.L().randomizer;
        bool needAni = false;
        level.L().beginProducerFrame(0, 16);
        EXPECT_FALSE(refresh.refresh(needAni));
        level.L().endProducerFrame();
        EXPECT_FALSE(needAni);
        ASSERT_EQ(refresh.oriCells.size(), 6u);
        // Six pieces need five exchanges, so 1000 attempts move the generator on by 5000 steps.
        // Equal seeds also show that the failed recolouring drew nothing.
        shadow.skip(static_cast<uint64_t>(RefreshLogic::MaxShuffleTimes) * 5);
        EXPECT_EQ(RefreshLogic::MaxShuffleTimes, 1000);
        EXPECT_EQ(level.L().randomizer.seed(), shadow.seed());
        // The view is told of no reshuffle.
        EXPECT_TRUE(TakeMessages<RefreshViewStruct>(level.L()).empty());
        // After new colours the virtual board is the real one again.
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(refresh.getCell(r, c), level.cell(r, c)) << r << "," << c;
    }
}

TEST(RefreshLogicRules, AnAcceptedReshuffleIsPlayedWithItsSound) {
    RulesLevel level({"2323", "4545", "2323"}, 5);
    RefreshLogic refresh(&level.L());
    bool needAni = false;
    level.L().beginProducerFrame(0, 16);
    ASSERT_TRUE(refresh.refresh(needAni));
    level.L().endProducerFrame();
    // A true result alone could also come from recolouring; needAni shows that a permutation was
    // accepted.
    ASSERT_TRUE(needAni);
    GameLogic& l = level.L();
    int views = 0;
    std::vector<int32_t> sounds;
    testing::DrainChannel(testing::LogicToView(l), [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
        if (h.MessageType() == RecordType::Of<RefreshViewStruct>()) ++views;
        PlaySoundEffectViewStruct sound;
        // Every sound id is kept, so the comparison below also fails on a second or a different
        // sound.
        if (h.Get(loc, sound)) sounds.push_back(sound.audioId);
    });
    EXPECT_EQ(views, 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{200033});
}

}  // namespace refresh_logic_search_test
}  // namespace
}  // namespace Core
