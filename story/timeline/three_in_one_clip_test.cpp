/*
 * Plays short cut-scenes that hold a furniture choice and checks what the clips do to the player,
 * the furniture world and the stored selection. The base fixture builds a bare choice that has no
 * style data. The derived one adds a style table, a selection store, an event observer and an
 * installed player, so that the view can really open. The tests set up the world, let time pass
 * with PlayFor and Run, then read the director's time, the world's patches and the logged errors.
 * Much of the state sits in statics and singletons, so both teardowns have to put it back for the
 * next test.
 */
#include "story/timeline/three_in_one_clip.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <optional>

#include "data/storage/int_array2_data_manager.h"
#include "data/storage/player_archive.h"
#include "data/storage/user_data_folder.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "services/gm/gm_behaviour.h"
#include "story/tasks/task_manager.h"
#include "story/timeline/story_cutscene_player.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/testing/config_tables.h"
#include "story/timeline/build_clip.h"
#include "story/timeline/testing/animation_world_fixture.h"

namespace story {
namespace {

using testing::AnimationWorldTest;
using testing::TimelineOf;
using testing::TrackOf;

class ThreeInOneClipTest : public AnimationWorldTest {
protected:
    void TearDown() override {
        GmBehaviour::Instance().isThreeInOne(false);
        // The restore test installs a lambda that captures its local variable by reference. The
        // hook is static and outlives that test, so it has to be cleared here.
        ThreeInOneBehaviour::RestoreClock = nullptr;
        AnimationWorldTest::TearDown();
    }
    // The choice over node 4 from 1 s to 3 s of a 5 s cut-scene.
    std::shared_ptr<engine::TimelineAsset> Choice(bool restore) {
        auto clip = std::make_shared<ThreeInOneClip>();
        clip->template_.fNId = world->Fid(4, 0);
        // The flag picks between two behaviours: with it the clip brings the node's old furniture
        // back, without it the clip only hides the furniture on show.
        clip->template_.IsRestore = restore;
        return TimelineOf({TrackOf(std::make_shared<ThreeInOneTrack>(), {{1, 3, "choice", clip}})}, 5);
    }
};

TEST_F(ThreeInOneClipTest, TheDeveloperSwitchOnlyJumpsOverTheClip) {
    GmBehaviour::Instance().isThreeInOne(true);
    PlayFor(Choice(true), 1.1);
    // The clip covers 1 s to 3 s, so 1.1 s of playing plus its skipped length of 2 s gives 3.1 s.
    EXPECT_NEAR(Player().Director()->time, 3.1, 1e-6);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_FALSE(storyworld::ThreeInOneManager::Instance().IsViewOpened());
    EXPECT_TRUE(world->TakePatches().empty());
}

// With no style data the view fails at once, as a choice that cannot open does.
TEST_F(ThreeInOneClipTest, AFailedChoiceCancelsInABranchRoomAndGoesOnElsewhere) {
    for (bool branch : {true, false}) {
        SCOPED_TRACE(branch ? "branch room" : "home");
        // The same failure has two outcomes: a branch room stops the cut-scene with Cancel, while
        // elsewhere it keeps playing past the clip and the furniture is restored.
        world->branchRoom = branch;
        world->Show(world->Fid(4, 1));
        stops.clear();
        PlayFor(Choice(true), 1.1);
        if (branch) {
            EXPECT_EQ(stops, std::vector<TimelineStopReason>{TimelineStopReason::Cancel});
        } else {
            EXPECT_TRUE(stops.empty());
            EXPECT_TRUE(Player().IsPlaying());
            EXPECT_NEAR(Player().Director()->time, 3.1, 1e-6) << "the director jumps over the clip";
            // A patch string starts with the area and the node and ends with the fid now set, so
            // this one puts style 1 back on node 4 of area 1.
            EXPECT_EQ(world->TakePatches(), (std::vector<std::string>{"1 4 2 " + std::to_string(world->Fid(4, 1))}))
                << "the node goes back to its old furniture";
        }
        Player().Stop();
        // The branch pass ends with Cancel as the stop reason. It is reset so that the second pass
        // does not start with the reason of the first.
        Player().stopReason = TimelineStopReason::None;
        // Patches left over from the branch pass would otherwise show up in the exact comparison
        // of the second pass.
        world->TakePatches();
    }
}

TEST_F(ThreeInOneClipTest, TheRestoreWaitsForTheOldFurnitureAndIsBounded) {
    double now = 0;
    // The test's clock stands still unless the test moves it, so the time passed to Run cannot use
    // up the restore timeout by itself.
    ThreeInOneBehaviour::RestoreClock = [&] { return now; };
    for (bool shows : {true, false}) {
        SCOPED_TRACE(shows ? "the object comes back" : "it never does");
        // Each pass needs a fresh world, because the object shown in the first pass would end the
        // wait of the second at once. The new world must also be set as the current one, since the
        // old one is destroyed by the assignment.
        world = std::make_unique<testing::MemoryAnimationWorld>();
        AnimationWorld::Set(world.get());
        errors.clear();
        // The node holds style 1, but its object is not in the scene yet.
        world->data.ForceSetFnProperty(1, 4, storyworld::FnPropertyType::Style, world->Fid(4, 1));
        PlayFor(Choice(true), 1.1);
        Run(0.5);
        EXPECT_FALSE(Player().IsPlaying()) << "held while waiting";
        if (shows) {
            // The wait compares styles and not whole fids: the node holds style 1 and the object
            // appears as style 1 in state 3, which is enough to go on.
            world->Show(world->Fid(4, 1, 3));  // same style, another state
        } else {
            // The extra 0.1 puts the clock just past the limit, so the wait ends although the
            // object never appeared.
            now += ThreeInOneBehaviour::RestoreTimeoutSeconds + 0.1;
        }
        Run(0.2);
        EXPECT_TRUE(Player().IsPlaying());
        if (shows) {
            EXPECT_TRUE(errors.empty());
        } else {
            // Giving up is reported exactly once and the message carries the awaited fid, yet the
            // cut-scene still goes on.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(std::to_string(world->Fid(4, 1))), std::string::npos) << errors[0];
        }
        Player().Stop();
    }
}

// Without restore the stored style is not touched, hence no patch. Only the active flag of the
// object changes: off when the clip begins, on again when event 1002 is dispatched.
TEST_F(ThreeInOneClipTest, WithoutRestoreTheChosenFurnitureHidesUntilTheSkip) {
    storyworld::Attachment* shown = world->Show(world->Fid(4, 2));
    PlayFor(Choice(false), 1.1);
    EXPECT_FALSE(shown->gameObject()->activeSelf());
    EXPECT_TRUE(world->TakePatches().empty());
    Core::Event::EventManager::Instance()->DispatchEvent(1002);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
}

TEST_F(ThreeInOneClipTest, OnlyTheVariantOfTheSelectionPlays) {
    // All three variants below cover the same second, so the selected index alone decides which
    // one runs. Index 1 belongs to the clip with i = 1, whose target is style i + 2 = 3, and that
    // is the single patch expected.
    world->choice.CurSelectIdx = 1;
    std::vector<engine::TimelineClip> clips;
    for (int32_t i = 0; i < 3; ++i) {
        auto step = std::make_shared<ThreeInOneBuildClip>();
        step->template_.AnimationName = "Assets/Cut/A.txt";
        step->template_.TargetId = world->Fid(2, i + 2);
        step->template_.index = i;
        clips.push_back({0, 1, "variant", step});
    }
    PlayFor(TimelineOf({TrackOf(std::make_shared<ThreeInOneTrack>(), clips)}, 2), 0.2);
    EXPECT_EQ(world->transitions.size(), 1u);
    EXPECT_EQ(world->TakePatches(), (std::vector<std::string>{"1 2 2 " + std::to_string(world->Fid(2, 3))}));
}

// Here the index is the style minus 2: style 3 gives 1 and style 4 gives 2. An empty node has no
// style to read, so the index stays as it was and one error is logged.
TEST_F(ThreeInOneClipTest, TheSelectionSetterReadsTheIndexFromTheNodesStyle) {
    struct Row {
        const char* name;
        int32_t style;  // of node 5; 0: empty
        bool hide;
        int32_t index;  // afterwards (starts at 7)
        std::vector<std::string> patches;
    };
    const std::vector<Row> rows = {
        {"style 3 is index 1", 3, false, 1, {}},
        {"and empties the node when asked", 4, true, 2, {"1 5 2 0"}},
        {"an empty node keeps the index", 0, true, 7, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        errors.clear();
        // No row can produce 7, so finding it afterwards proves that the clip left the index
        // alone.
        world->choice.SetThreeInOneData(0, 7);
        const int64_t current = r.style ? world->Fid(5, r.style) : 0;
        world->data.ForceSetFnProperty(1, 5, storyworld::FnPropertyType::Style, current);
        auto clip = std::make_shared<ThreeInOneSetCurSelect2FnFIDClip>();
        clip->template_.fNId = world->Fid(5, 0);
        clip->template_.needHideCurSlotFur = r.hide;
        PlayFor(TimelineOf({TrackOf(std::make_shared<ThreeInOneTrack>(), {{0, 1, "set", clip}})}, 2), 0.2);
        EXPECT_EQ(world->choice.CurSelectIdx, r.index);
        // Taking the patches also empties the list, which keeps the rows apart. Only the row that
        // asks for hiding and has furniture expects one, with fid 0 for the emptied node.
        EXPECT_EQ(world->TakePatches(), r.patches);
        EXPECT_EQ(errors.size(), r.style ? 0u : 1u);
        if (r.style) {
            EXPECT_EQ(world->choice.CurFnId, current);
        }
        Player().Stop();
    }
}

// The choice over a node with a style-group table: node 4 offers styles 1, 2
// and 3; nodes 5 and 6 are its sub-slots and follow the chosen style.
class ThreeInOneChoiceTest : public ThreeInOneClipTest {
protected:
    // The base set-up must come first, because the table and the selection below are built from
    // its world.
    void SetUp() override {
        ThreeInOneClipTest::SetUp();
        storage::UserDataFolder::Set("/acct");
        std::string fids, icons;
        for (int32_t style : {1, 2, 3}) {
            fids += (fids.empty() ? "" : ",") + std::to_string(world->Fid(4, style));
            icons += std::string(icons.empty() ? "" : ",") + "\"icon/" + std::to_string(style) + "\"";
        }
        // Integer division drops the last five digits, so a number such as 123456789 would become
        // 123400000. The table row is keyed by this rounded group and not by the node's own fid.
        const int64_t group = world->Fid(4, 0) / 100000 * 100000;
        // FId, IconPath and GivingType run in parallel with three entries each. The position in
        // FId is the index the choice works with, so index 1 stands for style 2.
        storyworld::testing::PutTable(folder, "RunTimeFnInfo", "Fn/w1a1.bin",
                                      "{ \"FNId\": " + std::to_string(group) + ", \"FId\": [" + fids +
                                          "], \"IconPath\": [" + icons + "], \"GivingType\": [0, 0, 0] }",
                                      "FnGroupInfos");
        world->data.AddArea(1, 8, {1, 2, 3, 4, 5})
            .SetFnIconTable(tables::KeptTable<FIDConfig::RunTimeFnInfo>::Open(folder.manager, "Fn/w1a1.bin"));
        selection.Init(world->data, false);
        // The world's choice keeps a plain pointer to this fixture's member, so the member must
        // outlive its use.
        world->choice.context.selection = &selection;
        storyworld::ThreeInOneData::Current = &world->choice;
        // The callback captures the fixture itself. It has to be unregistered in TearDown, or a
        // later event would call into a destroyed object.
        observer = Core::Event::EventManager::Instance()->RegisterObserver(
            Core::Event::GameEventDef::ThreeInOneEnter, [this](Core::Event::GameEvent& e) {
                // The cast throws when the event carries another type, so a changed payload fails
                // the test instead of passing unnoticed.
                enter = std::any_cast<storyworld::ThreeInOneEnterData>(e.Data().at(0));
                ++entered;
            });
        std::filesystem::remove_all(scratch);  // a killed run with this process id may have left it
        engine::Application::SetDataPath(scratch.string() + "/app");
        // The game's wiring: the choice asks the player whether a cut-scene is on.
        InstallCutscenePlayer();
    }
    // Undoes the set-up before the base class does its part, since the current choice points into
    // the base's world. The scratch folder goes last, when the archives and stores that may use it
    // are done.
    void TearDown() override {
        Core::Event::EventManager::Instance()->UnRegisterObserver(observer);
        // An assertion that fails inside the guide test returns early and skips its own clean-up,
        // so a temporary archive can still exist here. The check avoids creating a task manager
        // merely to clean it.
        if (Global::Singleton::IsCreateInstance<TaskManager>()) Global::Singleton::GetInstance<TaskManager>()->DestroyTempArchive();
        storyworld::ThreeInOneManager::Instance().Reset();
        storyworld::ThreeInOneManager::IsTimelineFinished = nullptr;
        engine::CutscenePlayer::Install(nullptr);
        storyworld::ThreeInOneData::Current = nullptr;
        selection.Dispose();
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        ThreeInOneClipTest::TearDown();
        std::filesystem::remove_all(scratch);
    }
    std::shared_ptr<engine::TimelineAsset> ChoiceWithSubSlots() {
        auto clip = std::make_shared<ThreeInOneClip>();
        clip->template_.fNId = world->Fid(4, 0);
        clip->template_.IsRestore = false;
        clip->template_.subFnId = std::vector<int64_t>{world->Fid(5, 0), world->Fid(6, 0)};
        return TimelineOf({TrackOf(std::make_shared<ThreeInOneTrack>(), {{1, 3, "choice", clip}})}, 5);
    }
    tables::testing::TableFolder folder;
    storyworld::FurnitureSelectedDataManager selection;
    storyworld::ThreeInOneEnterData enter;
    int entered = 0;
    uint32_t observer = 0;
    // The process id keeps test processes that run side by side out of each other's folder.
    std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("three_in_one_clip_" + std::to_string(::getpid()));
};

// The guide task of the first area leaves the choice open without a
// preselected style while it is current or in progress.
TEST_F(ThreeInOneChoiceTest, TheGuideTaskDecidesThePreselection) {
    struct Row {
        const char* name;
        std::optional<TaskState> guide;  // the list that holds the guide task
        int32_t preselected;
    };
    const std::vector<Row> rows = {
        {"no task line", std::nullopt, 0},
        {"guide task current", TaskState::Current, -1},
        {"guide task in progress", TaskState::InProgress, -1},
        {"guide task done", TaskState::CompletedAndConfirm, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.guide) {
            auto tasks = Global::Singleton::GetInstance<TaskManager>();
            tasks->CreateTempArchive();
            const std::vector<int32_t> ids{10101003};
            // The archive stores one id list per task state, with the numeric value of the state
            // as its key.
            tasks->Archive()->SetInt(static_cast<int32_t>(*r.guide), &ids);
        }
        entered = 0;
        PlayFor(ChoiceWithSubSlots(), 1.1);
        ASSERT_EQ(entered, 1);
        EXPECT_EQ(enter.selectIndex, r.preselected);
        ASSERT_NE(enter.fIds, nullptr);
        EXPECT_EQ(enter.fIds->size(), 3u);
        Player().Stop();
        // The choice is still open after the check. It is reset so that the next row opens its own
        // and raises exactly one enter event.
        storyworld::ThreeInOneManager::Instance().Reset();
        if (r.guide) {
            auto tasks = Global::Singleton::GetInstance<TaskManager>();
            storage::PlayerArchive::Close(tasks->Archive().get());
            tasks->DestroyTempArchive();
        }
        // Dropping the manager in every row keeps the task state of one row from deciding the
        // next.
        Global::Singleton::RemoveInstance<TaskManager>();
    }
}

// A confirmed style carries over to the sub-slots, and the cut-scene goes on.
TEST_F(ThreeInOneChoiceTest, TheSubSlotsTakeTheConfirmedStyle) {
    PlayFor(ChoiceWithSubSlots(), 1.1);
    ASSERT_TRUE(storyworld::ThreeInOneManager::Instance().IsViewOpened());
    EXPECT_FALSE(Player().IsPlaying()) << "held for the choice";
    // Index 1 of the offered styles 1, 2 and 3 is style 2, which is why both sub-slots are
    // expected to hold style 2 below.
    storyworld::ThreeInOneManager::Instance().OnChange(1);
    EXPECT_FALSE(storyworld::ThreeInOneManager::Instance().CheckPreView(1));
    // While the cut-scene is on, the confirmed choice is only queued, which is also why
    // CheckPreView answers false.
    EXPECT_EQ(storyworld::ThreeInOneManager::Instance().preConfirmList().size(), 1u) << "applied after the cut-scene";
    Run(0.2);
    EXPECT_TRUE(Player().IsPlaying());
    storyworld::FurnitureSelectedDataOperator* op = selection.GetOperator(1);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetSelectedCacheFid(5), world->Fid(5, 2));
    EXPECT_EQ(op->GetSelectedCacheFid(6), world->Fid(6, 2));
    EXPECT_EQ(world->choice.CurSelectIdx, 1);
}

// The choice clip's targets are numbered from 0, the node itself, followed by its sub-slots, so
// one sub-slot makes the length 2.
TEST(ThreeInOneAnswers, TheClipsReportTheirTargets) {
    const int64_t node = tables::fid::Compose(1, 1, 1, 4, 0, 0), sub = tables::fid::Compose(1, 1, 1, 6, 0, 0);
    ThreeInOneClip choice;
    choice.template_.fNId = node + 305;
    choice._targetValue = choice.template_.fNId;
    EXPECT_EQ(choice.TargetValueLength(), 1);
    // The trailing 305 is replaced and not added to: the target is the node with 200 at the end.
    // Sub-slots are answered in the same form.
    EXPECT_EQ(choice.TargetValue(), node + 200);
    choice.template_.subFnId = std::vector<int64_t>{sub};
    EXPECT_EQ(choice.TargetValueLength(), 2);
    choice.SetIndex(1);
    EXPECT_EQ(choice.TargetValue(), sub + 200);
    choice.SetIndex(5);  // past the list: the node itself
    EXPECT_EQ(choice.TargetValue(), node + 200);

    struct Row {
        int32_t type;  // the fid's type digit
        int32_t property;
    };
    // Types 1, 2 and 3 each map to a property of their own, and type 4 has none, shown as -1.
    // Unlike the choice clip, the record clip answers its fid unchanged.
    for (const Row& r : std::vector<Row>{{1, 2}, {2, 1}, {3, 6}, {4, -1}}) {
        ThreeInOneRecordClip record;
        record.template_.fid = tables::fid::Compose(1, 1, r.type, 4, 2, 0);
        EXPECT_EQ(record.TargetFnPropertyType(), r.property) << r.type;
        EXPECT_EQ(record.TargetValue(), record.template_.fid);
    }
}

}  // namespace
}  // namespace story
