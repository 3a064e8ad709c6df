// The path items as their real groups build and drive them: the blanket cut
// back by a hit on one of its cells, the machine tool's coins, the rainbow
// tube's colour filter and one-pipe-per-hit rule, the ice crusher's icicles
// and its flood.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "match3/items/path_items.h"
#include "match3/items/simple_items.h"
#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace path_items_test {

using namespace testing;

constexpr int32_t kHit = 1005, kCalc = 2100, kWater = 3004;

// The real members for one test (other tests install stand-ins).
struct RealMembers {
    RealMembers() { PathItems::InstallMakers(true); }
};

template <class T>
T* At(ItemLevel& level, int32_t r, int32_t c, ItemType type) {
    return dynamic_cast<T*>(level.cell(r, c)->getItemByType(type));
}

TEST(PathItems, AHitOnTheThirdCellRollsAFiveCellBlanketBackToTwoAndTheLastCellEndsIt) {
    HitTables tables;
    tables.hit(kCalc, 1, 0, {}, DamageType::CalculateDamage);
    tables.row(ItemType::HardBlanket, {kCalc});
    tables.apply();
    RealMembers members;
    GroupLevel level({"#####", "12121"}, [](LevelData& d) {
        AddRecord<LevelData::DirPathItemData>(d, ItemType::HardBlanket, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    });
    auto* blanket = At<HardBlanketItem>(level, 0, 0, ItemType::HardBlanket);
    ASSERT_NE(blanket, nullptr);
    EXPECT_EQ(blanket->level(), 4);
    EXPECT_EQ(blanket->_dir, Dir::Right);
    EXPECT_EQ(blanket->firstCustomData(), static_cast<int32_t>(Dir::Right));
    EXPECT_TRUE(blanket->IsLineItem());
    EXPECT_FALSE(blanket->IsUseUniversalDestroy());
    int32_t index = 0, count = 0;
    blanket->GetNeedAverageLevelData(RowCol(0, 3), index, count);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(count, 5);

    level.hit(kCalc, 0, 2);
    EXPECT_EQ(blanket->level(), 1);
    for (int32_t c = 0; c < 5; ++c)
        EXPECT_EQ(level.cell(0, c)->getItemByType(ItemType::HardBlanket) == blanket, c < 2) << c;
    std::vector<RowCol> cells;
    blanket->GetSelfWholeCells(cells);
    EXPECT_EQ(cells, (std::vector<RowCol>{{0, 0}, {0, 1}}));
    blanket->GetNeedAverageLevelData(RowCol(0, 3), index, count);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 2);

    // The first cell: one cell left, it flies off and goes 40 frames + 0.433 s later.
    auto& pool = HardBlanketItem::ObjectPool();
    const int32_t idle = pool.Count();
    level.hit(kCalc, 0, 0);
    level.frames(75);
    EXPECT_EQ(level.cell(0, 0)->getItemByType(ItemType::HardBlanket), nullptr);
    EXPECT_EQ(pool.Count(), idle + 1);
}

struct ToolLevel {
    ToolLevel(const std::vector<std::string>& rows, std::vector<RowCol> path) {
        tables.hit(kCalc, 1, 0, {}, DamageType::CalculateDamage);
        tables.row(ItemType::MachineTool, {kCalc});
        tables.apply();
        params.set(ItemType::MachineTool, {{"HitTime", 0.1f}, {"MoveTime", 0.2f}, {"ForbidCellTime", 0.1f}});
        level = std::make_unique<GroupLevel>(
            rows, [&](LevelData& d) { AddRecord<itemData>(d, ItemType::MachineTool, path); });
        level->L().gameEvents.onItemDestroy += [this](Item* item) { coinsCounted += item->itemType == ItemType::Coin; };
    }
    MachineToolItem* tool() { return At<MachineToolItem>(*level, 0, 0, ItemType::MachineTool); }
    HitTables tables;
    ViewParams params;
    RealMembers members;
    std::unique_ptr<GroupLevel> level;
    int32_t coinsCounted = 0;
};

TEST(PathItems, AMachineToolWithNowhereToPutItsCoinCountsItAtOnceAndLeavesNoItem) {
    ToolLevel t({"##xx", "xxxx"}, {{0, 0}, {0, 1}});
    // The one cell it frees is awaiting another product.
    t.level->cell(0, 1)->isSplitCell = true;
    MachineToolItem* tool = t.tool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->level(), 1);
    EXPECT_EQ(tool->m_dir, Dir::Right);
    auto* piping = dynamic_cast<MachineToolPipingItem*>(tool->subItem());
    ASSERT_NE(piping, nullptr);
    EXPECT_FALSE(tool->hasChildItem());

    t.level->hit(kCalc, 0, 0);  // level 0: the path is cut to the tool's own cell
    EXPECT_EQ(t.level->cell(0, 1)->getItemByType(ItemType::MachineTool), nullptr);
    EXPECT_EQ(piping->secondCustomData(), 0);  // the tool's Play reached the piping
    t.level->frames(7);                        // "HitTime": goods, and with one cell left the tool goes
    EXPECT_EQ(t.coinsCounted, 1);
    EXPECT_EQ(t.level->L().GetItemCount(ItemType::Coin), 0);
    EXPECT_EQ(t.level->cell(0, 0)->getItemByType(ItemType::MachineTool), nullptr);
    EXPECT_EQ(t.level->cell(0, 0)->item(), nullptr);
}

TEST(PathItems, AMachineToolSendsItsCoinToAFreeCellThatHoldsAPlainPiece) {
    ToolLevel t({"###1", "xxxx"}, {{0, 0}, {0, 1}, {0, 2}});
    t.level->hit(kCalc, 0, 1);  // level 0 from the second cell: two cells to retract
    t.level->frames(80);
    EXPECT_EQ(t.coinsCounted, 0);
    int32_t onBoard = 0;
    for (int32_t c = 0; c < 4; ++c) onBoard += t.level->cell(0, c)->getItemByType(ItemType::Coin) != nullptr;
    EXPECT_EQ(onBoard, 2);
    EXPECT_EQ(t.level->cell(0, 0)->getItemByType(ItemType::MachineTool), nullptr);
}

// A tube of record colour 3 (Color4) over column 0, head at (0,0), three pipes below.
struct TubeLevel {
    TubeLevel() {
        tables.hit(kHit);
        for (ItemType type : {ItemType::RainbowTube, ItemType::RainbowTubePipe}) tables.row(type, {kHit});
        tables.apply();
        params.set(ItemType::RainbowTubePipe, {{"HitDuration", 0.05f}});
        params.set(ItemType::RainbowTube, {{"DelayRunDestroy", 0.05f}});
        level = std::make_unique<GroupLevel>(std::vector<std::string>{"#1", "#2", "#1", "#2"}, [](LevelData& d) {
            AddRecord<LevelData::RainbowTubeItemData>(d, ItemType::RainbowTube, {{0, 0}, {1, 0}, {2, 0}, {3, 0}})
                .color = 3;
        });
    }
    int32_t pipes() {
        int32_t n = 0;
        for (int32_t r = 1; r < 4; ++r) n += level->cell(r, 0)->getItemByType(ItemType::RainbowTubePipe) != nullptr;
        return n;
    }
    void hitCells(std::vector<RowCol> cells, HitProperty prop) {
        level->inFrame([&] {
            const int32_t guid = HitManager::GenHitGuid();
            for (RowCol at : cells) HitManager::execHitInfo(kHit, at, prop, guid);
        });
        level->frames(4);
    }
    HitTables tables;
    ViewParams params;
    RealMembers members;
    std::unique_ptr<GroupLevel> level;
};

TEST(PathItems, ARainbowTubeTakesOnlyItsColourOrStrongHitsAndOnePipePerHitId) {
    TubeLevel t;
    auto* head = At<RainbowTubeItem>(*t.level, 0, 0, ItemType::RainbowTube);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->rainbowColor, ColorType::Color4);
    EXPECT_EQ(head->_dir, Dir::Bottom);
    EXPECT_TRUE(head->IsLineItem());
    EXPECT_TRUE(At<RainbowTubePipeItem>(*t.level, 3, 0, ItemType::RainbowTubePipe)->_isEnd);
    ASSERT_EQ(t.pipes(), 3);

    const HitProperty line2(HitSource::Line, ColorType::Color2, HitSource::None, -1);
    t.hitCells({{1, 0}}, line2);
    EXPECT_EQ(t.pipes(), 3);
    EXPECT_EQ(head->level(), 1);  // still takes hits after one it ignored
    t.hitCells({{2, 0}}, line2);
    EXPECT_EQ(t.pipes(), 3);

    // One bomb hit id over two cells: one pipe.
    t.hitCells({{1, 0}, {2, 0}}, HitProperty(HitSource::Bomb, ColorType::Color2, HitSource::None, -1));
    EXPECT_EQ(t.pipes(), 2);
    EXPECT_EQ(t.level->cell(3, 0)->getItemByType(ItemType::RainbowTubePipe), nullptr);
    EXPECT_TRUE(At<RainbowTubePipeItem>(*t.level, 2, 0, ItemType::RainbowTubePipe)->_isEnd);

    t.hitCells({{0, 0}}, HitProperty(HitSource::Line, ColorType::Color4, HitSource::None, -1));
    t.hitCells({{1, 0}}, HitProperty(HitSource::Match, ColorType::None, HitSource::None, -1));
    EXPECT_EQ(t.pipes(), 0);
    EXPECT_TRUE(head->_isLast);
    t.level->frames(5);
    EXPECT_EQ(t.level->cell(0, 0)->getItemByType(ItemType::RainbowTube), nullptr);
}

TEST(PathItems, AWalkersHitTakesTheWholeTubeAtOnce) {
    TubeLevel t;
    t.hitCells({{2, 0}}, HitProperty(HitSource::Cat, ColorType::None, HitSource::None, -1));
    EXPECT_EQ(t.pipes(), 0);
    EXPECT_EQ(t.level->cell(0, 0)->getItemByType(ItemType::RainbowTube), nullptr);
}

// A crusher and its arms (up, right, down, left).
struct CrusherLevel {
    CrusherLevel(const std::vector<std::string>& rows, RowCol at, std::array<std::vector<RowCol>, 4> arms)
        : at(at) {
        tables.hit(kHit);
        tables.hit(kWater);
        for (ItemType type : {ItemType::IceCrusher, ItemType::Icicle}) tables.row(type, {kHit});
        tables.apply();
        params.set(ItemType::Icicle, {{"HitDuration", 0.05f}});
        params.set(ItemType::IceCrusher, {{"DelayRunDestroy", 0.05f}});
        level = std::make_unique<GroupLevel>(rows, [&](LevelData& d) {
            LevelData::IceCrusherItemData record;
            record.row = at.row;
            record.col = at.col;
            for (std::size_t i = 0; i < 4; ++i) record.path[i] = arms[i];
            d.iceCrusher.push_back(record);
        });
        level->L().gameEvents.onItemDestroy += [this](Item* item) {
            const std::vector<RowCol>* cells = nullptr;
            if (item->itemType == ItemType::IceCrusher &&
                item->viewDatabases.TryGetValue(ViewDatabasesKey::ItemSplitRowColArray, cells))
                flooded = *cells;
        };
    }
    RowCol at;
IceCrusherItem* crusher() { return At<IceCrusherItem>(*level, at.row, at.col, ItemType::IceCrusher); }
    HitTables tables;
    ViewParams params;
    RealMembers members;
    std::unique_ptr<GroupLevel> level;
    std::vector<RowCol> flooded;
};

TEST(PathItems, IciclesMeltOnePerHitAndTheCrusherFloodsWhenTheLastHasGone) {
    // One icicle above the crusher at (1,1), two to its right.
    CrusherLevel t({"x#xx", "x###", "x1xx"}, {1, 1}, {{{{0, 1}}, {{1, 2}, {1, 3}}, {}, {}}});
    IceCrusherItem* crusher = t.crusher();
    ASSERT_NE(crusher, nullptr);
    auto* far = At<IcicleItem>(*t.level, 1, 3, ItemType::Icicle);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->Index, 1);
    EXPECT_TRUE(far->_end);
    EXPECT_TRUE(At<IcicleItem>(*t.level, 1, 2, ItemType::Icicle)->_start);

    t.level->hit(kHit, 1, 2);  // the arm's far icicle goes, not the struck one
    EXPECT_TRUE(far->isOver);
    t.level->frames(4);
    EXPECT_EQ(t.level->cell(1, 3)->getItemByType(ItemType::Icicle), nullptr);
    EXPECT_NE(t.level->cell(1, 2)->getItemByType(ItemType::Icicle), nullptr);
    EXPECT_EQ(crusher->level(), 1);

    t.level->hit(kHit, 1, 2);
    t.level->hit(kHit, 0, 1);
    t.level->frames(10);
    EXPECT_EQ(t.level->cell(1, 1)->getItemByType(ItemType::IceCrusher), nullptr);
    // One plain piece: the empty cells and the crusher's own follow it; three are kept.
    ASSERT_EQ(t.flooded.size(), 3u);
    for (RowCol at : t.flooded) EXPECT_TRUE(t.level->cell(at.row, at.col)->isUsed());
}

TEST(PathItems, ACrusherWithNothingAroundToFloodStillFloodsItsOwnCell) {
    // Its only arm points off the board: the board is its own cell.
    CrusherLevel t({"#"}, {0, 0}, {{{{-1, 0}}, {}, {}, {}}});
    IceCrusherItem* crusher = t.crusher();
    ASSERT_NE(crusher, nullptr);
    t.level->inFrame([&] { crusher->RunDestroy(HitProperty(), false, true); });
    EXPECT_EQ(t.flooded, (std::vector<RowCol>{{0, 0}}));
}

}  // namespace path_items_test
}  // namespace
}  // namespace Core
