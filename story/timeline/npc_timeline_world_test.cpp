// The player over real story characters: who fades out while a cut-scene
// plays and who is shown at its finish.

#include "story/timeline/npc_timeline_world.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "story/npc/npc_controller.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"

namespace story {
namespace {
namespace npc_timeline_world_test {

using namespace story::testing;
using State = NpcController::NowNpcState;

// Gives the tests three real controllers, numbered 1 to 3, each on a game object of its own. The
// controllers are owned here and the worlds built in the tests merely borrow them.
class NpcTimelineWorldTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        for (int32_t id : {1, 2, 3}) {
            auto* go = engine::GameObject::Create("Npc" + std::to_string(id));
            auto npc = std::make_unique<NpcController>();
            npc->init(id, go->transform());
            objects.push_back(go);
            npcs.push_back(std::move(npc));
        }
    }
    // The order matters: the player first lets go of the world, which refers to these controllers;
    // then the controllers are disposed of while the objects they were initialised with still
    // exist; the objects go last.
    void TearDown() override {
        TimelineManager::SetWorld(nullptr);
        for (auto& npc : npcs) npc->Dispose();
        npcs.clear();
        for (auto* go : objects) engine::Object::DestroyImmediate(go);
        CutsceneTest::TearDown();
    }
    std::vector<State> States() const {
        std::vector<State> out;
        for (const auto& npc : npcs) out.push_back(npc->nowNpcState);
        return out;
    }
    // Half a step is added before the cut to a whole number, so rounding errors cannot lose a
    // frame: 0.5 s gives 15 ticks of a thirtieth, 1.5 s gives 45.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Tick(1.0f / 30);
    }
    std::vector<engine::GameObject*> objects;
    std::vector<std::unique_ptr<NpcController>> npcs;
};

TEST_F(NpcTimelineWorldTest, TheScenesCharactersStayAndTheOthersFade) {
    struct Case {
        const char* name;
        bool branchRoom;
        std::vector<int32_t> sceneNpcs;
        std::vector<State> whilePlaying;
        std::vector<State> atEnd;
    };
    const State S = State::Show, H = State::Hide;
    // The states are listed for characters 1, 2 and 3 in that order. With character 2 in the scene
    // the others are still hidden at the end; a scene that names nobody shows all three again.
    const std::vector<Case> cases = {
        {"a scene without characters hides everyone, then shows them", false, {}, {H, H, H}, {S, S, S}},
        // The world's own flow brings the others back after a scene with characters.
        {"the scene's characters stay", false, {2}, {H, S, H}, {H, S, H}},
        {"a branch room directs no one", true, {2}, {S, S, S}, {S, S, S}},
    };
    for (const auto& c : cases) {
        NpcTimelineWorld world(c.branchRoom);
        for (auto& npc : npcs) world.AddNpc(npc.get());
        // Adding the first character again must leave the list at three, which the next line
        // checks.
        world.AddNpc(npcs[0].get());
        ASSERT_EQ(world.Npcs().size(), 3u);
        TimelineManager::SetWorld(&world);
        // The clips last one second. The first check at 0.5 s falls inside the scene, the second
        // at 1.5 s well after its end, with time for the finish to run.
        std::vector<engine::TimelineClip> clips = {{0, 1, "plain", std::make_shared<KeyClip>()}};
        for (int32_t id : c.sceneNpcs) clips.push_back({0, 1, "npc", std::make_shared<KindClip>(CutsceneKind::NpcClip, id)});
        Player().Play(TimelineOf({TrackOf(std::make_shared<KindTrack>(CutsceneKind::NpcTrack), clips)}), nullptr, nullptr);
        Seconds(0.5);
        EXPECT_EQ(States(), c.whilePlaying) << c.name;
        Seconds(1.0);
        EXPECT_FALSE(Player().IsPlaying()) << c.name;
        EXPECT_EQ(States(), c.atEnd) << c.name;
        // The world is local to this round, so the player must drop it before the round ends and
        // the world is destroyed.
        TimelineManager::SetWorld(nullptr);
        // A case may leave characters hidden, and the next one assumes that everyone is visible.
        for (auto& npc : npcs) npc->ShowNpc(0);
    }
}

// Between the scenes of a pick-one-of-three the characters stay as the
// scene left them; after its last scene they come back.
TEST_F(NpcTimelineWorldTest, APickOneOfThreeWithScenesToComeLeavesTheCharactersFaded) {
    const State S = State::Show, H = State::Hide;
    // With progress 1 of 3 there are scenes to come and the characters stay hidden; with 0 and 0
    // they are shown again. Both start from the same scene without characters.
    const std::pair<std::pair<int32_t, int32_t>, std::vector<State>> cases[] = {{{1, 3}, {H, H, H}}, {{0, 0}, {S, S, S}}};
    for (const auto& [progress, atEnd] : cases) {
        storyworld::ThreeInOneManager::Instance().SetFurnitureProgress(progress.first, progress.second);
        NpcTimelineWorld world;
        for (auto& npc : npcs) world.AddNpc(npc.get());
        TimelineManager::SetWorld(&world);
        Player().Play(TimelineOf({TrackOf(std::make_shared<KindTrack>(CutsceneKind::NpcTrack),
                                          {{0, 1, "plain", std::make_shared<KeyClip>()}})}),
                      nullptr, nullptr);
        Seconds(1.5);
        EXPECT_FALSE(Player().IsPlaying());
        EXPECT_EQ(States(), atEnd) << progress.first;
        TimelineManager::SetWorld(nullptr);
        for (auto& npc : npcs) npc->ShowNpc(0);
    }
    // The progress is kept in a shared object that outlives this test, so it is set back to 0 and
    // 0.
    storyworld::ThreeInOneManager::Instance().SetFurnitureProgress(0, 0);
}

TEST_F(NpcTimelineWorldTest, ACharacterRemovedFromTheWorldIsNoLongerDirected) {
    NpcTimelineWorld world;
    EXPECT_FALSE(world.HasNpcManager());
    for (auto& npc : npcs) world.AddNpc(npc.get());
    // Character 2 is visible when it leaves the list, so its unchanged Show between two hidden
    // neighbours proves that the fade passed it by.
    world.RemoveNpc(npcs[1].get());
    EXPECT_TRUE(world.HasNpcManager());
    world.FadeAllNpcs(false, 0.2f);
    EXPECT_EQ(States(), (std::vector<State>{State::Hide, State::Show, State::Hide}));
    EXPECT_FALSE(world.HasSectionManager());
    int cleared = 0;
    // Whether there is a section manager is read from this callback alone: setting it turns the
    // answer from false to true.
    world.clearTempSectionInfo = [&] { ++cleared; };
    EXPECT_TRUE(world.HasSectionManager());
    world.ClearTempSectionInfo();
    EXPECT_EQ(cleared, 1);
}

}  // namespace npc_timeline_world_test
}  // namespace
}  // namespace story
