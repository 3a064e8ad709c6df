// The one-cell kinds with a rule of their own: blockers and collectables,
// bottles and snails, lamps, collectables that travel, repainting and
// spreading items and delayed bursts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "match3/board/data_id_maps.h"
#include "match3/config/game_config.h"
#include "match3/core/match3_exception.h"
#include "match3/items/bottle_items.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_item.h"
#include "match3/items/delayed_burst_items.h"
#include "match3/items/fly_items.h"
#include "match3/items/lamp_items.h"
#include "match3/items/map_items.h"
#include "match3/items/repaint_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/spawner_items.h"
#include "match3/items/spreader_items.h"
#include "match3/states/game_mode.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace one_cell_items_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::ViewParams;

// Hit id shared by the tests that go through the hit tables. Each of them registers it first, with
// tables.hit or tables.row, and then sends it with level.hit or asks canHitByHitProperty about it.
constexpr int32_t kHit = 1005;

// Builds a hit that differs only in source and colour. Left at its default, the colour is None,
// which makes the hit colourless; the lamp test relies on that for its last hit.
HitProperty From(HitSource source, ColorType color = ColorType::None) {
    return HitProperty(source, color, HitSource::None, -1);
}

// An item from the factory of the running level.
std::shared_ptr<GameItem> Make(ItemLevel&, ItemType type, int32_t dataId, DataIdSource source = DataIdSource::Init) {
    // The level argument is not read; it obliges the caller to have a level built before asking
    // the factory. A null answer is passed on, so a test can also expect a refusal, as the cherry
    // check does.
    std::shared_ptr<Item> made = DataIdMaps::newByDataId(type, dataId, source, 0, 0);
    return made != nullptr ? std::static_pointer_cast<GameItem>(made) : nullptr;
}

// Sets the moves left in the mode and in the goals together, so that pieces reading either place
// see the same count. The used moves follow from a total of 20: with 3 left, useStepNum is 17.
void MovesLeft(ItemLevel& level, int32_t left) {
    level.L().gameMode->stepMode.setLeftStep(left);
    level.L().gameMode->stepMode.useStepNum = 20 - left;
    level.goals.movesLeft = left;  // the board reads the moves through the mode it was given
}

// ---- blockers and collectables ---------------------------------------------------------------------

struct KindCase {
    ItemType type;
    int32_t dataId;
    // Part of the question, not of the answer: the same id can start differently by source.
    // Mushroom 53 is expected closed from Init and in its default stage from UpDownProduce.
    DataIdSource source;
    int32_t level;
    // One expectation for two answers: isForbidFall and isForbidSwap must both equal it.
    bool fixed;
    // Independent of the flag above. The oven is fixed and still true here, while the pumpkin bomb
    // moves freely and is false.
    bool swapsWithSpecial;
    ItemStage stage;
};

// Runs one row per kind and id through the factory and compares the fresh item with the row. To
// cover a new id, add a row; the loop needs no change unless the kind has a rule of its own, as
// the cherry has.
TEST(OneCellKinds, EachKindTakesItsLevelAndAnswersFromItsDataId) {
    const auto I = DataIdSource::Init, P = DataIdSource::UpDownProduce;
    const auto D = ItemStage::DefaultStage, T = ItemStage::TriggerStage, C = ItemStage::ClosedStage;
    const KindCase cases[] = {
        {ItemType::Cake, 15, I, 3, true, false, D},          {ItemType::Statue, 74, I, 3, true, false, D},
        {ItemType::ColorBox, 198, I, 2, true, false, D},     {ItemType::ColorBox, 274, I, 5, true, false, D},
        {ItemType::BirdCage, 56, I, 108, true, false, T},    {ItemType::CookieJar, 352, I, 108, true, false, D},
        {ItemType::Coin, 24, P, 3, false, true, D},          {ItemType::Coin, 45, I, 3, false, true, D},
        {ItemType::Nut, 32, P, 2, false, true, D},           {ItemType::Cookie, 188, I, 1, false, true, D},
        {ItemType::Cookie, 189, I, 2, false, true, D},       {ItemType::Pinecone, 342, I, 2, false, true, D},
        {ItemType::Mushroom, 53, I, 1, false, true, C},      {ItemType::Mushroom, 53, P, 1, false, true, D},
        {ItemType::Mushroom, 54, P, 1, false, true, C},      {ItemType::PocketWatch, 109, I, 2, false, true, D},
        {ItemType::Oven, 217, I, 3, true, true, D},          {ItemType::CandyMaker, 104, P, 2, false, true, D},
        {ItemType::Shell, 229, I, 1, false, true, T},        {ItemType::Shell, 78, P, 2, false, true, D},
        {ItemType::PumpkinBomb, 97, P, 3, false, false, D},  {ItemType::Fireworks, 94, P, 2, false, true, D},
        {ItemType::SeedBox, 319, I, 2, true, false, D},      {ItemType::WeatherBottle, 99, P, 2, false, true, D},
        {ItemType::Snail, 66, P, 2, false, true, D},         {ItemType::ColorBottle, 58, P, 1, false, true, T},
        {ItemType::ColorBottle, 172, P, 2, false, true, D},  {ItemType::Buttons, 89, I, 54, true, false, D},
        {ItemType::BetterStrawberry, 152, I, 2, true, false, D},
    };
    // One level serves all the rows, so the items made in the loop stay in its counts. The statue
    // check further down therefore compares with a count it reads itself and not with a fixed
    // number.
    ItemLevel level({"#"});
    for (const KindCase& c : cases) {
        // All rows share the same assertions, so the trace is what tells which type and id a
        // failure belongs to.
        SCOPED_TRACE(std::to_string(ToInt(c.type)) + " id " + std::to_string(c.dataId));
        auto item = Make(level, c.type, c.dataId, c.source);
        // An ASSERT and not an EXPECT, because the lines after it dereference the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemType, c.type);
        EXPECT_EQ(item->level(), c.level);
        EXPECT_EQ(item->isForbidFall(), c.fixed);
        EXPECT_EQ(item->isForbidSwap(), c.fixed);
        EXPECT_EQ(item->IsCanSwapWithEffect(), c.swapsWithSpecial);
        EXPECT_EQ(item->itemStage(), c.stage);
    }
    // A cherry comes from the level file only, and the board makes no view of it.
    EXPECT_EQ(Make(level, ItemType::Cherry, 18, P), nullptr);
    auto cherry = Make(level, ItemType::Cherry, 96);
    EXPECT_TRUE(std::static_pointer_cast<DiamondItem>(cherry)->isRandomDiamon);
    EXPECT_FALSE(cherry->NeedCreateItemView());
    // A clone is not counted among the level's items.
    const int32_t statues = level.L().GetItemCount(ItemType::Statue);
    auto copy = Make(level, ItemType::Statue, 72)->clone();
    EXPECT_TRUE(copy->isClone);
    EXPECT_EQ(level.L().GetItemCount(ItemType::Statue), statues + 1);
}

// Checks the colour rule on two kinds with hits that differ in one respect at a time: the hit's
// own colour, its damage level or its ignoreColor flag. The second half shows that the bottle
// drops the rule once it has opened.
TEST(OneCellKinds, AColourBoundBlockerTakesOnlyItsColourOrStrongAndColourlessHits) {
    HitTables tables;
    tables.hit(kHit);
    tables.hit(2001);
    HitInfo strong;
    strong.id = 2002;
    strong.damageLevel = 1001;
    HitManager::SetHitInfo(strong);
    // Copied from the strong hit so that, besides the id, only the damage level differs. 1001 is
    // accepted and 1000 refused, which pins the limit between the two.
    HitInfo almost = strong;
    almost.id = 2003;
    almost.damageLevel = 1000;
    HitManager::SetHitInfo(almost);
    HitInfo colourless = strong;
    colourless.id = 2004;
    // The damage level goes down to 0 so that acceptance can come from ignoreColor alone and not
    // from strength.
    colourless.damageLevel = 0;
    colourless.ignoreColor = true;
    HitManager::SetHitInfo(colourless);
    ItemLevel level({"#"});
    auto box = std::static_pointer_cast<ColorBoxItem>(Make(level, ItemType::ColorBox, 198));  // Color4, level 2
    auto bottle = std::static_pointer_cast<ColorBottleItem>(Make(level, ItemType::ColorBottle, 172));  // Color3, closed
    for (GameItem* item : {static_cast<GameItem*>(box.get()), static_cast<GameItem*>(bottle.get())}) {
        const ColorType own = item->color();
        // Any colour but the item's own will do. For the Color4 box this gives Color1, for the
        // Color3 bottle Color4.
        const ColorType other = own == ColorType::Color4 ? ColorType::Color1 : ColorType::Color4;
        EXPECT_TRUE(item->canHitByHitProperty(From(HitSource::Match, own), kHit));
        EXPECT_FALSE(item->canHitByHitProperty(From(HitSource::Match, other), kHit));
        EXPECT_TRUE(item->canHitByHitProperty(From(HitSource::Match, other), 2002));
        EXPECT_FALSE(item->canHitByHitProperty(From(HitSource::Match, other), 2003));
        EXPECT_TRUE(item->canHitByHitProperty(From(HitSource::Match, other), 2004));
    }
    // An open bottle takes any colour.
    bottle->setLevel(1);
    bottle->execItemLogic(From(HitSource::Match, ColorType::Color3));
    EXPECT_EQ(bottle->itemStage(), ItemStage::TriggerStage);
    EXPECT_TRUE(bottle->canHitByHitProperty(From(HitSource::Match, ColorType::Color6), kHit));
}

// The stage flips at each stable check while more than two moves are left. With 3 left the open
// mushroom closes; with 2 left it opens again, and the next check leaves it open and returns
// false.
TEST(OneCellKinds, MushroomsAlternateWithTheMovesAndStayOpenForTheLastTwo) {
    ItemLevel level({"#"});
    auto mushroom = std::static_pointer_cast<MushroomItem>(Make(level, ItemType::Mushroom, 52));
    MovesLeft(level, 3);
    EXPECT_TRUE(mushroom->onStableHandler());
    EXPECT_EQ(mushroom->itemStage(), ItemStage::ClosedStage);
    MovesLeft(level, 2);
    EXPECT_TRUE(mushroom->onStableHandler());  // a closed one opens whatever the count
    EXPECT_EQ(mushroom->itemStage(), ItemStage::DefaultStage);
    // The move count is unchanged since the check before; what differs is that the mushroom is now
    // open, and an open one no longer closes with two moves left.
    EXPECT_FALSE(mushroom->onStableHandler());
    EXPECT_EQ(mushroom->itemStage(), ItemStage::DefaultStage);
}

// Destroys the same watch in normal play and in the state after success. Both the added moves and
// the target change must be absent in the second run.
TEST(OneCellKinds, APocketWatchGivesItsMovesExceptInBonusTime) {
    for (bool bonus : {false, true}) {
        ItemLevel level({"#"}, [](LevelData& d) {
            LevelData::PocketWatchItemData watch;
            watch.addStep = 0;
            d.PocketWatchItemDatas.push_back(watch);
        });
        auto* watch = level.place(std::static_pointer_cast<PocketWatchItem>(Make(level, ItemType::PocketWatch, 108)), 0, 0);
        EXPECT_EQ(watch->addStep, 3);  // 0 in the record means 3
        // Entered after the watch is placed and before it is destroyed, so the two runs differ
        // only in the state the level is in when the watch goes.
        if (bonus) level.enterState(level.L().postSuccessState);
        level.inFrame([&] { watch->RunDestroy(From(HitSource::Match), false, true); });
        EXPECT_EQ(level.goals.stepsAdded, bonus ? 0 : 3);
        EXPECT_EQ(level.goals.changedTargets, bonus ? std::vector<int32_t>{} : std::vector<int32_t>{44});
    }
}

// Each stable check stands for the end of a move. The snail gains a level unless a hit came since
// the last check or it is at its maximum, and the return value says whether it grew.
TEST(OneCellKinds, ASnailRegrowsAfterAMoveWithoutAHitUpToItsMaximum) {
    ItemLevel level({"#"});
    auto snail = std::static_pointer_cast<SnailItem>(Make(level, ItemType::Snail, 176));
    EXPECT_TRUE(snail->isForceEnterStableHandler());
    EXPECT_TRUE(snail->onStableHandler());
    EXPECT_EQ(snail->level(), 2);
    EXPECT_FALSE(snail->onStableHandler());
    EXPECT_EQ(snail->level(), 2);
    // The level is lowered directly, and execItemLogic is called for the mark that a hit leaves.
    // That mark costs one check: the first leaves level 1, the second brings it back to 2.
    snail->setLevel(1);
    snail->execItemLogic(From(HitSource::Match));
    EXPECT_FALSE(snail->onStableHandler());  // hit during the move
    EXPECT_EQ(snail->level(), 1);
    EXPECT_TRUE(snail->onStableHandler());  // the flag was cleared
    EXPECT_EQ(snail->level(), 2);
    // The maximum goes by id and is not a shared constant: this snail is already full at 3, where
    // the other one stopped at 2.
    auto big = std::static_pointer_cast<SnailItem>(Make(level, ItemType::Snail, 178));
    EXPECT_FALSE(big->onStableHandler());
    EXPECT_EQ(big->level(), 3);
}

// ---- lamps ---------------------------------------------------------------------------------------

struct LampGroup : ILampItemGroup {
    // Set by the test before the lamp is placed, since the lamp takes its first colour and its
    // candidates from it.
    LevelData::LampItemData data;
    // Counts the hits that the lamp passed on to its group; a hit of a wrong colour must leave it
    // unchanged.
    int lit = 0;
    // Answers alike for any cell, with group 0, so the lamp's position plays no part in the test.
    const LevelData::LampItemData* getLampGroupData(RowCol, int32_t& groupIndex) override {
        groupIndex = 0;
        return &data;
    }
    void checkShouldDestroyWholeGroup(RowCol) override { ++lit; }
};

// Follows one lamp through its colour cycle and then through four kinds of contact with hits. The
// group's counter shows which hits were accepted, and the level and stage show what they did to
// the lamp.
TEST(Lamps, ALampCyclesItsChosenColoursAndIsLitOnlyByHitsItAccepts) {
    ItemLevel level({"#"});
    LampGroup group;
    group.data.startColor = 5;
    // Position i in the list stands for colour i + 1, so the two true entries at 0 and 3 would
    // read as colours 1 and 4 by themselves; the expected candidates below are what the lamp has
    // to answer.
    group.data.selectedColors = std::vector<bool>{true, false, false, true, false};  // colours 1 and 5
    level.groups.byKind[EItemGroup::EIGLampGroup] = {&group};
    auto* lamp = level.place(std::static_pointer_cast<LampItem>(Make(level, ItemType::Lamp, 340)), 0, 0);
    EXPECT_EQ(lamp->color(), ColorType::Color5);
    // The list begins at the start colour and wraps round, so Color5 comes before Color1. Two
    // stable checks therefore bring the lamp back to where it began.
    EXPECT_EQ(lamp->getCandidateColorList(), (std::vector<ColorType>{ColorType::Color5, ColorType::Color1}));
    level.inFrame([&] { lamp->onStableHandler(); });
    EXPECT_EQ(lamp->color(), ColorType::Color1);
    level.inFrame([&] { lamp->onStableHandler(); });
    EXPECT_EQ(lamp->color(), ColorType::Color5);
    // Another colour does nothing; a bomb or a colourless hit lights it.
    level.inFrame([&] { lamp->execItemLogic(From(HitSource::Match, ColorType::Color3)); });
    EXPECT_EQ(group.lit, 0);
    EXPECT_EQ(lamp->level(), 2);
    // The bomb carries the same Color3 that the match hit was refused for, so it is the source
    // that gets it accepted.
    level.inFrame([&] { lamp->execItemLogic(From(HitSource::Bomb, ColorType::Color3)); });
    EXPECT_EQ(group.lit, 1);
    EXPECT_EQ(lamp->level(), 1);
    EXPECT_EQ(lamp->itemStage(), ItemStage::ClosedStage);
    // The lamp is closed already, yet the group is told once more: the counter goes from 1 to 2.
    level.inFrame([&] { lamp->execItemLogic(From(HitSource::Match)); });
    EXPECT_EQ(group.lit, 2);
}

TEST(Lamps, ALampUnderACoverKeepsItsColour) {
    // The cloud lies on the lamp's own cell; apart from it the setup is that of the cycling test,
    // where the same call turns Color5 into Color1.
    ItemLevel level({"#"}, [](LevelData& d) { d.cloud.push_back(LevelData::RowColIdItem{1, 0, 0}); });
    LampGroup group;
    group.data.startColor = 5;
    group.data.selectedColors = std::vector<bool>{true, false, false, true, false};
    level.groups.byKind[EItemGroup::EIGLampGroup] = {&group};
    auto* lamp = level.place(std::static_pointer_cast<LampItem>(Make(level, ItemType::Lamp, 340)), 0, 0);
    // The handler still returns true, so its result does not tell whether the colour changed; the
    // colour has to be read.
    EXPECT_TRUE(lamp->onStableHandler());
    EXPECT_EQ(lamp->color(), ColorType::Color5);
}

// Gives the stand a path of one cell and counts how often the stand asks for the whole group to be
// checked.
struct StandGroup : IPotStandItemGroup {
    std::vector<RowCol> cells{RowCol(0, 0)};
    int checks = 0;
    const std::vector<RowCol>& path() const override { return cells; }
    void CheckShouldDestroyWholeGroup() override { ++checks; }
};

// Uses two stands in turn. The first closes, ignores a match, is filled by the cat and then stays
// shut; the second is open when two moves are left and must not close.
TEST(Lamps, PotStandsOpenAndCloseUntilTheLastTwoMovesAndAClosedOneTakesOnlyTheCat) {
    ItemLevel level({"#"});
    StandGroup group;
    auto* stand = level.place(PotStandItem::GetItem(0, 0, ItemStage::DefaultStage, &group), 0, 0);
    MovesLeft(level, 3);
    EXPECT_TRUE(stand->onStableEffect());
    EXPECT_EQ(stand->itemStage(), ItemStage::ClosedStage);
    stand->execItemLogic(From(HitSource::Match));
    // The group is not asked either: its counter reads 1 only after the cat's hit further down.
    EXPECT_EQ(stand->level(), 2);  // closed: only the cat fills it
    level.inFrame([&] { stand->execItemLogic(From(HitSource::Cat)); });
    EXPECT_EQ(stand->level(), 1);
    EXPECT_EQ(stand->itemStage(), ItemStage::ClosedStage);
    EXPECT_EQ(group.checks, 1);
    EXPECT_FALSE(stand->onStableEffect());  // filled for good
    // A fresh stand is needed because the first is filled and returns false whatever the move
    // count; with it, the next check would prove nothing about the last two moves.
    auto* open = level.place(PotStandItem::GetItem(0, 0, ItemStage::DefaultStage, &group), 0, 0);
    MovesLeft(level, 2);
    EXPECT_FALSE(open->onStableEffect());
    EXPECT_EQ(open->itemStage(), ItemStage::DefaultStage);
}

struct NoticeCounter : ItemGroup {
    int notices = 0;
    // The comparison adds 1 for an end notice and 0 for another state, so only finished executions
    // are counted.
    void ItemNoticeGroup(Item*, StableExeState state) override { notices += state == StableExeState::ESESExeEnd; }
};

// Two equal hits must give one notice: the first moves the lamp from ClosedStage to TriggerStage,
// and the second finds it lit.
TEST(Lamps, AStreetLampTellsItsGroupOnlyWhenItLights) {
    ItemLevel level({"#"});
    auto lamp = std::static_pointer_cast<StreetLampItem>(Make(level, ItemType::StreetLamp, 54));
    EXPECT_EQ(lamp->itemStage(), ItemStage::ClosedStage);
    // Both kinds are built by the same class, so the item has to keep the type it was asked for
    // and not fall back to StreetLamp.
    EXPECT_EQ(std::static_pointer_cast<StreetLampItem>(Make(level, ItemType::StreetLampNew, 115))->itemType,
              ItemType::StreetLampNew);
    NoticeCounter group;
    // The group is joined before the first hit, as the notice of the lighting would otherwise have
    // no receiver to count it.
    lamp->InitGroup(&group);
    lamp->execItemLogic(From(HitSource::Match));
    lamp->execItemLogic(From(HitSource::Match));
    EXPECT_EQ(lamp->itemStage(), ItemStage::TriggerStage);
    EXPECT_EQ(group.notices, 1);
}

// ---- travelling collectables ---------------------------------------------------------------------------

TEST(Collectables, AnOwlThatFellSkipsOneClimbAndShowsItsFall) {
    ItemLevel level({"#"});
    auto* owl = level.place(OwlItem::GetItem(0, 0, 1, true, false), 0, 0);
    // The status alone drives the first custom value: 3 when a fall starts, 4 when the owl is half
    // stable. No falling is simulated here.
    owl->SetCurItemStatus(GameItemStatus::FallStart);
    EXPECT_EQ(owl->firstCustomData(), 3);
    owl->SetCurItemStatus(GameItemStatus::HalfStable);
    EXPECT_EQ(owl->firstCustomData(), 4);
    // Marks the owl as fallen. The next stable check uses the mark up and returns false, and the
    // one after it climbs as usual.
    owl->onFallEnd();
    EXPECT_FALSE(owl->onStableHandler());
    EXPECT_TRUE(owl->onStableHandler());
    // The value 3 is cast in by hand. For this source the factory throws, where the cherry in the
    // kinds test answers a refused source with null.
    EXPECT_THROW(OwlItem::newByDataId(263, static_cast<DataIdSource>(3), &level.L(), 0, 0), Match3Exception);
}

// Puts an owl and a toy on neighbouring collect floors and ends both falls in one frame. The owl's
// cell must be empty when that frame is over, the toy's only after the frames that follow.
TEST(Collectables, OnAFallCollectFloorAnOwlGoesAtOnceAndAToyAFrameLater) {
    HitTables tables;
    tables.row(ItemType::Owl, {kHit});
    tables.row(ItemType::Toy, {kHit});
    tables.apply();
    ItemLevel level({"##"}, [](LevelData& d) {
        d.fallCollect.push_back(LevelData::RowColIdItem{1, 0, 0});
        d.fallCollect.push_back(LevelData::RowColIdItem{1, 0, 1});
    });
    auto* owl = level.place(OwlItem::GetItem(0, 0, 1, true, false), 0, 0);
    auto* toy = level.place(ToyItem::GetItem(0, 1), 0, 1);
    level.inFrame([&] {
        owl->onFallEnd();
        toy->onFallEnd();
        toy->onStable();  // asked twice in the frame: still one collection
    });
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    EXPECT_FALSE(level.cell(0, 1)->isEmpty());
    // The toy is still on the board with 2 locks while it waits. The check for 0 after the two
    // frames shows that what was taken is given back, with nothing left over from the second
    // request.
    EXPECT_EQ(toy->recycleLock(), 2);
    level.frames(2);  // one frame of 1/60 s is two logic steps
    EXPECT_TRUE(level.cell(0, 1)->isEmpty());
    EXPECT_EQ(toy->recycleLock(), 0);
}

// Asks which cells score when a collectable comes down. An open owl at the top lists what lies
// below it, while a toy under a cloud lists its own cell and looks no further.
TEST(Collectables, AFallingCollectableScoresOnItsPathAndACoveredOneOnItsCellOnly) {
    ItemLevel level({"#", "1", "2", "x"}, [](LevelData& d) { d.cloud.push_back(LevelData::RowColIdItem{1, 2, 0}); });
    auto* owl = level.place(OwlItem::GetItem(0, 0, 1, true, false), 0, 0);
    std::vector<RowCol> cells;
    owl->GetWholeAddIncomeCells(cells);
    // Each item once, by its lowest cell: the piece at (1,0) and the cloud at (2,0).
    EXPECT_EQ(cells, (std::vector<RowCol>{RowCol(1, 0), RowCol(2, 0)}));
    // A second call with an empty list must give the same cells, so the search may not leave marks
    // on the items it has visited.
    std::vector<RowCol> again;
    owl->GetWholeAddIncomeCells(again);
    EXPECT_EQ(again, cells);
    ItemLevel covered({"#"}, [](LevelData& d) { d.cloud.push_back(LevelData::RowColIdItem{1, 0, 0}); });
    auto* hidden = covered.place(ToyItem::GetItem(0, 0), 0, 0);
    std::vector<RowCol> own;
    hidden->GetWholeAddIncomeCells(own);
    EXPECT_EQ(own, std::vector<RowCol>{RowCol(0, 0)});
}

// Both ways of leaving empty the cell and take one from the balloon counter, 5 to 4. They differ
// in the destroy event, which a balloon floating out must not raise.
TEST(Collectables, ABalloonThatFloatsOutIsNotReported) {
    for (HitSource source : {HitSource::MoveOut, HitSource::Match}) {
        ItemLevel level({"#"});
        int reported = 0;
        // The handler captures a local by reference, which works because the level and the counter
        // live in the same loop pass.
        level.L().gameEvents.onItemDestroy += [&](Item*) { ++reported; };
        level.L().produceNewBalloonContext.newBalloonNum = 5;
        auto* balloon = level.place(std::static_pointer_cast<NewBalloonItem>(Make(level, ItemType::NewBalloon, 164)), 0, 0);
        EXPECT_EQ(balloon->color(), ColorType::Color3);
        level.inFrame([&] {
            if (source == HitSource::MoveOut)
                balloon->MoveOut();
            else
                balloon->RunDestroy(From(source), false, true);
        });
        EXPECT_EQ(reported, source == HitSource::MoveOut ? 0 : 1);
        EXPECT_EQ(level.L().produceNewBalloonContext.newBalloonNum, 4);
        EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    }
}

// ---- repainting ---------------------------------------------------------------------------------------

int CountColour(ItemLevel& level, ColorType color) {
    // Counts plain colour pieces alone. A tube or bed that carries the same colour is left out by
    // the type check, and cells with no piece are skipped.
    int n = 0;
    for (int32_t r = 0; r < level.L().rows; ++r)
        for (int32_t c = 0; c < level.L().cols; ++c)
            if (GameItem* g = level.piece(r, c); g != nullptr && g->itemType == ItemType::Color && g->color() == color)
                ++n;
    return n;
}

// The board holds one Color5 piece and the goal wants two more, so the bed should add one and not
// two. With the tube on the board it repaints nothing and reports that it did not act.
TEST(Repainting, TheBetterBedRepaintsNoMoreThanTheColourGoalStillNeeds) {
    HitTables tables;
    tables.row(ItemType::Color, {kHit});
    tables.apply();
    for (bool tube : {false, true}) {
        SCOPED_TRACE(tube ? "with a colour-1 tube" : "without a tube");
        ItemLevel level({"#2344", "23432"});
        level.goals.targets.push_back(Target{5, 3, 1});  // 2 still needed
        level.place(ColorItem::GetItem(1, 4, ColorType::Color5, DataIdSource::Init, false), 1, 4);
        if (tube) level.place(PaintTubeItem::GetItem(1, 3, 2, ColorType::Color1, false), 1, 3);
        auto* bed = level.place(std::static_pointer_cast<BetterStrawberryItem>(Make(level, ItemType::BetterStrawberry, 141)),
                                0, 0);
        // Put into its trigger stage directly, which spares the hits that would bring it there.
        bed->setItemStage(ItemStage::TriggerStage);
        // Taken after the tube is placed, because placing it can take a piece off the board; the
        // comparison then covers the bed's work alone.
        const int before = CountColour(level, ColorType::Color5);
        bool acted = false;
        level.inFrame([&] {
            // The handler repaints and ChangeAfterStableHandle closes the step; both belong to one
            // frame, in this order. The stage returns to DefaultStage even in the run where
            // nothing was repainted.
            acted = bed->onStableHandler();
            bed->ChangeAfterStableHandle();
        });
        EXPECT_EQ(acted, !tube);
        EXPECT_EQ(CountColour(level, ColorType::Color5), before + (tube ? 0 : 1));
        EXPECT_EQ(bed->itemStage(), ItemStage::DefaultStage);
    }
}

// Follows a bed after its last hit: it stays on the board, asks for a stable check, refuses the
// hammer and ends closed.
TEST(Repainting, ABedSpentByHitsWaitsAtLevelThreeAndTakesNoToolHitOnceItsGoalIsMet) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::BetterStrawberry, {kHit});
    tables.apply();
    ItemLevel level({"#"});
    // Three of three are collected, so the goal needs nothing more. This is what the refusal of
    // the tool hit depends on.
    level.goals.targets.push_back(Target{5, 3, 3});
    auto* bed = level.place(std::static_pointer_cast<BetterStrawberryItem>(Make(level, ItemType::BetterStrawberry, 139)),
                            0, 0);
    level.hit(kHit, 0, 0);
    EXPECT_EQ(bed->level(), 3);
    EXPECT_EQ(bed->itemStage(), ItemStage::TriggerStage);
    EXPECT_TRUE(bed->isForceEnterStableHandler());
    // The refusal is asked for while the tool state is active, with the same hit id that the bed
    // took a moment ago.
    level.enterState(level.L().gameMode->toolState.get());
    EXPECT_FALSE(bed->canHitByHitProperty(From(HitSource::Hammer), kHit));
    bed->runCloseView(ColorType::Color5);
    EXPECT_EQ(bed->itemStage(), ItemStage::ClosedStage);
}

// Tries the limit from both sides: six pieces are all repainted, and of seven one keeps its
// colour. The expected count is therefore 6 in both runs.
TEST(Repainting, ATubeRepaintsUpToSixPiecesAndAColourlessOneNone) {
    HitTables tables;
    tables.row(ItemType::Color, {kHit});
    tables.apply();
    ViewParams params;
    // Shortens the wait to 0.05 s, so that the 5 frames run below, about 0.083 s at 1/60 s each,
    // are enough for the paint to land.
    params.set(ItemType::PaintTube, {{"FixDuration", 0.05f}});
    for (int pieces : {6, 7}) {
        ItemLevel level({"#22222", "2#####"});
        // The rows hold five and one pieces of Color2, six in all; this one makes the seventh.
        if (pieces == 7) level.place(ColorItem::GetItem(1, 1, ColorType::Color2, DataIdSource::Init, false), 1, 1);
        auto* tube = level.place(std::static_pointer_cast<PaintTubeItem>(Make(level, ItemType::PaintTube, 278)), 0, 0);
        EXPECT_EQ(tube->color(), ColorType::Color3);
        level.inFrame([&] { tube->RunDestroy(From(HitSource::Match), false, true); });
        level.frames(5);
        EXPECT_EQ(CountColour(level, ColorType::Color3), 6) << pieces;
    }
    // The colourless tube gets a neighbour it could paint, so that an unchanged count means it
    // chose not to.
    ItemLevel level({"#2"});
    auto* blank = level.place(std::static_pointer_cast<PaintTubeItem>(Make(level, ItemType::PaintTube, 277)), 0, 0);
    EXPECT_EQ(blank->color(), ColorType::None);
    level.inFrame([&] { blank->RunDestroy(From(HitSource::Match), false, true); });
    level.frames(5);
    EXPECT_EQ(CountColour(level, ColorType::Color2), 1);
}

// ---- spreading ---------------------------------------------------------------------------------------

TEST(Spreading, ASeedBoxPlantsWhatTheGrassGoalNeedsAndCountsWhatFindsNoCell) {
    ViewParams params;
    params.set(ItemType::SeedBox, {{"FixDuration", 0.05f}});
    // Only the top left cell can take grass, which forces the box to deal with more floors than it
    // has cells for.
    ItemLevel level({"#x", "xx"});
    level.goals.targets.push_back(Target{94, 5, 0});
    int counted = 0;
    level.L().gameEvents.onItemDestroy += [&](Item* item) { counted += item->itemType == ItemType::GrassMap; };
    auto box = std::static_pointer_cast<SeedBoxItem>(Make(level, ItemType::SeedBox, 318));
    // One qualifying cell for three floors: one planted, two counted at once.
    level.inFrame([&] { box->DistributeGrassMap(); });
    EXPECT_EQ(counted, 2);
    // The floor is planted after a short flight, so the cell is looked at only once the 0.05 s
    // have passed.
    level.frames(5);
    Item* grass = level.cell(0, 0)->getItemByType(ItemType::GrassMap);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->level(), 2);
    // The goal needing one more than the board has lowers the box's count for good.
    level.goals.targets[0] = Target{94, 3, 1};
    // Three are wanted and one is done, so two are open; the floor planted above covers one of
    // them and 1 is left for the box.
    box->getRandCells();
    EXPECT_EQ(box->needGenNum, 1);
    // The goal now wants nine, yet the count stays at 1: getRandCells can lower needGenNum but
    // does not raise it again.
    level.goals.targets[0] = Target{94, 9, 0};
    box->getRandCells();
    EXPECT_EQ(box->needGenNum, 1);
}

TEST(Spreading, APicnicBlanketInACornerLaysFloorsOnItsNeighboursDiagonalsLast) {
    // In the corner the blanket reaches four cells: its own, the two beside it and one diagonal.
    // The other five cells must stay bare.
    ItemLevel level({"###", "###", "###"});
    auto* blanket = level.place(std::static_pointer_cast<PicnicBlanketItem>(Make(level, ItemType::PicnicBlanket, 225)), 0, 0);
    // Drained before the hit, so that the view messages counted below begin with those of the hit.
    level.drain();
    level.inFrame([&] {
        // Level 0 followed by execItemLogic plays the last hit without going through the hit
        // tables.
        blanket->setLevel(0);
        blanket->execItemLogic(From(HitSource::Match));
    });
    int floors = 0;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) floors += level.cell(r, c)->containItemType(ItemType::PicnicBlanketMap);
    // All four floors are on the board at the end of the same frame. What is spread over time is
    // the making of their views, which the rest of the test follows.
    EXPECT_EQ(floors, 4);
    // Takes the messages as well as counting them, so each call reports what came since the call
    // before: 1, 2 and 1 make up the four floors.
    auto views = [&] {
        int n = 0;
        for (const auto& m : testing::TakeMessages<CreateItemViewStruct>(level.L()))
            n += m.itemType == ItemType::PicnicBlanketMap;
        return n;
    };
    EXPECT_EQ(views(), 1);  // its own cell at once
    level.frames(6);
    EXPECT_EQ(views(), 2);  // the side neighbours after 5 frames
    level.frames(5);
    EXPECT_EQ(views(), 1);  // the diagonal after 10
}

// The bottle stands in the middle of nine cells with an oven above it. Clouds land on eight of
// them, the bottle's own cell included, and the oven's stays free.
TEST(Spreading, AWeatherBottleDropsCloudsAroundItButNotOnBlockersThatRefuseThem) {
    ItemLevel level({"###", "###", "###"});
    level.place(OvenItem::GetItem(0, 1, 3), 0, 1);
    auto* bottle = level.place(std::static_pointer_cast<WeatherBottleItem>(Make(level, ItemType::WeatherBottle, 331)), 1, 1);
    level.inFrame([&] {
        bottle->setLevel(0);
        bottle->execItemLogic(From(HitSource::Match));
    });
    // Read right after the hit, before the frames in which the clouds are given time to land.
    EXPECT_EQ(level.goals.cloudsNotTakenBack, 1);
    level.frames(25);
    int clouds = 0;
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) clouds += level.cell(r, c)->containItemType(ItemType::CloudMap);
    EXPECT_EQ(clouds, 8);
    EXPECT_FALSE(level.cell(0, 1)->containItemType(ItemType::CloudMap));
}

// A jam box leaves a jam on its cell, the jam group refreshing around it; spent
// by the cat it leaves none, the jam goal counting one at once.
TEST(Spreading, AJamBoxLeavesAJamOnItsCellUnlessTheCatSpendsIt) {
    // Records the cells it is asked to refresh around, so the test can check both that the call
    // came and when.
    struct JamGroup : IJamItemGroup {
        std::vector<RowCol> refreshed;
        void refreshAroundItems(int32_t row, int32_t col) override { refreshed.emplace_back(row, col); }
    };
    for (const HitSource source : {HitSource::Match, HitSource::Cat}) {
        const bool cat = source == HitSource::Cat;
        SCOPED_TRACE(cat ? "cat" : "match");
        ItemLevel level({"###", "###"});
        JamGroup jams;
        // Registered before the box is made, because making a jam box already asks for the jam
        // group, as the check of ensured shows.
        level.groups.byKind[EItemGroup::EIGJam].push_back(&jams);
        int created = 0, destroyed = 0;
        level.L().gameEvents.onItemCreate += [&](Item* item) { created += item->itemType == ItemType::Jam; };
        level.L().gameEvents.onItemDestroy += [&](Item* item) { destroyed += item->itemType == ItemType::Jam; };
        auto made = Make(level, ItemType::JamBox, 145);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->level(), 1);
        EXPECT_EQ(level.groups.ensured, std::vector<EItemGroup>{EItemGroup::EIGJam});
        auto* box = level.place(made, 1, 1);
        level.drain();
        level.inFrame([&] {
            box->setLevel(0);
            box->execItemLogic(From(source));
        });
        // The goal takes back the unit the coming jam will count; a cat's box brings no jam.
        EXPECT_EQ(created, cat ? 0 : 1);
        level.inFrame([&] { box->RunDestroy(From(source), false, true); });
        EXPECT_EQ(destroyed, cat ? 1 : 0);
        GameItem* left = level.piece(1, 1);
        if (cat) {
            // The cell may be empty or hold something else by now; what counts is that it holds no
            // jam.
            EXPECT_TRUE(left == nullptr || left->itemType != ItemType::Jam);
            EXPECT_TRUE(jams.refreshed.empty());
            continue;
        }
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->itemType, ItemType::Jam);
        EXPECT_EQ(left->level(), 1);
        // Its view and the refresh come 7 frames later.
        EXPECT_TRUE(jams.refreshed.empty());
        // One frame more than the delay, so that the refresh and the view are both due.
        level.frames(8);
        EXPECT_EQ(jams.refreshed, std::vector<RowCol>{RowCol(1, 1)});
        int views = 0;
        for (const auto& m : testing::TakeMessages<CreateItemViewStruct>(level.L())) views += m.itemType == ItemType::Jam;
        EXPECT_EQ(views, 1);
    }
}

// ---- delayed bursts ------------------------------------------------------------------------------------

struct RocketGroup : IFlyItemGroup {
    std::vector<std::pair<int32_t, bool>> launches;  // logic time, water flag
    // Shares ownership of the rockets, as AddFlyItem receives a bare pointer and does not keep the
    // item alive by itself.
    std::vector<std::shared_ptr<Item>> kept;
    // Must point at the level's time before the first launch, since AddFlyItem reads it without a
    // check.
    int32_t* clock = nullptr;
    void AddFlyItem(IFlyHitItem* flyer) override {
        launches.emplace_back(*clock, flyer->haveWaterMap);
        kept.push_back(flyer->thisItem->self());
    }
};

// One hit spends the fireworks, but the cell stays taken until the third rocket is away. The ice
// on the cell is there so that each rocket has a reason to carry its water flag.
TEST(DelayedBursts, FireworksLaunchThreeRocketsApartAndLeaveWithTheLast) {
    ViewParams params;
    // The first rocket waits for the delay of 0.2 s and each further one for another 0.1 s.
    params.set(ItemType::Fireworks, {{"FireworksInv", 0.1f}, {"FireworksGenDelay", 0.2f}});
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::Fireworks, {kHit});
    tables.apply();
    ItemLevel level({"#"}, [](LevelData& d) { d.ice.push_back(LevelData::RowColIdItem{4, 0, 0}); });
    RocketGroup group;
    group.clock = &level.time;
    level.groups.byKind[EItemGroup::EIGFireworkRocketItemGroup] = {&group};
    auto* fireworks = level.place(std::static_pointer_cast<FireworksItem>(Make(level, ItemType::Fireworks, 286)), 0, 0);
    level.hit(kHit, 0, 0);
    EXPECT_EQ(fireworks->level(), 0);
    EXPECT_FALSE(level.cell(0, 0)->isEmpty());  // it stays for its launches
    // 40 frames are about 0.67 s, well past the last launch at 0.4 s.
    level.frames(40);
    ASSERT_EQ(group.launches.size(), 3u);
    // Launches at 0.2, 0.3 and 0.4 s: in the logic steps whose end reaches them.
    EXPECT_EQ(group.launches[0].first, 192);
    EXPECT_EQ(group.launches[1].first, 288);
    EXPECT_EQ(group.launches[2].first, 384);
    for (const auto& launch : group.launches) EXPECT_TRUE(launch.second);
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
}

// Both pieces outlive their last hit by a short delay. The pumpkin's comes from its view
// parameters and the shell's from a static setting, so the test shortens each in its own place.
TEST(DelayedBursts, APumpkinExplodesOverItsSquareAfterItsDelayAndAShellSoonAfterItsLastHit) {
    ViewParams params;
    params.set(ItemType::PumpkinBomb, {{"DestroyDelayTime", 0.1f}});
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::PumpkinBomb, {kHit});
    tables.row(ItemType::Shell, {kHit});
    // The shell changes to TriggerStage on its first hit, so it needs a hit row for that stage
    // too, or the second hit would find none.
    tables.row(ItemType::Shell, {kHit}, ItemStage::TriggerStage);
    tables.apply();
    // The setting is static and outlives the test, so it is kept here and put back at the end. An
    // ASSERT added in between could return early and leave the short delay to later tests.
    const float coinDelay = GameConfig::CoinItemDestoryedDelayTime;
    GameConfig::CoinItemDestoryedDelayTime = 0.05f;
    ItemLevel level({"##"});
    testing::Effects effects;
    level.L().itemEffects = &effects;
    level.place(std::static_pointer_cast<PumpkinBombItem>(Make(level, ItemType::PumpkinBomb, 300)), 0, 0);
    auto* shell = level.place(std::static_pointer_cast<ShellItem>(Make(level, ItemType::Shell, 230)), 0, 1);
    level.hit(kHit, 0, 0);
    level.hit(kHit, 0, 1);
    EXPECT_EQ(shell->itemStage(), ItemStage::TriggerStage);  // open at level 1
    EXPECT_FALSE(level.cell(0, 0)->isEmpty());
    // This hit takes the opened shell from level 1 to its end; it still holds its cell until the
    // 0.05 s are over.
    level.hit(kHit, 0, 1);
    EXPECT_FALSE(level.cell(0, 1)->isEmpty());
    // 8 frames are about 0.13 s and cover both delays, 0.1 s for the pumpkin and 0.05 s for the
    // shell.
    level.frames(8);
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    EXPECT_TRUE(level.cell(0, 1)->isEmpty());
    // The whole list is compared, so it also shows that the shell leaves without an effect of its
    // own.
    EXPECT_EQ(effects.calls, std::vector<std::string>{"Ring1"});
    GameConfig::CoinItemDestoryedDelayTime = coinDelay;
}

}  // namespace one_cell_items_test
}  // namespace
}  // namespace Core
