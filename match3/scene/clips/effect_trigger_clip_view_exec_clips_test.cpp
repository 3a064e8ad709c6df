/*
 * Plays effect, area, sound and jump clips through the shared fixture and checks what they leave
 * behind: view requests in the factory, logged errors, and the effect hash codes and waiting
 * action ids that ViewExecClipSystem caches per item. The user data built by Item carries hash
 * code 50, the key under which the cache lookups find their entries. The parsing and weighted pick
 * helpers are checked directly, without a view. Order matters in the fixture: tables are loaded
 * before the view cells are set up, and views are destroyed before the base class tears down.
 */
#include "match3/scene/clips/effect_trigger_clip_view_exec_clips.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/scene/clips/testing/clip_fixture.h"
#include "match3/view/new_view_manager.h"

namespace Core {
namespace {
namespace effect_trigger_clip_view_exec_clips_test {

using clip_testing::ClipSpec;
using K = ActionClipEnum;
using D = ViewDatabasesKey;

TEST(EffectDataLists, ConsecutiveCommaAndWeightedForms) {
    auto table = clip_testing::ClipTable({{K::TriggerEffectClip, 0, 0, {"1"}, {"3", "5", "|", "7"}}});
    std::vector<int32_t> list;
    clips::ConsecutiveDataList(table->Groups(0).Tracks(0).Clips(0), list);
    EXPECT_EQ(list, (std::vector<int32_t>{3, 5}));
    struct Comma {
        const char* text;
        std::vector<int32_t> list;
    };
    // Empty parts between commas are skipped, so ",1,,2," gives 1 and 2. The first bar ends the
    // reading, so "4,2|9,9" stops after 2 and "|5" yields nothing.
    for (const Comma& c : {Comma{"4,2|9,9", {4, 2}}, Comma{",1,,2,", {1, 2}}, Comma{"|5", {}}, Comma{"8", {8}}}) {
        list.clear();
        clips::CommaDataList(c.text, list);
        EXPECT_EQ(list, c.list) << c.text;
    }
    list.clear();
    EXPECT_THROW(clips::CommaDataList("4,x", list), std::invalid_argument);
    // The picks match the first index whose running sum reaches r. With weights 1, 1, 1 the sums
    // are 1, 2, 3, so r 0 and r 1 both give index 0, while r 3 gives index 2.
    const std::vector<int32_t> weights{1, 1, 1};
    const std::pair<int32_t, int32_t> picks[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}};
    for (auto [r, pick] : picks) EXPECT_EQ(clips::PickWeighted(weights, r), pick) << r;
    // The sums are 0 and 4; 3 is not reached by the zero weight in front, so index 1 is picked.
    EXPECT_EQ(clips::PickWeighted({0, 4}, 3), 1);
}

class EffectTriggers : public clip_testing::ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        LoadTables({}, {{700, 700, 3, ""}, {701, 701, 3, ""}, {702, 702, 3, ""}, {703, 703, 3, ""}, {704, 704, 3, ""}});
        NewViewManager::InitViewCells();
    }
    void TearDown() override {
        NewViewManager::DestroyAllView();
        ClipTest::TearDown();
    }
    // Counts requests by view id alone, ignoring the second half of the key. The list is not
    // emptied between runs of one test, so later expectations include earlier requests.
    int Requested(int32_t viewId) const {
        return static_cast<int>(std::count_if(factory.requests.begin(), factory.requests.end(),
                                              [viewId](const auto& k) { return k.first == viewId; }));
    }
    ViewDatabases Item(int32_t row, int32_t col) {
        ViewDatabases d;
        d.row = row;
        d.col = col;
        d.itemHashCode = 50;
        return d;
    }
};

TEST_F(EffectTriggers, AnEffectIsMadeOnTheCellRecordedAndRemovedAfterItsTracks) {
    auto v = Bound();
    ViewDatabases d = Item(3, 4);
    d.AddValue(D::X, 1.5f);
    d.AddValue(D::Y, -2.0f);
    Run(v.get(), {K::TriggerEffectClip, 0, 0, {"700"}, {}, 0.25f, 0.5f, 0.1f}, d);
    EXPECT_EQ(Requested(700), 1);
    // The hash code stays in the item's effect cache after its view has gone, which is why the
    // size is 1 while the lookup below finds no view.
    const auto& effects = *ViewExecClipSystem::Instance().GetItemAniCacheData(50).effectCache;
    ASSERT_EQ(effects.size(), 1u);
    // Without tracks its play length is 0: it went at once.
    EXPECT_EQ(NewViewManager::FindEffectView(effects[0]), nullptr);
    // Waiting for its start, and stopped with the item's clips: never made.
    Run(v.get(), {K::TriggerEffectClip, 0.5f, 0, {"701"}, {}}, d);
    // One entry means that at(0) below is the action of the clip still waiting for its start.
    EXPECT_EQ(ViewExecClipSystem::Instance().GetItemAniCacheData(50).viewClipActionCache->size(), 1u);
    ViewClipActionManager::Instance().StopAction(
        ViewClipActionManager::Instance().Find(ViewExecClipSystem::Instance().GetItemAniCacheData(50).viewClipActionCache->at(0)));
    Step(10);
    EXPECT_EQ(Requested(701), 0);
    // An effect that is not there at all is logged with its id.
    factory.missing.insert({702, 0});
    Run(v.get(), {K::TriggerEffectClip, 0, 0, {"702"}, {}}, d);
    // Must stop the test when nothing was logged, because back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("特效未加载到 effect id 702"), std::string::npos);
    v->remove();
}

TEST_F(EffectTriggers, AxlesAreasAndSoundsPickTheirCells) {
    auto v = Bound();
    ViewDatabases d = Item(2, 2);
    d.AddValue(D::PreDir, 3);
    d.AddValue(D::Dir, 1);
    Run(v.get(), {K::TriggerFourAxleEffectClip, 0, 0, {"701", "702", "703", "704"}, {"1", "2,3", "", ""}}, d);
    EXPECT_EQ(Requested(701), 0);
    EXPECT_EQ(Requested(702), 1);
    EXPECT_EQ(Requested(703) + Requested(704), 0);

    ViewDatabases area = Item(1, 1);
    area.AddValue(D::LargeItemWidth, 3);
    area.AddValue(D::LargeItemHeight, 2);
    // A 3 by 2 area asks for three views with "True", as many as the area is wide, and for six
    // with "false", one per cell. The running count therefore goes from 3 to 9.
    Run(nullptr, {K::AreaEffectClip, 0, 0, {"700", "True"}, {}}, area);
    EXPECT_EQ(Requested(700), 3);
    Run(nullptr, {K::AreaEffectClip, 0, 0, {"700", "false"}, {}}, area);
    EXPECT_EQ(Requested(700), 9);
    // "yes" is no parsed flag: logged, nothing made.
    errors.clear();
    Run(nullptr, {K::AreaEffectClip, 0, 0, {"700", "yes"}, {}}, area);
    EXPECT_EQ(Requested(700), 9);
    EXPECT_EQ(errors.size(), 1u);

    engine::ScopedLogCapture log;
    Run(v.get(), {K::TriggerSoundClip, 0, 0, {}, {"boom"}}, d);
    EXPECT_TRUE(log.Contains("audio error boom"));
    v->remove();
}

TEST_F(EffectTriggers, ACloseWithItemEffectGoesWithTheClipsView) {
    // Played without a view, it is removed as soon as it was triggered.
    ViewDatabases d = Item(4, 4);
    Run(nullptr, {K::TriggerEffectClip, 0, 0, {"700", "0", "1"}, {}}, d);
    const auto& effects = *ViewExecClipSystem::Instance().GetItemAniCacheData(50).effectCache;
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(NewViewManager::FindEffectView(effects[0]), nullptr);
}

TEST_F(EffectTriggers, AJumpWaitsForItsStartAndIsStoppedByANewDataChange) {
    auto v = Bound();
    ViewDatabases d = Item(1, 1);
    Run(v.get(), {K::JumpActionClip, 0.5f, 0, {"1,2", "3"}, {"1", "1"}}, d);
    // A reference into the live cache, so the later checks see changes without fetching the list
    // again.
    const auto& ids = *ViewExecClipSystem::Instance().GetItemAniCacheData(50).viewClipActionCache;
    ASSERT_EQ(ids.size(), 1u);
    ViewClipAction* jump = ViewClipActionManager::Instance().Find(ids[0]);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->viewClipActionType, ViewClipActionType::JumpViewClipAction);
    // A weight that is no number fails the clip before anything waits.
    Run(v.get(), {K::JumpActionClip, 0.5f, 0, {"1"}, {"x"}}, d);
    EXPECT_EQ(ids.size(), 1u);
    v->remove();
    // Removing the view ends the jump that was still waiting on it. The id itself is still read
    // from the cached list, but no action answers to it.
    EXPECT_EQ(ViewClipActionManager::Instance().Find(ids[0]), nullptr);
}

// The logic's system generator belongs to the logic thread: a jump played on
// the main thread draws its pick from the view's own generator.
TEST_F(EffectTriggers, AJumpLeavesTheLogicsSystemGeneratorAlone) {
    GameLogic::Instance = logic.get();
    // Both generators start from the same seed, so they give equal numbers for as long as neither
    // has drawn more than the other.
    logic->systemRandomizer = Randomizer(1234);
    Randomizer untouched(1234);
    auto v = Bound();
    ViewDatabases d = Item(1, 1);
    Run(v.get(), {K::JumpActionClip, 0.1f, 0, {"1,2", "3"}, {"1", "1"}}, d);
    const auto& ids = *ViewExecClipSystem::Instance().GetItemAniCacheData(50).viewClipActionCache;
    ASSERT_EQ(ids.size(), 1u);
    // Copied out of the cache because stepping may change the list while the loop still looks for
    // this action.
    const int32_t jumpId = ids[0];
    for (int i = 0; i < 100 && ViewClipActionManager::Instance().Find(jumpId) != nullptr; ++i) Step();
    // Without this check the comparison below would also pass if the jump were still waiting and
    // had drawn nothing yet.
    ASSERT_EQ(ViewClipActionManager::Instance().Find(jumpId), nullptr) << "the jump never fired";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(logic->systemRandomizer.rand(0, 1000), untouched.rand(0, 1000));
    v->remove();
}

}  // namespace effect_trigger_clip_view_exec_clips_test
}  // namespace
}  // namespace Core
