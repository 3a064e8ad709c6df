/*
 * Drives the view registry of a level through its static calls and reads the result back from its
 * maps, its grid cells and the test factory's records. The registry's state is shared by the whole
 * program, so tests that depend on a count or on a cell's contents clear or empty them between
 * cases. Views are made either by the manager, which registers them, or by Bound, after which the
 * test files them in a cell itself. Held shared pointers keep views readable after their removal,
 * which is how isRemoved and the reverse maps can still be checked. Error logs gather in errors,
 * where silence is checked as well as text.
 */
#include "match3/view/new_view_manager.h"

#include <gtest/gtest.h>

#include "engine/time.h"
#include "match3/config/game_config.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace new_view_manager_test {

using view_testing::Row;
using view_testing::ViewTest;

constexpr EngineViewId Id(int32_t v) { return static_cast<EngineViewId>(v); }

// GameConfig::LodLevels is global and one test overwrites it, so it is saved for each test and put
// back, even when an ASSERT ends the test early.
class ViewManager : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        savedLod = GameConfig::LodLevels;
    }
    void TearDown() override {
        // Put back before the base tear-down, the reverse of the set-up order.
        GameConfig::LodLevels = savedLod;
        ViewTest::TearDown();
    }
    std::vector<int32_t> savedLod;
};

TEST_F(ViewManager, LevelOfDetailFollowsTheLiveCountOfTheSameEffectInOneQuarter) {
    // The level is the number of thresholds the live count has reached: 3 reaches none and gives
    // 0, 4 gives 1, 11 passes 4 and 8 and gives 2, 20 gives 3. The view being made is not counted
    // in its own choice, or 3 live ones would already give 1.
    GameConfig::LodLevels = {4, 8, 12};
    struct Case {
        int live;
        int32_t lod;
    };
    const Case cases[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {11, 2}, {12, 3}, {20, 3}};
    for (const Case& c : cases) {
        // Without this the records of the cases before would add to the count.
        NewViewManager::lodCache.Clear();
        // Filed at (1, 1) while the view is made at (2, 2): both lie in the top left quarter, so
        // the count is kept by quarter and not by cell.
        for (int i = 0; i < c.live; ++i) NewViewManager::lodCache.AddLodCacheData(Id(70), 100.0f, 1, 1);
        // Other effects in the quarter and the same effect elsewhere never count.
        for (int i = 0; i < 30; ++i) NewViewManager::lodCache.AddLodCacheData(Id(71), 100.0f, 1, 1);
        // Row 8, column 11 is the bottom right quarter, apart from the one asked about.
        for (int i = 0; i < 30; ++i) NewViewManager::lodCache.AddLodCacheData(Id(70), 100.0f, 8, 11);
        // No level is -1, so a match below proves that the call wrote lod.
        int32_t lod = -1;
        auto view = NewViewManager::CreateEffectViewResByEngineViewId(Id(70), 2, 2, lod);
        EXPECT_EQ(lod, c.lod) << c.live;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->lod, c.lod);
        // The factory is asked for the pair of view id and level, so each level can have a
        // template of its own.
        EXPECT_EQ(factory.requests.back(), std::make_pair(70, c.lod));
        view->remove();
    }
    // A missing lighter variant gives no view and no log.
    factory.missing.insert({70, 3});
    // The cache still holds the 20 records of the last case, so the choice is 3 again, the very
    // pair now missing. The level is written even though no view comes back.
    int32_t lod = 0;
    EXPECT_EQ(NewViewManager::CreateEffectViewResByEngineViewId(Id(70), 2, 2, lod), nullptr);
    EXPECT_EQ(lod, 3);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ViewManager, QuartersSplitAtTheMiddleRowAndColumnOfTheBoard) {
    struct Case {
        RowCol cell;
        int32_t quarter;
    };
    // On the full board row 4 and column 5 are the last of the top left quarter; one step right
    // adds 1 to the quarter, one step down adds 2.
    const Case cases[] = {{{4, 5}, 0}, {{4, 6}, 1}, {{5, 5}, 2}, {{5, 6}, 3}, {{0, 0}, 0}, {{8, 11}, 3}};
    for (const Case& c : cases) EXPECT_EQ(LodCache::Quarter(c.cell.row, c.cell.col), c.quarter);
    // The middle row follows the board's first row in use. Row 5 was in the bottom half above and
    // is now the last row of the top half.
    logic->minRow = 2;  // mid row (2 + 6 / 2) = 5
    EXPECT_EQ(LodCache::Quarter(5, 0), 0);
    EXPECT_EQ(LodCache::Quarter(6, 0), 2);
}

TEST_F(ViewManager, ARecordEndingNowStillCountsAndAnEarlierOneIsDropped) {
    // Moves the fixed-step clock off its start, so that a time just before now is still a real
    // time in the past.
    engine::FrameDriver::RunFrame(1.0f);
    const float now = engine::Time::fixedTime();
    ASSERT_GT(now, 0.1f);
    NewViewManager::lodCache.AddLodCacheData(Id(70), now, 0, 0);
    NewViewManager::lodCache.AddLodCacheData(Id(70), now - 0.001f, 0, 0);
    NewViewManager::lodCache.AddLodCacheData(Id(70), now + 1, 0, 0);
    // The records at now and now + 1 stay, the one at now - 0.001 goes: a record is dropped when
    // its end is strictly before the current time.
    EXPECT_EQ(NewViewManager::lodCache.GetCount(Id(70), 0, 0), 2);
    // An id with no records in the quarter counts as 0.
    EXPECT_EQ(NewViewManager::lodCache.GetCount(Id(99), 0, 0), 0);
}

TEST_F(ViewManager, CellsKeepViewsInDrawingOrderAndEqualOrdersInArrivalOrder) {
    ViewCell& cell = *NewViewManager::GetViewCell(2, 2);
    std::vector<std::shared_ptr<View>> views;
    // With arrival places 0 to 6, order 1 is place 4, the 3s are 1 and 6, the 5s are 0, 2 and 5,
    // and 9 is 3, which gives the expected list below.
    const int32_t orders[] = {5, 3, 5, 9, 1, 5, 3};
    for (int32_t z : orders) {
        auto v = Bound();
        v->setZOrder(z);
        cell.AddView(v.get());
        views.push_back(v);
    }
    cell.AddView(views[0].get());  // already there: no second entry
    const std::vector<View*> expected{views[4].get(), views[1].get(), views[6].get(), views[0].get(),
                                      views[2].get(), views[5].get(), views[3].get()};
    EXPECT_EQ(cell.itemViewList().viewList, expected);
    EXPECT_EQ(cell.itemViewList().minZOrder, 1);
    EXPECT_EQ(cell.itemViewList().maxZOrder, 9);
    cell.RemoveView(views[3].get());
    EXPECT_EQ(cell.itemViewList().maxZOrder, 5);
    cell.RemoveView(views[4].get());
    EXPECT_EQ(cell.itemViewList().minZOrder, 3);
    // A view whose object went is dropped at the next change.
    engine::Object::DestroyImmediate(views[1]->getSceneObject());
    // Two entries go in one call: the view named here and the one whose object was destroyed,
    // leaving places 6, 0 and 2.
    cell.RemoveView(views[5].get());
    EXPECT_EQ(cell.itemViewList().viewList, (std::vector<View*>{views[6].get(), views[0].get(), views[2].get()}));
    // Orders are read afresh at each change: a filed view that changed order
    // moves the end it sits at, and is not re-sorted.
    views[2]->setZOrder(4);
    auto late = Bound();
    late->setZOrder(4);
    cell.AddView(late.get());
    EXPECT_EQ(cell.itemViewList().viewList,
              (std::vector<View*>{views[6].get(), late.get(), views[0].get(), views[2].get()}));
    // The list now reads 3, 4, 5, 4: the late view went in before the first greater order.
    // maxZOrder is the order of the last view, here 4, and not the greatest order in the list,
    // which is 5.
    EXPECT_EQ(cell.itemViewList().maxZOrder, 4);
    // With the changed view gone the list is 3, 4, 5 and its last view gives 5 again.
    cell.RemoveView(views[2].get());
    EXPECT_EQ(cell.itemViewList().maxZOrder, 5);
    cell.RemoveView(views[6].get());
    EXPECT_EQ(cell.itemViewList().minZOrder, 4);
    auto top = Bound();
    top->setZOrder(5);
    cell.AddView(top.get());  // equal to the back: after it
    EXPECT_EQ(cell.itemViewList().viewList, (std::vector<View*>{late.get(), views[0].get(), top.get()}));
    late->remove();
    top->remove();
    for (auto& v : views) v->remove();
}

// Filing a view again in its own cell may skip taking it out and back in only
// when the two steps would leave the list and its ends' orders as they are.
TEST_F(ViewManager, RefilingInPlaceMatchesTakingOutAndPuttingBack) {
    struct Case {
        std::vector<int32_t> orders;
        // Changed after filing: the list is no longer sorted.
        int32_t changed = -1, changedTo = 0;
        // Its object goes before the refile.
        int32_t dead = -1;
    };
    // Each case is the orders filed, then the view changed and its new order, then the view whose
    // object goes; -1 means none. For {5, 5}, refiling the first view must put it behind the
    // second, since equal orders stand in arrival order, while refiling the second leaves the list
    // as it is.
    const Case cases[] = {
        {{5}}, {{-3}}, {{0}},
        {{1, 5}}, {{5, 5}}, {{1, 5, 9}}, {{3, 3, 3}}, {{1, 3, 3, 9}}, {{1, 5, 5, 5, 9}},
        {{1, 5, 9}, 1, 12}, {{1, 5, 9}, 1, 0}, {{1, 5, 9}, 0, 7}, {{1, 5, 7, 9}, 3, 2},
        {{1, 5, 9}, -1, 0, 0}, {{1, 5, 9}, -1, 0, 2},
    };
    // One cell tries the short way, the other takes the two steps each time. The layer rule must
    // be off here: with it on, RefileInPlace refuses and both cells would do the same thing.
    ViewCell& fast = *NewViewManager::GetViewCell(1, 1);
    ViewCell& slow = *NewViewManager::GetViewCell(1, 2);
    for (const Case& c : cases) {
        const std::size_t n = c.orders.size();
        for (std::size_t k = 0; k < n; ++k) {
            // The view without an object is there to be dropped while another one is refiled; it
            // is not refiled itself.
            if (static_cast<int32_t>(k) == c.dead) continue;
            std::vector<std::shared_ptr<View>> a, b;
            for (int32_t z : c.orders) {
                // Both cells get their own views with the same orders in the same sequence, so
                // place k means the matching view on each side.
                for (auto* side : {&a, &b}) {
                    auto v = Bound();
                    v->setZOrder(z);
                    (side == &a ? fast : slow).AddView(v.get());
                    side->push_back(v);
                }
            }
            if (c.changed >= 0) {
                a[static_cast<std::size_t>(c.changed)]->setZOrder(c.changedTo);
                b[static_cast<std::size_t>(c.changed)]->setZOrder(c.changedTo);
            }
            if (c.dead >= 0) {
                engine::Object::DestroyImmediate(a[static_cast<std::size_t>(c.dead)]->getSceneObject());
                engine::Object::DestroyImmediate(b[static_cast<std::size_t>(c.dead)]->getSceneObject());
            }
            // False means the list was left alone, so the two steps still have to be done, as a
            // caller of RefileInPlace must do.
            if (!fast.RefileInPlace(a[k].get())) {
                fast.RemoveView(a[k].get());
                fast.AddView(a[k].get());
            }
            slow.RemoveView(b[k].get());
            slow.AddView(b[k].get());
            // The cells hold different View objects, so pointers can't be compared between them;
            // each list is turned into the arrival places of its views instead.
            auto index = [](const std::vector<std::shared_ptr<View>>& side, const std::vector<View*>& list) {
                std::vector<std::size_t> at;
                for (View* v : list)
                    for (std::size_t i = 0; i < side.size(); ++i)
                        if (side[i].get() == v) at.push_back(i);
                return at;
            };
            const ItemViewList& fl = fast.itemViewList();
            const ItemViewList& sl = slow.itemViewList();
            // For {1, 5, 7, 9} with the last changed to 2 and then refiled, taking it out leaves
            // 1, 5, 7 and putting it back gives places 0, 3, 1, 2, with ends 1 and 7.
            EXPECT_EQ(index(a, fl.viewList), index(b, sl.viewList)) << n << " views, refiled " << k;
            EXPECT_EQ(fl.minZOrder, sl.minZOrder) << n << " views, refiled " << k;
            EXPECT_EQ(fl.maxZOrder, sl.maxZOrder) << n << " views, refiled " << k;
            // The same two cells serve every round, so a view left behind would join the next
            // one's list.
            for (auto* side : {&a, &b})
                for (auto& v : *side) {
                    (side == &a ? fast : slow).RemoveView(v.get());
                    v->remove();
                }
        }
    }
}

TEST_F(ViewManager, TheLayerRuleLiftsOnlyTheTopmostViewAboveTheWater) {
    // Gives view id 373 the order 50, the water level that the rule measures the other views
    // against.
    LoadTables({{1, 373, 50, "Water"}}, {});
    ASSERT_EQ(EngineViewZOrder::getZOrder(Id(373)), 50);
    struct Member {
        int32_t viewId;
        int32_t z;
        int32_t startLayer;
        int32_t endLayer;
    };
    // The view at 80 lies highest but is on GameFront, so it is passed over and the one at 70 is
    // lifted. Being above the water is not enough: the view at 60 goes back to Game because 70 is
    // over it.
    const std::vector<Member> members{
        {1, 10, QuorLayerMask::Game, QuorLayerMask::Game},        // below the water: under the lifted one
        {1, 50, QuorLayerMask::GameTop, QuorLayerMask::Game},     // at the water
        {36, 55, QuorLayerMask::Game, QuorLayerMask::GameTop},    // a portal stays on top wherever it lies
        {1, 60, QuorLayerMask::GameTop, QuorLayerMask::Game},
        {1, 70, QuorLayerMask::Game, QuorLayerMask::GameTop},     // the topmost above the water
        {1, 80, QuorLayerMask::GameFront, QuorLayerMask::GameFront},  // never touched
        {10, 5, QuorLayerMask::Game, QuorLayerMask::Game},        // the floor never changes layer
    };
    // Must come before the views are filed, since the rule runs as a cell's list changes and reads
    // layers and orders at that moment.
    NewViewManager::SetCanCheckViewCell();
    int captures = 0;
    NewViewManager::captureGameCamera = [&] { ++captures; };
    std::vector<std::shared_ptr<View>> views;
    for (const Member& m : members) {
        auto v = Bound(m.viewId);
        v->getSceneObject()->SetLayer(m.startLayer);
        v->setZOrder(m.z);
        v->SetIsItemView(true);
        views.push_back(v);
    }
    // Filing the last one runs the rule over the whole cell.
    for (auto& v : views) v->setRowCol(RowCol(4, 4));
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(views[i]->getSceneObject()->layer(), members[i].endLayer) << i;
    // Seven views filed give seven captures, though four of them end on a layer other than their
    // first: captures follow the filings, not the layers changed.
    EXPECT_EQ(captures, static_cast<int>(members.size()));
    // Nothing above the water: views at or below it keep their layers.
    ViewCell& other = *NewViewManager::GetViewCell(1, 1);
    // Same id, order and layer as the second member, which was sent to Game. Alone in its cell it
    // has no lifted view to stand behind, so it keeps GameTop.
    auto low = Bound(1);
    low->getSceneObject()->SetLayer(QuorLayerMask::GameTop);
    low->setZOrder(50);
    other.AddView(low.get());
    EXPECT_EQ(low->getSceneObject()->layer(), QuorLayerMask::GameTop);
    // The named change moves views above the water, or all when forced.
    NewViewManager::ChangeAllViewLayer(RowCol(4, 4), "GameFront", false);
    // Order 10 is below the water and stays, order 60 is above it and moves.
    EXPECT_EQ(views[0]->getSceneObject()->layer(), QuorLayerMask::Game);
    EXPECT_EQ(views[3]->getSceneObject()->layer(), QuorLayerMask::GameFront);
    NewViewManager::ChangeAllViewLayer(RowCol(4, 4), "GameFront", true);
    EXPECT_EQ(views[0]->getSceneObject()->layer(), QuorLayerMask::GameFront);
    // Even a forced change leaves the floor view on its layer.
    EXPECT_EQ(views[6]->getSceneObject()->layer(), QuorLayerMask::Game);
    // The hook is static and refers to the local counter, so it must be cleared before this test
    // returns; a later layer change would otherwise write to a variable that is gone.
    NewViewManager::captureGameCamera = nullptr;
    for (auto& v : views) v->remove();
    low->remove();
}

TEST_F(ViewManager, ItemViewsComeFromTheConfiguredTemplatesAtFullDetail) {
    // A row is item type, view id, drawing order and name: Color gets view 1, Cat gets view 201.
    LoadTables({{40001, 1, 5, ""}, {40014, 201, 6, "Cat"}}, {});
    factory.missing.insert({201, 0});
    auto v = NewViewManager::CreateItemViewByItem(77, ItemType::Color, true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->engineViewId, Id(1));
    EXPECT_EQ(NewViewManager::FindItemViewByHashCode(77), v.get());
    EXPECT_TRUE(v->canSetRowCol);
    EXPECT_EQ(factory.requests.back(), std::make_pair(1, 0));
    EXPECT_EQ(NewViewManager::CreateItemViewByItem(78, ItemType::Toy, true), nullptr);  // no config: silent
    EXPECT_TRUE(errors.empty());
    // Cat has a row but the factory has no template for it, which is logged, unlike a type with no
    // row at all.
    EXPECT_EQ(NewViewManager::CreateItemViewByItem(79, ItemType::Cat, true), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "gameObject is Null item Type is Cat  viewId is Cat");
    // A second view under a taken hash is not registered; a flying one is reported.
    auto again = NewViewManager::CreateItemViewByItem(77, ItemType::Color, true);
    EXPECT_EQ(NewViewManager::FindItemViewByHashCode(77), v.get());
    auto fly = NewViewManager::CreateItemViewByItem(80, ItemType::Color, false);
    EXPECT_EQ(NewViewManager::FindFlyItemViewByHashCode(80), fly.get());
    // A taken hash is handled differently for flying views: no view is returned and an error is
    // logged, the second one here.
    EXPECT_EQ(NewViewManager::CreateItemViewByItem(80, ItemType::Color, false), nullptr);
    EXPECT_EQ(errors.size(), 2u);
    // Hash 80 is missing from the keys because flying views have a map of their own.
    EXPECT_EQ(NewViewManager::GetItemViewDicKey(), std::vector<int32_t>{77});
    // With true the view itself is removed as well as its entry; with false it would leave the map
    // but live on.
    NewViewManager::RemoveItemViewByHashCode(77, true);
    EXPECT_TRUE(v->isRemoved);
    EXPECT_EQ(NewViewManager::FindItemViewByHashCode(77), nullptr);
    again->remove();
}

TEST_F(ViewManager, EffectViewsByHashAndByKeyLeaveEveryMapWhenRemoved) {
    LoadTables({}, {{12, 21, 900, "Boom"}});
    int32_t lod = -1;
    auto byHash = NewViewManager::CreateEffectView(12, 3, 4, 555, lod);
    ASSERT_NE(byHash, nullptr);
    EXPECT_EQ(byHash->x(), 0.0f);  // placed by the caller
    auto placed = NewViewManager::CreateEffectView(12, 3, 4, lod);
    // The call without a hash code places the view at its cell's point: column 4 gives x 3.2, row
    // 3 gives y -2.4, so rows run downwards.
    EXPECT_FLOAT_EQ(placed->x(), 0.8f * 4);
    EXPECT_FLOAT_EQ(placed->y(), -0.8f * 3);
    NewViewManager::RecordEffectViewInHashMap(byHash, "paper");
    EXPECT_EQ(NewViewManager::FindEffectViewByHashKey("paper"), byHash.get());
    // The new view carries the key text but the key still finds the first view, so hashKey alone
    // does not show that a view is registered.
    auto keyed = NewViewManager::CreateEffectViewByHashKey(Id(21), 0, 0, "paper", lod);  // key taken
    EXPECT_EQ(keyed->hashKey, "paper");
    EXPECT_EQ(NewViewManager::FindEffectViewByHashKey("paper"), byHash.get());
    EXPECT_EQ(NewViewManager::FindEffectViewByHashKey(""), nullptr);
    EXPECT_EQ(NewViewManager::CreateEffectView(13, 0, 0, lod), nullptr);  // no such effect

    // One call clears the view from the hash maps and the key maps, both ways. The shared pointer
    // held here keeps its address valid for the lookups that follow.
    NewViewManager::RemoveEffectView(byHash.get());
    EXPECT_EQ(NewViewManager::FindEffectView(555), nullptr);
    EXPECT_EQ(NewViewManager::FindEffectViewByHashKey("paper"), nullptr);
    EXPECT_EQ(NewViewManager::EffectView2HashDic.count(byHash.get()), 0u);
    EXPECT_FALSE(NewViewManager::EffectView2HashKey.contains(byHash.get()));
    // Null is accepted and does nothing.
    NewViewManager::RemoveEffectView(nullptr);
    keyed->remove();
}

TEST_F(ViewManager, TheEndOfALevelEmptiesEveryRegistryAndDropsTheGrid) {
    LoadTables({{40001, 1, 5, ""}}, {{12, 21, 900, "Boom"}});
    auto item = NewViewManager::CreateItemViewByItem(1, ItemType::Color, true);
    item->setRowCol(RowCol(2, 2));
    auto fly = NewViewManager::CreateItemViewByItem(2, ItemType::Color, false);
    int32_t lod = 0;
    auto effect = NewViewManager::CreateEffectView(12, 0, 0, lod);
    auto keyed = NewViewManager::CreateEffectViewByHashKey(12, 0, 0, "k", lod);
    // Leaves the item map with its view alive and then joins the delayed ones, so DelayRemoveView
    // is the one registry that still leads the tear-down to it.
    auto delayed = NewViewManager::CreateItemViewByItem(3, ItemType::Color, true);
    NewViewManager::RemoveItemViewByHashCode(3, false);
    NewViewManager::AddDelayRemoveView(delayed);
    NewViewManager::RecordViewInfo(1, ViewInfo{0.5f, 0.5f, 1, 1});
    NewViewManager::RecordViewInfo(1, ViewInfo{2, 2, 2, 2});  // the first stays
    EXPECT_EQ(NewViewManager::GetViewInfoByHashCode(1).scaleX, 0.5f);
    // An unknown hash code gives a ViewInfo of zeros, scales included, not scales of 1.
    EXPECT_EQ(NewViewManager::GetViewInfoByHashCode(9).oriScaleX, 0.0f);
    // An end time this far off can't run out by itself, so a count of 0 after the tear-down proves
    // that the cache was cleared.
    NewViewManager::lodCache.AddLodCacheData(Id(21), 1e9f, 0, 0);

    NewViewManager::DestroyAllView();
    for (View* v : {item.get(), fly.get(), effect.get(), keyed.get(), delayed.get()}) EXPECT_TRUE(v->isRemoved);
    EXPECT_TRUE(NewViewManager::ItemViewDic.empty());
    EXPECT_TRUE(NewViewManager::FlyItemViewDic.empty());
    EXPECT_TRUE(NewViewManager::EffectViewDic.empty());
    EXPECT_TRUE(NewViewManager::EffectView2HashDic.empty());
    EXPECT_TRUE(NewViewManager::HashKey2EffectView.empty());
    EXPECT_TRUE(NewViewManager::EffectView2HashKey.empty());
    EXPECT_TRUE(NewViewManager::DelayRemoveView.empty());
    EXPECT_TRUE(NewViewManager::ViewInfoDic.empty());
    EXPECT_EQ(NewViewManager::lodCache.GetCount(Id(21), 0, 0), 0);
    EXPECT_FALSE(NewViewManager::HasViewCells());
    // Five views, one from each registry, each given back once.
    EXPECT_EQ(factory.recycles, 5);
    // Effects went under their drawing order's node before going back.
    EXPECT_EQ(factory.parents.count(900), 1u);
    auto late = Bound();
    // The cell is remembered even while there is no grid: once InitViewCells has run,
    // AddViewInCell files the view at (1, 1) without being told where.
    late->setRowCol(RowCol(1, 1));
    NewViewManager::AddViewInCell(late.get());  // no grid: nothing, no crash
    NewViewManager::InitViewCells();
    NewViewManager::AddViewInCell(late.get());
    EXPECT_TRUE(NewViewManager::GetViewCell(1, 1)->itemViewList().Contains(late.get()));
    late->remove();
}

TEST_F(ViewManager, DrawingOrdersKeepTheFirstRowOfAViewIdAndSkipBlankViews) {
    // View 1 has two item rows and keeps 5 over 7; view 3 is in both tables and keeps the item
    // row's 9 over the effect row's 11. Each row that loses is logged under its name, B and D.
    LoadTables({{40001, 1, 5, "A"}, {40002, 1, 7, "B"}, {40003, 2, 8, "  "}, {40004, 3, 9, "C"}},
               {{12, 3, 11, "D"}, {13, 4, 12, "E"}});
    EXPECT_EQ(EngineViewZOrder::getZOrder(Id(1)), 5);
    // A row with a blank name gives no order, so the view reads 0, the same as an id found in no
    // table.
    EXPECT_EQ(EngineViewZOrder::getZOrder(Id(2)), 0);
    EXPECT_EQ(EngineViewZOrder::getZOrder(Id(3)), 9);
    EXPECT_EQ(EngineViewZOrder::getZOrder(Id(4)), 12);
    EXPECT_EQ(EngineViewZOrder::getZOrder(Id(999)), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"B PrefebId 在特效配置中重复 ", "D PrefebId 在棋子配置中重复 "}));
    EXPECT_FALSE(EngineViewZOrder::IsNeedLoad());
    // The blank row still configures its item type's view.
    EXPECT_NE(ViewDataConfig::ItemViewConfigDic.find(static_cast<ItemType>(40003)), nullptr);
}

// Ends' orders are read afresh: of a pair, the view left gives both ends its order of now.
TEST_F(ViewManager, TakingOneOfTwoViewsOutLeavesTheOtherAtBothEnds) {
    struct Case {
        int32_t changedTo;  // the order the kept view has by the removal
        std::size_t removed;
    };
    // The kept view is filed at 2 or 8 and then left as it was, moved between the old ends, or
    // moved past the other view.
    const Case cases[] = {{2, 1}, {6, 1}, {9, 1}, {8, 0}, {1, 0}, {4, 0}};
    ViewCell& cell = *NewViewManager::GetViewCell(3, 3);
    for (const Case& c : cases) {
        auto front = Bound();
        auto back = Bound();
        front->setZOrder(2);
        back->setZOrder(8);
        cell.AddView(front.get());
        cell.AddView(back.get());
        View* kept = c.removed == 0 ? back.get() : front.get();
        // Changed after filing, so the cell still has 2 and 8 as its ends. For {9, 1} the front
        // view goes from 2 to 9 and the back one leaves: both ends must then read 9, and a minimum
        // kept from before would still say 2.
        kept->setZOrder(c.changedTo);
        cell.RemoveView(c.removed == 0 ? front.get() : back.get());
        EXPECT_EQ(cell.itemViewList().viewList, std::vector<View*>{kept}) << c.changedTo;
        EXPECT_EQ(cell.itemViewList().minZOrder, c.changedTo) << c.changedTo << " removed " << c.removed;
        EXPECT_EQ(cell.itemViewList().maxZOrder, c.changedTo) << c.changedTo << " removed " << c.removed;
        cell.RemoveView(kept);
        front->remove();
        back->remove();
    }
}

// A move takes its view out of the cell at the start; landing in that same cell files it in order.
TEST_F(ViewManager, AViewTakenOutIsFiledInOrderWhenItLandsInTheSameCell) {
    ViewCell& cell = *NewViewManager::GetViewCell(4, 4);
    std::vector<std::shared_ptr<View>> views;
    for (int32_t z : {2, 5, 8}) {
        auto v = Bound();
        v->SetIsItemView(true);
        v->setZOrder(z);
        v->setRowCol(RowCol(4, 4));
        views.push_back(v);
    }
    View* mover = views[1].get();
    NewViewManager::RemoveViewInCell(mover);
    ASSERT_FALSE(cell.itemViewList().Contains(mover));
    // Changed while the view is out of the list, so filing sorts it by 9, behind 8; a change made
    // while filed would have left it in the middle.
    mover->setZOrder(9);
    // This is the cell the view already had, and it must be filed all the same: skipping the work
    // because the cell is unchanged would leave it out of the list.
    mover->setRowCol(RowCol(4, 4));
    EXPECT_EQ(cell.itemViewList().viewList, (std::vector<View*>{views[0].get(), views[2].get(), mover}));
    EXPECT_EQ(cell.itemViewList().minZOrder, 2);
    EXPECT_EQ(cell.itemViewList().maxZOrder, 9);
    for (auto& v : views) v->remove();
    // Removing a view also takes it out of its cell, so no pointer to it stays in the list.
    EXPECT_TRUE(cell.itemViewList().viewList.empty());
}

}  // namespace new_view_manager_test
}  // namespace
}  // namespace Core
