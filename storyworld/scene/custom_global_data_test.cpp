/*
 * Checks when recorded cut-scene furniture is destroyed and when it is merely forgotten. Objects
 * come from a fixture that remembers them for cleanup, and destruction is read from the request
 * flag rather than by waiting for a frame. The director's stop is simulated by calling its
 * subscribers directly.
 */
#include "storyworld/scene/custom_global_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/frame_driver.h"
#include "engine/timeline.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {
namespace {
namespace custom_global_data_test {

class OldFurnitureTest : public ::testing::Test {
protected:
    Attachment* Furniture(const char* name) {
        auto* go = engine::GameObject::Create(name);
        made.push_back(go);
        return go->AddComponent<NormalRenderAttachment>();
    }
    static bool Gone(Attachment* a) { return a->gameObject()->destroyRequested(); }
    // The hook is static and a test's lambda captures a local by reference, so it must be cleared
    // before the next test. The frame at the end lets the requested destructions run.
    void TearDown() override {
        TransitionCutsceneHooks::StoryWorldLoaded = nullptr;
        for (engine::GameObject* go : made)
            if (!go->destroyRequested()) engine::Object::Destroy(go);
        engine::FrameDriver::RunFrame(0.016f);
    }
    std::vector<engine::GameObject*> made;
    // Producers are told apart by address, so the equal values do not matter.
    const int clipA = 0, clipB = 0;
};

TEST_F(OldFurnitureTest, ReleasesMatchTargetAndProducerOrTheObjectItself) {
    OldFurnitureData data;
    Attachment* ofA = Furniture("a");
    Attachment* ofB = Furniture("b");
    Attachment* other = Furniture("c");
    data.Add(ofA, 7, &clipA);
    data.Add(ofB, 7, &clipB);  // another clip on the same furniture
    data.Add(other, 9, &clipA);
    ASSERT_EQ(data.Count(), 3);

    // The address of a local variable stands for a producer that recorded nothing.
    data.Destroy(7, &other);  // no such producer: nothing changes
    data.Destroy(8, &clipA);  // no such target
    EXPECT_EQ(data.Count(), 3);

    data.Destroy(7, &clipB);
    EXPECT_FALSE(Gone(ofA));  // the first record of target 7 is not clip B's
    EXPECT_TRUE(Gone(ofB));
    EXPECT_EQ(data.Count(), 2);

    data.Remove(other);
    EXPECT_FALSE(Gone(other));  // taken over: the object stays, its record goes
    EXPECT_EQ(data.Count(), 1);
    // The record of target 9 was emptied by Remove, so its former producer can no longer destroy
    // the object.
    data.Destroy(9, &clipA);
    EXPECT_FALSE(Gone(other));

    // The count rises from 1 to 2: clip A's record of target 7 and this new one.
    data.Add(Furniture("d"), 10, &clipB);  // a freed slot is reused
    EXPECT_EQ(data.Count(), 2);
    data.Dispose();
    // This record was never released on its own, so the final Dispose has to destroy its object.
    EXPECT_TRUE(Gone(ofA));
}

TEST_F(OldFurnitureTest, TheDirectorsStopDestroysEverythingWhileAWorldIsLoaded) {
    auto* directorObject = engine::GameObject::Create("Director");
    made.push_back(directorObject);
    auto* director = directorObject->AddComponent<engine::PlayableDirector>();
    CustomGlobalData shared(director);
    ASSERT_NE(shared.OldFurnitureData(), nullptr);
    ASSERT_NE(shared.EffectData(), nullptr);
    Attachment* kept = Furniture("kept");
    shared.OldFurnitureData()->Add(kept, 5, &clipA);

    bool worldLoaded = false;
    TransitionCutsceneHooks::StoryWorldLoaded = [&] { return worldLoaded; };
    // The hook answers false at first, so the stop must leave both the object and its record.
    for (auto& f : director->stopped) f(director);
    EXPECT_FALSE(Gone(kept));  // no world: the records stay
    EXPECT_EQ(shared.OldFurnitureData()->Count(), 1);

    worldLoaded = true;
    auto* effect = engine::GameObject::Create("spark");
    made.push_back(effect);
    shared.EffectData()->AddPlayableEffect(effect, "spark");
    for (auto& f : director->stopped) f(director);
    EXPECT_TRUE(Gone(kept));
    EXPECT_EQ(shared.OldFurnitureData()->Count(), 0);

    shared.Dispose();
    // Effects have their own container, which the shared Dispose empties as well.
    EXPECT_TRUE(effect->destroyRequested());
    EXPECT_EQ(shared.OldFurnitureData(), nullptr);
    // The subscriber is still in the director's list although its record has been freed; the weak
    // flag makes the call do nothing.
    for (auto& f : director->stopped) f(director);  // no longer reaches the disposed record
}

}  // namespace custom_global_data_test
}  // namespace
}  // namespace storyworld
