/*
 * Checks the executor table against a hand-written map of kinds, then the registry and the records
 * it keeps per item. The table tests need no view. The registry fixture installs the executors,
 * loads a small table and builds clips whose single parameter is their own kind, which a recording
 * component writes down. Other tests record waiting actions, effects and animation runs under an
 * item's number, stop them, and step time past their delays to see what still fires. Those records
 * hold ids, not pointers, so a stopped action can be looked up again without touching a dead
 * object.
 */
#include "match3/scene/clips/view_exec_clip_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <stdexcept>
#include <string>
#include <vector>

#include "match3/board/logic_view_exec_clip_system.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/game_action.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/trigger_stop_self_all_clip_view_exec_clip.h"
#include "match3/scene/view_controller.h"
#include "match3/view/anim_runner.h"
#include "match3/view/init_view_com.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_clip_action.h"

namespace Core {
namespace {
namespace view_exec_clip_types_test {

// What serves each kind: an executor class, the logic side ("logic") or nothing ("").
const std::map<int32_t, std::string>& ExpectedKinds() {
    // Covers kinds 0 to 61 without gaps: 4 have no executor, 5 belong to the logic side and the
    // remaining 53 name a class. A new kind needs a line here as well as in the executor list.
    static const std::map<int32_t, std::string> kinds{
        {0, ""},
        {1, "AnimatorClipViewExecClip"},
        {2, "AnimationClipViewExecClip"},
        {3, "SpineClipViewExecClip"},
        {4, "ParticleClipViewExecClip"},
        {5, "ChangeActiveClipViewExecClip"},
        {6, "ChangeSpriteClipViewExecClip"},
        {7, "TriggerEffectClipViewExecClip"},
        {8, "TriggerSoundClipViewExecClip"},
        {9, "AroundClipViewExecClip"},
        {10, "JumpActionClipViewExecClip"},
        {11, ""},
        {12, "KeyFrameClipViewExecClip"},
        {13, ""},
        {14, "logic"},
        {15, ""},
        {16, "SetBombEffectClipViewExecClip"},
        {17, "logic"},
        {18, "logic"},
        {19, "TriggerFiveEffectClipViewExecClip"},
        {20, "SetRotationClipViewExecClip"},
        {21, "LightningShapeClipViewExecClip"},
        {22, "CustomValueComClipViewExecClip"},
        {23, "SplitClipViewExecClip"},
        {24, "ProgressClipViewExecClip"},
        {25, "CollectFlyClipViewExecClip"},
        {26, "TriggerColorsInitClipViewExecClip"},
        {27, "TriggerColorsElementClipViewExecClip"},
        {28, "TriggerStopSelfAllClipViewExecClip"},
        {29, "ButterFlyActionClipViewExecClip"},
        {30, "TriggerInitDirClipViewExecClip"},
        {31, "TriggerSpineClipViewExecClip"},
        {32, "logic"},
        {33, "RandomToggleActiveClipViewExecClip"},
        {34, "ChangeColorClipViewExecClip"},
        {35, "InitComClipViewExecClip"},
        {36, "SpineListPlayClipViewExecClip"},
        {37, "TriggerAreaEffectClipViewExecClip"},
        {38, "TriggerLowEffectClipViewExecClip"},
        {39, "TriggerSetSubItemViewClipViewExecClip"},
        {40, "FourAxleComClipViewExecClip"},
        {41, "TriggerFourAxleEffectClipViewExecClip"},
        {42, "StopAnimatorClipViewExecClip"},
        {43, "StopAnimationClipViewExecClip"},
        {44, "StopSpineClipViewExecClip"},
        {45, "TriggerEffectAttacheClipViewExecClip"},
        {46, "SetScaleClipViewExecClip"},
        {47, "SetOffSetViewExecClip"},
        {48, "TriggerSetZOrderClipViewExecClip"},
        {49, "TriggerSetLocalPositionClipViewExecClip"},
        {50, "logic"},
        {51, "SetTransformClipViewExecClip"},
        {52, "SetViewCanCaptureClipViewExecClip"},
        {53, "ChangeViewLayerClipViewExecClip"},
        {54, "FireworkRocketFlyClipViewExecClip"},
        {55, "TriggerInitComClipViewExecClip"},
        {56, "SetSpriteRectClipViewExecClip"},
        {57, "TriggerSetColorClipViewExecClip"},
        {58, "CaptureGameCameraClipViewExecClip"},
        {59, "TriggerInitConveyorDirClipViewExecClip"},
        {60, "MoveRowColClipViewExecClip"},
        {61, "ChangeColorTypeViewExecClip"},
    };
    return kinds;
}

// Compares in both directions, so a missing executor, a wrong class and an unexpected kind are all
// caught.
TEST(ViewExecClipTable, EveryKindIsServedAsConfigured) {
    std::map<int32_t, std::string> table;
    // Rows are gathered by kind first. Two rows of one kind would collapse into one here, which
    // the final count would still expose.
    for (std::size_t i = 0; i < ViewExecClipTypes::Count(); ++i) {
        const ViewExecClipType& row = ViewExecClipTypes::Types()[i];
        table[static_cast<int32_t>(row.viewType)] = row.name;
    }
    for (const auto& [kind, name] : ExpectedKinds()) {
        const auto k = static_cast<ActionClipEnum>(kind);
        // The logic side has to claim exactly the kinds marked "logic"; a kind claimed by both
        // sides fails here or in the check that it is absent from the table.
        EXPECT_EQ(LogicViewExecClipSystem::IsLogicExecClip(k), name == "logic") << kind;
        auto it = table.find(kind);
        if (name.empty() || name == "logic") {
            EXPECT_EQ(it, table.end()) << kind;
        } else {
            ASSERT_NE(it, table.end()) << kind << " " << name;
            EXPECT_EQ(it->second, name) << kind;
        }
    }
    // The reverse direction: a row whose kind is unknown to the map would go unnoticed in the loop
    // above.
    for (const auto& [kind, name] : table) EXPECT_TRUE(ExpectedKinds().count(kind)) << kind;
    EXPECT_EQ(ViewExecClipTypes::Count(), 53u);
}

// The build already rejects duplicates in the real list, so a hand-made array with the same row
// twice is needed to reach the registry's own check.
TEST(ViewExecClipTable, TwoExecutorsForOneKindFailTheStart) {
    const ViewExecClipType twice[] = {ViewExecClipTypes::Types()[0], ViewExecClipTypes::Types()[0]};
    EXPECT_THROW(ViewExecClipSystem::Instance().InitSingleton(twice, 2), std::logic_error);
}

// Stands in for a custom value component and keeps the first value of each call. In these tests
// that value is the clip's kind as text, so an entry tells which kind ran.
class Recorder : public CustomValueCom {
public:
    std::string GetCustomDetails() override { return ""; }
    void SetCustomValue(const std::vector<std::string>& v) override { runs.push_back(v.empty() ? "" : v[0]); }
    std::vector<std::string> runs;
};

// Adds the executor registry and a table row for id 700 to the view fixture; the stop-all test
// creates its effect from that id.
class ViewExecClipRegistry : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ViewExecClipTypes::Install();
        LoadTables({}, {{700, 700, 3, ""}});
        NewViewManager::InitViewCells();
    }
    // Views are destroyed before the base fixture takes down what they were built on.
    void TearDown() override {
        NewViewManager::DestroyAllView();
        ViewTest::TearDown();
    }
    // Puts one clip per tuple of kind, start and last into a single track. The path list is empty,
    // so the component on the view's own object is addressed, and the only parameter is the kind.
    static std::unique_ptr<ViewConfigTableCache> Clips(const std::vector<std::tuple<int32_t, float, float>>& clips) {
        using namespace LevelDataViewConfig;
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<ActionClipTable>> cs;
        for (auto [kind, start, last] : clips)
            cs.push_back(CreateActionClipTable(b, kind, start, last, b.CreateVectorOfStrings({}),
                                               b.CreateVectorOfStrings({std::to_string(kind)})));
        auto track = CreateActionTrackTable(b, b.CreateVector(cs));
        b.Finish(CreateViewConfigTable(
            b, 0, b.CreateVector(std::vector{CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
        return std::make_unique<ViewConfigTableCache>(test_support::finished(b));
    }
    ViewExecClipSystem& R() { return ViewExecClipSystem::Instance(); }
};

// Two ways for a clip to do nothing: the view skips timed clips, or no view executor exists for
// the kind.
TEST_F(ViewExecClipRegistry, SkippingViewsRunOnlyInstantClipsAndUnservedKindsDoNothing) {
    auto v = Bound();
    auto* rec = v->getSceneObject()->AddComponent<Recorder>();
    v->StopPlayLineOrNoFirstTimeClip = true;
    const int32_t k = static_cast<int32_t>(ActionClipEnum::CustomValueComClip);
    // Four clips of one kind: the first has both times at 0, the others have a start or a last
    // value above 0. They would all record the same text, so a single entry means that just one
    // got through.
    auto table = Clips({{k, 0, 0}, {k, 0.5f, 0}, {k, 0, 0.3f}, {k, 0.005f, 0}});
    ViewDatabases d;
    const auto& clips = table->Groups(0).Tracks(0);
    for (int32_t i = 0; i < clips.ClipsLength(); ++i) R().Exec(v.get(), clips.Clips(i), d);
    // Any start above 0 counts as timed, even one that would run at once.
    EXPECT_EQ(rec->runs, std::vector<std::string>{std::to_string(k)});
    // Cleared so that the flag cannot be the reason why nothing runs below. The kinds 62 and -1
    // lie outside the mapped range 0 to 61 and must be ignored just as quietly.
    v->StopPlayLineOrNoFirstTimeClip = false;
    rec->runs.clear();
    // No executor (none or the logic side's): nothing, not even a log line.
    auto others = Clips({{0, 0, 0}, {11, 0, 0}, {13, 0, 0}, {15, 0, 0}, {14, 0, 0}, {17, 0, 0}, {18, 0, 0},
                         {32, 0, 0}, {50, 0, 0}, {62, 0, 0}, {-1, 0, 0}});
    const auto& os = others->Groups(0).Tracks(0);
    for (int32_t i = 0; i < os.ClipsLength(); ++i) R().Exec(v.get(), os.Clips(i), d);
    EXPECT_TRUE(rec->runs.empty());
    EXPECT_TRUE(errors.empty());
    v->remove();
}

// Records three different things under one item, plus a fourth action on the same view that is not
// recorded and therefore has to survive.
TEST_F(ViewExecClipRegistry, StopAllEndsWhatTheItemStartedOnceAndLeavesOthers) {
    auto v = Bound();
    const int32_t item = 41;
    bool clipRan = false, runnerEnded = false, otherRan = false;
    R().AddViewClipActionCache(item, ViewClipAction::GetAction(0.5f, v.get(), [&] { clipRan = true; })->guid);
    int32_t lod = 0;
    std::shared_ptr<View> effect = NewViewManager::CreateEffectViewByEngineViewId(static_cast<EngineViewId>(700), 1, 1, lod);
    ASSERT_NE(effect, nullptr);
    // The effect is recorded by its hash, not its pointer. The at call throws if the effect was
    // never registered, so the test cannot go on with a wrong id.
    const int32_t effectHash = NewViewManager::EffectView2HashDic.at(effect.get());
    R().AddEffectCache(item, effectHash);
    GameAction* run = viewLogic->animRunner->delay(1.0f, [&] { runnerEnded = true; });
    ASSERT_NE(run, nullptr);
    R().AddAnimRunnerCache(item, run->guid);
    // Same view and same delay as the first action; the missing record is the only difference
    // between them.
    ViewClipAction::GetAction(0.5f, v.get(), [&] { otherRan = true; });

    TriggerStopSelfAllClipViewExecClip::StopAll(item);
    EXPECT_EQ(NewViewManager::FindEffectView(effectHash), nullptr);
    // Taken after the first stop. Stopping again meets ids whose actions are gone, and the number
    // of live actions must not change.
    const std::size_t live = ViewClipActionManager::Instance().ActionCount();
    TriggerStopSelfAllClipViewExecClip::StopAll(item);  // nothing left to stop
    EXPECT_EQ(ViewClipActionManager::Instance().ActionCount(), live);
    // Goes past the 0.5 and 1.0 second delays, so a flag that is still false means stopped and not
    // merely waiting.
    Step(20);
    EXPECT_FALSE(clipRan);
    EXPECT_FALSE(runnerEnded);
    EXPECT_TRUE(otherRan);
    // The record keeps its ids; an item that never ran a clip gets an empty one.
    EXPECT_EQ(R().GetItemAniCacheData(item).viewClipActionCache->size(), 1u);
    TriggerStopSelfAllClipViewExecClip::StopAll(999);
    EXPECT_TRUE(R().GetItemAniCacheData(999).effectCache->empty());
    // Stopping leaves the ids in the record; Clear is what empties it, as the last lookup shows.
    R().Clear();
    EXPECT_TRUE(R().GetItemAniCacheData(item).viewClipActionCache->empty());
    v->remove();
}

// Both actions share the view, the delay and the item, so the action type alone decides which one
// is stopped.
TEST_F(ViewExecClipRegistry, ADataChangeStopsTheItemsWaitingJumpsOnly) {
    auto v = Bound();
    const int32_t item = 42;
    std::vector<std::string> fired;
    ViewClipAction* jump = ViewClipAction::GetAction(0.5f, v.get(), [&] { fired.push_back("jump"); });
    // The type is set after creation, since GetAction is given just a delay, a view and a
    // callback. Without it the action would count as an ordinary one and keep running.
    jump->viewClipActionType = ViewClipActionType::JumpViewClipAction;
    // The id is copied while the action is alive; after the stop the pointer may no longer be
    // used, but Find can still be asked for the id.
    const int32_t jumpId = jump->guid;
    R().AddViewClipActionCache(item, jumpId);
    R().AddViewClipActionCache(item, ViewClipAction::GetAction(0.5f, v.get(), [&] { fired.push_back("other"); })->guid);
    ViewDatabases d;
    d.itemHashCode = item;
    // Passing null as the second argument leaves no clips to start, yet the waiting jump of this
    // item still has to be dropped at once, before any time passes.
    ViewController::ExecClip(item, nullptr, d);
    EXPECT_EQ(ViewClipActionManager::Instance().Find(jumpId), nullptr);
    Step(10);
    EXPECT_EQ(fired, std::vector<std::string>{"other"});
    v->remove();
}

// A stop-all clip waits for its start and is not itself recorded.
TEST_F(ViewExecClipRegistry, StopSelfAllClipRunsAtItsStart) {
    auto v = Bound();
    const int32_t item = 43;
    bool ran = false;
    // Due at 1.0 second, well after the stop clip at 0.25, so the stop has something to cancel.
    R().AddViewClipActionCache(item, ViewClipAction::GetAction(1.0f, v.get(), [&] { ran = true; })->guid);
    auto table = Clips({{static_cast<int32_t>(ActionClipEnum::TriggerStopSelfAllClip), 0.25f, 0}});
    ViewDatabases d;
    d.itemHashCode = item;
    R().Exec(v.get(), table->Groups(0).Tracks(0).Clips(0), d);
    // Still 1, the action recorded by hand above. Were the waiting stop clip recorded too, it
    // would appear among the very actions it is going to stop.
    EXPECT_EQ(R().GetItemAniCacheData(item).viewClipActionCache->size(), 1u);
    Step(10);
    EXPECT_FALSE(ran);
    v->remove();
}

}  // namespace view_exec_clip_types_test
}  // namespace
}  // namespace Core
