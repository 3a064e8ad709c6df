// The kinds cut-scene content carries, loaded from templates: an animated prop
// whose own director moves with the story cut-scene, and a cut-scene object's
// authoring info with its references.

#include "story/timeline/timeline_component_kinds.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/transform.h"
#include "story/timeline/director_task_timeline_sync.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_info.h"

namespace story {
namespace {
namespace timeline_component_kinds_test {

using namespace story::testing;

class TimelineComponentKindsTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        RegisterTimelineComponentKinds();
    }
};

TEST_F(TimelineComponentKindsTest, AnAnimatedPropsSyncedDirectorMovesOnlyWhileTheCutsceneIsInPlayingTime) {
    const auto tree = nlohmann::json::parse(R"({"name": "animated prop",
        "components": ["PlayableDirector", "DirectorTaskTimelineSync"]})");
    engine::GameObject* go = nullptr;
    ASSERT_NO_THROW(engine::CheckObjectTree(tree));
    ASSERT_NO_THROW(go = engine::BuildObjectTree(tree, nullptr));
    auto* director = go->GetComponent<engine::PlayableDirector>();
    auto* sync = go->GetComponent<DirectorTaskTimelineSync>();
    ASSERT_NE(director, nullptr);
    ASSERT_NE(sync, nullptr);
    director->timeUpdateMode = engine::DirectorUpdateMode::Manual;
    director->playableAsset = TimelineOf({}, 10);
    director->Play();
    sync->Step(0.5);  // no cut-scene yet
    EXPECT_DOUBLE_EQ(director->time, 0);
    auto dialog = std::make_shared<EndPauseDialogClip>(true);
    Player().Play(TimelineOf({TrackOf(std::make_shared<KindTrack>(CutsceneKind::DialogTrack), {{0, 1.5, "d", dialog}})}, 10),
                  nullptr, nullptr);
    sync->Step(0.5);
    EXPECT_DOUBLE_EQ(director->time, 0.5);
    Player().IsPlaying(false);  // held by a dialog
    sync->Step(0.5);
    EXPECT_DOUBLE_EQ(director->time, 0.5);
    Player().IsPlaying(true);
    sync->Step(0.25);
    EXPECT_DOUBLE_EQ(director->time, 0.75);
    // Held at the end-pause dialog's end: the animated prop holds too.
    Player().timelinePause->SetCurDialog(dialog->pausedId);
    for (int i = 0; i < 60 && Player().IsPlaying(); ++i) Tick(0.05f);
    ASSERT_FALSE(Player().IsPlaying());
    const double at = director->time;
    sync->Step(0.5);
    EXPECT_DOUBLE_EQ(director->time, at);
    // Resumed, the engine's frame moves it by the frame's delta.
    Player().IsPlaying(true);
    ASSERT_TRUE(engine::FrameDriver::RunFrame(0.25f));
    EXPECT_NEAR(director->time, at + 0.25, 1e-6);
    engine::Object::DestroyImmediate(go);
}

TEST_F(TimelineComponentKindsTest, ACutsceneObjectsAuthoringInfoLoadsWithItsReferences) {
    const auto tree = nlohmann::json::parse(R"({"name": "cut-scene",
        "components": ["PlayableDirector", "TimelineAssetInfo"],
        "fields": {"TimelineAssetInfo": {"HomeCameraController": "camera", "editorTimeLimePause": "pause", "director": ""}},
        "children": [{"name": "camera"}, {"name": "pause"}]})");
    engine::GameObject* go = nullptr;
    ASSERT_NO_THROW(engine::CheckObjectTree(tree));
    ASSERT_NO_THROW(go = engine::BuildObjectTree(tree, nullptr));
    auto* info = go->GetComponent<TimelineAssetInfo>();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->HomeCameraController, nullptr);
    EXPECT_EQ(info->HomeCameraController->name(), "camera");
    ASSERT_NE(info->editorTimeLimePause, nullptr);
    EXPECT_EQ(info->editorTimeLimePause->name(), "pause");
    EXPECT_EQ(info->director, go->GetComponent<engine::PlayableDirector>());
    engine::Object::DestroyImmediate(go);
    // A field the kind does not have is a fault of the template.
    auto bad = tree;
    bad["fields"]["TimelineAssetInfo"]["camera"] = "camera";
    EXPECT_ANY_THROW(engine::CheckObjectTree(bad));
}

}  // namespace timeline_component_kinds_test
}  // namespace
}  // namespace story
