/*
 * Tests the home instance registry directly, then through a timeline read from JSON and played to
 * its end. The registry's maps are static and outlive a test, so the fixture removes the ids 11,
 * 12 and 13 after each one. A new test that uses another id has to add it to that list.
 */
#include "story/timeline/home_prefab_instance_manager.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {
namespace home_instance_test {

using namespace story::testing;

class HomeInstanceTest : public CutsceneTest {
protected:
    void TearDown() override {
        // An entry left behind would make the next test's Add of the same id return false. Ids a
        // test never registered may be listed, since erasing an absent key does nothing.
        for (int64_t id : {11, 12, 13}) {
            HomePrefabInstanceManager::Remove(id);
            HomePrefabInstanceManager::RemoveHandle(id);
        }
        CutsceneTest::TearDown();
    }
    engine::Animator* Instance(int64_t id) {
        auto* go = engine::GameObject::Create("Door" + std::to_string(id));
        HomePrefabInstanceManager::Add(id, go);
        // The trigger clip finds its object through the handle map, so Add alone would not be
        // enough. The request may be null because the clip reads just Result.
        HomePrefabInstanceManager::AddHandle(id, {nullptr, go});
        return go->AddComponent<engine::Animator>();
    }
};

TEST_F(HomeInstanceTest, TheRegistryKeepsTheFirstEntryOfAnIdAndAnswersAbsentIdsEmpty) {
    auto* a = engine::GameObject::Create("A");
    auto* b = engine::GameObject::Create("B");
    EXPECT_TRUE(HomePrefabInstanceManager::Add(11, a));
    EXPECT_FALSE(HomePrefabInstanceManager::Add(11, b));
    EXPECT_EQ(HomePrefabInstanceManager::Find(11), a);
    EXPECT_TRUE(HomePrefabInstanceManager::AddHandle(11, {nullptr, a}));
    EXPECT_FALSE(HomePrefabInstanceManager::AddHandle(11, {nullptr, b}));
    EXPECT_EQ(HomePrefabInstanceManager::FindHandle(11).Result.get(), a);
    EXPECT_FALSE(HomePrefabInstanceManager::FindHandle(12).IsValid());
    // Destroyed while its entry is still in the map, so the null below comes from the dead
    // reference and not from a missing id.
    engine::Object::DestroyImmediate(a);
    EXPECT_EQ(HomePrefabInstanceManager::Find(11), nullptr) << "a destroyed instance is not handed out";
    HomePrefabInstanceManager::Remove(11);
    // Removing an absent id a second time is harmless.
    HomePrefabInstanceManager::Remove(11);
    EXPECT_EQ(HomePrefabInstanceManager::Find(11), nullptr);
}

TEST_F(HomeInstanceTest, TriggerClipsFireTheLowerCasedTriggerOnRegisteredInstancesOnly) {
    // Three cases for one timeline: 11 is alive, 12 is never registered, and 13 is registered but
    // destroyed before playing. The last two must be passed over quietly.
    engine::Animator* door = Instance(11);
    engine::Animator* gone = Instance(13);
    engine::Object::DestroyImmediate(gone->gameObject());
    auto tl = TimelineAssetReader::Read(R"({"name": "home", "duration": 3, "tracks": [
        {"type": "ControlPrefabTrack", "name": "Props", "clips": [
         {"type": "AnimatorTriggerClip", "start": 0.1, "end": 1, "template": {"prefabRendererId": 11, "triggerName": "Open_Door"}},
         {"type": "AnimatorTriggerClip", "start": 0.1, "end": 1, "template": {"prefabRendererId": 12, "triggerName": "Open"}},
         {"type": "AnimatorTriggerClip", "start": 0.1, "end": 1, "template": {"prefabRendererId": 13, "triggerName": "Open"}},
         {"type": "DestroyInstanceClip", "start": 1, "end": 2, "template": {"prefabRendererId": 11, "isImmediately": true}}]}]})");
    Player().Play(tl, nullptr, nullptr);
    // 90 ticks of 1/30 s make 3 s, the timeline's whole duration, so the triggers at 0.1 s and the
    // destroy clip at 1 s have started before the checks.
    for (int i = 0; i < 90; ++i) Tick(1.0f / 30);
    EXPECT_TRUE(door->IsTriggerSet("open_door"));
    EXPECT_FALSE(door->IsTriggerSet("Open_Door"));
    EXPECT_NE(HomePrefabInstanceManager::Find(11), nullptr) << "the destroy clip removes nothing";
}

}  // namespace home_instance_test
}  // namespace
}  // namespace story
