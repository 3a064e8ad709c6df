/*
 * Checks the income that CollectionIncomeLogic gives each board cell: a table worth per piece,
 * less a deduction for the rank of an open goal, then changed by the interfaces its item
 * implements. The fixture builds small tables in memory, loads them into CollectionIncomeConfig
 * and gives the scored kinds a row for hit 2003. A scoring test sets up a board and goals, moves
 * the frame counter, calls Tick and reads the cells back. The counter must move first, because
 * Tick computes once per frame.
 */
#include "match3/board/collection_income_logic.h"

#include <gtest/gtest.h>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/collection_income_config.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/un_income_table_generated.h"
#include "match3/items/income_interfaces.h"
#include "match3/testing/item_fixture.h"

namespace Core::testing {
namespace {
namespace collection_income_logic_test {

// Strings and vectors must be complete in a FlatBufferBuilder before the table that refers to them
// is started; passing them as arguments to CreateIncome ensures that. Offsets mean something only
// inside their own builder, so the rows and the outer vector share one fbb.
std::vector<uint8_t> IncomeTable(const std::vector<std::pair<const char*, std::vector<int64_t>>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::Income>> offs;
    for (const auto& [type, incomes] : rows)
        offs.push_back(::HitSystem::CreateIncome(fbb, 0, fbb.CreateString(type), fbb.CreateVector(incomes)));
    fbb.Finish(::HitSystem::CreateIncomeTable(fbb, fbb.CreateVector(offs)));
    return test_support::finished(fbb);
}

std::vector<uint8_t> UnIncomeTable(const std::vector<std::pair<const char*, int32_t>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<::HitSystem::UnIncome>> offs;
    for (const auto& [key, value] : rows) offs.push_back(::HitSystem::CreateUnIncome(fbb, 0, fbb.CreateString(key), value));
    fbb.Finish(::HitSystem::CreateUnIncomeTable(fbb, fbb.CreateVector(offs)));
    return test_support::finished(fbb);
}

// One piece standing in three cells of a row, scored over all three.
class WidePiece : public GameItem, public IWholeIncome {
public:
    WidePiece() {
        itemType = ItemType::Fridge;
        m_itemStage = ItemStage::DefaultStage;
        m_level = 1;
    }
    // These are fixed board positions, (0,0) to (0,2), not offsets from where the item stands, so
    // a test has to place the piece in row 0 from column 0.
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override {
        for (int32_t c = 0; c < 3; ++c) cells.emplace_back(0, c);
    }
};

// Stands in two cells of a row and decays by its level; its interfaces lie
// behind another base each, so each is reached at its own place in the object.
class DecayingWide : public GameItem, public ILevelSubIncome, public IWholeIncome {
public:
    DecayingWide() {
        itemType = ItemType::Fridge;
        m_itemStage = ItemStage::DefaultStage;
        m_level = 1;
    }
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override {
        cells.emplace_back(0, 0);
        cells.emplace_back(0, 1);
    }
    // Factor and table key together set the decay: factor 3 with Target2 = 3 takes off 3 * (3 - 1)
    // = 6.
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override {
        levelFactor = 3;
        entryName = "Target2";
    }
};

// A piece that, once every cell is scored, adds the incomes of the cells it names.
class Collector : public GameItem, public IExWholePostIncome {
public:
    explicit Collector(RowCol from) : from_(from) {
        itemType = ItemType::Fridge;
        m_itemStage = ItemStage::DefaultStage;
        m_level = 1;
        GenGUID();  // an item is scored once per guid
    }
    void GetExWholeCells(std::vector<RowCol>& cells) override { cells.push_back(from_); }

private:
    RowCol from_;
};

class IncomeTest : public ::testing::Test {
protected:
    // The config is static state that outlives a test, so it is reset both before and after each
    // one. The tables must be in place before LoadTable and ReadTable, and the hit rows are listed
    // before apply().
    IncomeTest() {
        CollectionIncomeConfig::ResetForTest();
        // The Color incomes differ so that a result shows which entry was read: 100 for a piece
        // serving an open goal, 20 for one serving none. Fridge and Line have only their last
        // entry set, the one used without a goal.
        tables.tables["HitSystem/Income"] = IncomeTable({{"Color", {100, 80, 20}}, {"Fridge", {0, 0, 10}}, {"Line", {0, 0, 30}}});
        tables.tables["HitSystem/UnIncome"] = UnIncomeTable({{"Target0", 1}, {"Target1", 7}, {"Target2", 3}, {"Bomb_LevelEnd", 500}});
        CollectionIncomeConfig::LoadTable();
        CollectionIncomeConfig::ReadTable();
        hits.hit(2003);
        hits.row(ItemType::Color, {2003});
        hits.row(ItemType::Line, {2003});
        hits.row(ItemType::Fridge, {2003});
        hits.apply();
    }
    ~IncomeTest() override { CollectionIncomeConfig::ResetForTest(); }
    static void NextFrame(ItemLevel& level) { ++level.L().fixframes; }
    // The cell's piece is destroyed and the wide item listed there in its place.
    static void CoverWith(ItemLevel& level, GameItem* wide, int32_t row, int32_t col) {
        GameCell* at = level.cell(row, col);
        GameItem* old = at->item();
        // This share keeps the old piece alive through the calls below, even if the cell held the
        // last other reference to it.
        std::shared_ptr<Item> keep = old->self();
        at->removeItem(old, false);
        old->SetCurItemStatus(GameItemStatus::Destroy, true);
        old->destroy();
        at->addItem(wide);
    }
    // Creates the logic at first use and stores it in the level, so later calls for that level get
    // the same object with the results of its last computation.
    CollectionIncomeLogic& Income(ItemLevel& level) {
        if (!level.L().collectionIncomeLogic)
            level.L().collectionIncomeLogic = std::make_unique<CollectionIncomeLogic>(&level.L());
        return *level.L().collectionIncomeLogic;
    }

    test_support::TableFixture tables;
    HitTables hits;
};

// The goal entry 100 less Target1 = 7 gives 93. An item in a single cell has nothing to share, so
// its couple income is the same.
TEST_F(IncomeTest, APlainPieceIsWorthItsGoalEntryLessTheRankUntilTheGoalIsMet) {
    ItemLevel level({"12", "21"});
    level.goals.targets = {Target{1, 5, 0}};
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    const IncomeData one = income.GetCellIncomesForDebug(level.cell(0, 0));
    EXPECT_EQ(one.income, 100 - 7);
    EXPECT_EQ(one.incomeCouple, 100 - 7);
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 1)), 20);  // colour 2 serves no goal
    EXPECT_EQ(income.GetIncomeSortList().front()->cell, level.cell(0, 0));

    // A second Tick in the same frame keeps the results, even after a change.
    level.goals.targets[0].hasNum = 5;
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 93);
    // Once the counter moves, five of five count as a met goal, and colour 1 falls to the 20 of a
    // piece without a goal.
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 20);

    // Cells beyond the board have no record.
    EXPECT_EQ(income.GetCellIncomeByCell(nullptr), nullptr);
}

// One logic object serves all the frames, so a goal or rank kept from the frame before would show.
// In the third case colour 2 is listed first and loses Target1, leaving 93, while colour 1, listed
// second, loses only Target2 and keeps 97.
TEST_F(IncomeTest, EachComputationScoresByTheGoalsOfItsOwnFrame) {
    ItemLevel level({"12", "21"});
    level.goals.targets = {Target{1, 5, 0}};
    CollectionIncomeLogic& income = Income(level);
    // Goals swapped, added or gone between frames, none of them met.
    const struct {
        std::vector<Target> goals;
        int64_t one, two;
    } frames[] = {
        {{Target{1, 5, 0}}, 100 - 7, 20},
        {{Target{2, 5, 0}}, 20, 100 - 7},
        {{Target{2, 5, 0}, Target{1, 5, 0}}, 100 - 3, 100 - 7},
        {{}, 20, 20},
        {{Target{1, 5, 0}}, 100 - 7, 20},
    };
    for (const auto& f : frames) {
        level.goals.targets = f.goals;
        NextFrame(level);
        income.Tick();
        EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), f.one);
        EXPECT_EQ(income.GetCellIncome(level.cell(0, 1)), f.two);
    }
}

TEST_F(IncomeTest, TheRankIsThePositionAmongIncompleteGoalsAndEqualIncomesKeepTheBoardOrder) {
    ItemLevel level({"123", "333"});
    // Goal 1 complete, goal 2 open (rank 1), goal 3 open (rank 2).
    level.goals.targets = {Target{1, 1, 1}, Target{2, 4, 0}, Target{3, 4, 0}};
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 20);      // its goal is met
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 1)), 100 - 7);  // Target1
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 2)), 100 - 3);  // Target2
    const auto& sorted = income.GetIncomeSortList();
    ASSERT_EQ(sorted.size(), 6u);
    std::vector<RowCol> order;
    for (const CellIncome* rec : sorted) order.push_back(rec->cell->getRowCol());
    // The four 3s lead with 97, row by row from left to right, then the 2 with 93 and the 1 with
    // 20.
    EXPECT_EQ(order, (std::vector<RowCol>{{0, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 1}, {0, 0}}));

    // The next computation's list is sorted afresh: goal 3 met, its pieces fall behind.
    level.goals.targets[2].hasNum = 4;
    NextFrame(level);
    income.Tick();
    order.clear();
    for (const CellIncome* rec : income.GetIncomeSortList()) order.push_back(rec->cell->getRowCol());
    EXPECT_EQ(order, (std::vector<RowCol>{{0, 1}, {0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
}

// Each covered cell gets the full Fridge income of 10, while the couple share is an integer
// division, 10 / 3 = 3. Scoring the item again from each cell that lists it would give 30.
TEST_F(IncomeTest, AnItemOverThreeCellsAddsItsWholeWorthToEachAndAThirdToTheirCouple) {
    ItemLevel level({"222", "222"});
    auto wide = std::make_shared<WidePiece>();
    level.place(wide, 0, 0);
    // Without hit data from the applied tables the item would count as taking no hits and be left
    // out of the scoring.
    wide->initItemHitData();
    wide->SetCurItemStatus(GameItemStatus::Stable, true);
    level.inFrame([&] {
        for (int32_t c = 1; c < 3; ++c) CoverWith(level, wide.get(), 0, c);
    });
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    for (int32_t c = 0; c < 3; ++c) {
        const IncomeData d = income.GetCellIncomesForDebug(level.cell(0, c));
        EXPECT_EQ(d.income, 10) << c;  // scored once, however many cells list it
        EXPECT_EQ(d.incomeCouple, 3) << c;
    }
    EXPECT_EQ(income.GetCellIncome(level.cell(1, 0)), 20);
    for (int32_t c = 0; c < 3; ++c) level.cell(0, c)->removeItem(wide.get(), false);
}

// The Fridge income of 10 loses 6, which leaves 4 in each cell; the couple share is 5 - 3 = 2.
// Using the offset of one interface to reach the other would call the wrong functions.
TEST_F(IncomeTest, EveryScorerReachesTheInterfacesOfAClassWhereverTheyLie) {
    // Two boards in turn: the second scorer answers from what the first found of the class.
    for (int round = 0; round < 2; ++round) {
        ItemLevel level({"22", "22"});
        auto wide = std::make_shared<DecayingWide>();
        level.place(wide, 0, 0);
        wide->initItemHitData();
        wide->SetCurItemStatus(GameItemStatus::Stable, true);
        level.inFrame([&] { CoverWith(level, wide.get(), 0, 1); });
        CollectionIncomeLogic& income = Income(level);
        NextFrame(level);
        income.Tick();
        for (int32_t c = 0; c < 2; ++c) {
            // Its worth less Target2 times (level factor - 1), in each cell and shared by the two.
            const IncomeData d = income.GetCellIncomesForDebug(level.cell(0, c));
            EXPECT_EQ(d.income, 10 - 3 * 2) << round << c;
            EXPECT_EQ(d.incomeCouple, 10 / 2 - 3 * 2 / 2) << round << c;
        }
        EXPECT_EQ(income.GetCellIncome(level.cell(1, 1)), 20);
        for (int32_t c = 0; c < 2; ++c) level.cell(0, c)->removeItem(wide.get(), false);
    }
}

// The first pass gives 10, 10, 20, 20. Cell (0,0) then adds the 10 of (0,1) and gets 20, and (0,1)
// adds the 20 of (0,2) and gets 30. In the reverse order (0,0) would read 30 and end at 40.
TEST_F(IncomeTest, CollectorsAddTheCellsTheyNameAfterTheFirstPassInBoardOrder) {
    ItemLevel level({"1122"});
    // The first reads its neighbour's income before that one has collected.
    std::vector<std::shared_ptr<Collector>> collectors{std::make_shared<Collector>(RowCol(0, 1)),
                                                       std::make_shared<Collector>(RowCol(0, 2))};
    for (int32_t c = 0; c < 2; ++c) {
        level.place(collectors[static_cast<size_t>(c)], 0, c);
        collectors[static_cast<size_t>(c)]->initItemHitData();
        collectors[static_cast<size_t>(c)]->SetCurItemStatus(GameItemStatus::Stable, true);
    }
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 10 + 10);
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 1)), 10 + 20);
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 2)), 20);
}

// The special starts with the Line income of 30. Bomb_LevelEnd adds its 500 only after the single
// goal is met, and the couple income rises by the same amount.
TEST_F(IncomeTest, SpecialsGainTheLevelEndValueOnceEveryGoalIsMet) {
    ItemLevel level({"r2"});
    level.goals.targets = {Target{2, 1, 0}};
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 30);
    level.goals.targets[0].hasNum = 1;
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 530);
    EXPECT_EQ(income.GetCelleCoupleIncome(level.cell(0, 0)), 530);
}

TEST_F(IncomeTest, TheScoredItemListKeepsItsOrderOnceEachAndStartsEmptyAtEachComputation) {
    ItemLevel level({"12"});
    CellsData data(&level.L());
    // Enough ids to outgrow the lookup table twice, each offered twice, negative ones too.
    std::vector<int32_t> listed;
    // Even i gives multiples of 7919 up to 298 * 7919, odd i gives -1 down to -299, so the 300 ids
    // are distinct.
    for (int32_t i = 0; i < 300; ++i) listed.push_back(i % 2 == 0 ? i * 7919 : -i);
    for (int32_t id : listed) data.AddItem(id);
    for (int32_t id : listed) data.AddItem(id);
    EXPECT_EQ(data.itemHash, listed);
    for (int32_t id : listed) EXPECT_TRUE(data.HasItem(id)) << id;
    EXPECT_FALSE(data.HasItem(7919 * 301));
    EXPECT_FALSE(data.HasItem(-301));
    // A clear must forget the ids of the large fill and also those of the round before. Here
    // listed[5] is -5, and listed[4], 31676, was last added in the first fill.
    for (int round = 0; round < 3; ++round) {
        data.ClearItems();
        EXPECT_TRUE(data.itemHash.empty());
        for (int32_t id : listed) EXPECT_FALSE(data.HasItem(id)) << id;
        data.AddItem(listed[5]);
        data.AddItem(listed[5]);
        EXPECT_EQ(data.itemHash, std::vector<int32_t>{listed[5]});
        EXPECT_TRUE(data.HasItem(listed[5]));
        EXPECT_FALSE(data.HasItem(listed[4]));
    }
}

TEST_F(IncomeTest, NothingScoresInACellWhoseTopItemTheLandingHitCannotReach) {
    ItemLevel level({"12"});
    // Replaces the fixture's Color row with an empty one. Both pieces are of that kind, so neither
    // gets even the 20 of a piece without a goal.
    hits.row(ItemType::Color, {});  // plain pieces take no landing hit
    hits.apply();
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 0);
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 1)), 0);
}

TEST_F(IncomeTest, AKindTheHitTableGainsBetweenFramesIsScoredFromTheNextComputation) {
    // Plain pieces start without a row, so they are left out as taking no hits.
    HitManager::ClearTables();
    hits.hit(2003);
    ItemLevel level({"12"});
    level.goals.targets = {Target{1, 5, 0}};
    CollectionIncomeLogic& income = Income(level);
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 0);

    // No row() is needed here: apply() brings back the rows that the fixture's constructor listed.
    // The pieces were made while these were gone, so each has to take its hit data anew before it
    // can score.
    hits.apply();
    for (int32_t c = 0; c < 2; ++c) level.piece(0, c)->initItemHitData();
    NextFrame(level);
    income.Tick();
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 0)), 100 - 7);
    EXPECT_EQ(income.GetCellIncome(level.cell(0, 1)), 20);
}

}  // namespace collection_income_logic_test
}  // namespace
}  // namespace Core::testing
