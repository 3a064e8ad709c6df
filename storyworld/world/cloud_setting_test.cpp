/*
 * Drives world requests against a small scene and moves the tween clock by hand, so fade values
 * can be read at chosen times. The fade is linear and lasts the default 1 second, so the elapsed
 * seconds equal the share of the way covered.
 */
#include "storyworld/world/cloud_setting.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"

namespace storyworld {
namespace {

class CloudTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::GameObject::Create("CloudRoot");
        for (const char* name : {"SubWorld2", "SubWorld3", "NewHome"}) {
            auto* go = engine::GameObject::Create(name);
            go->transform()->SetParent(root->transform());
            go->AddComponent<SubWorld>();
            // Starting inactive makes a later activation visible to the tests.
            go->SetActive(false);
        }
        // The second 2 exercises the repeated id; index 0 stays the one found for it.
        clouds.cloudSubWorlds = {{2}, {3}, {100}, {2}};
        clouds.Init(root);
    }
    void TearDown() override {
        clouds.Dispose();
        engine::Tweening::KillAll();
        EngineTest::TearDown();
    }
    bool Active(const char* name) const { return root->transform()->Find(name)->gameObject()->activeSelf(); }

    engine::GameObject* root = nullptr;
    CloudSetting clouds;
};

TEST_F(CloudTest, AFullStrengthCloudCompletesInTheCallAndAHalfOneJumpsToZeroAndRises) {
    EXPECT_TRUE(log_.Contains("cloud entry of world 2 is listed again"));
    int done = 0;
    clouds.cloudSubWorlds[0].fadeStrength = 1;
    // Strength 1 is already the goal, so this takes the branch without a tween although immediate
    // is false.
    clouds.SubWorldNotReady(2, "test", [&] { ++done; }, false);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(clouds.IsFadeRunning());
    EXPECT_EQ(CloudSetting::CurrentCloudFadeStrength(), 1);
    EXPECT_TRUE(Active("SubWorld2"));
    EXPECT_FALSE(clouds.SubWorldIsReady(2));
    EXPECT_TRUE(log_.Contains("[VW] worldId:2, state:Not Ready,reason:test"));

    clouds.cloudSubWorlds[1].fadeStrength = 0.5f;
    clouds.SubWorldNotReady(3, "half", [&] { ++done; }, false);
    EXPECT_EQ(clouds.Entry(3)->fadeStrength, 0);
    // The call above restarted from 0, so half a second gives 0.5.
    engine::Tweening::Update(0.5f);
    EXPECT_FLOAT_EQ(clouds.Entry(3)->fadeStrength, 0.5f);
    EXPECT_FLOAT_EQ(CloudSetting::CurrentCloudFadeStrength(), 0.5f);
    // The total of 1.1 seconds passes the end, where the completion sets exactly 1.
    engine::Tweening::Update(0.6f);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(clouds.Entry(3)->fadeStrength, 1);

    // One fade per reset; an unknown world is ignored without its callback.
    clouds.SubWorldReady(3, [&] { ++done; }, false);
    clouds.SubWorldNotReady(9, "none", [&] { ++done; }, true);
    EXPECT_EQ(done, 2);
    clouds.ResetFadingState();
    // With the mark cleared, the same request now runs from 1 to 0 and hides the object at the
    // end.
    clouds.SubWorldReady(3, [&] { ++done; }, false);
    engine::Tweening::Update(1.1f);
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(Active("SubWorld3"));
    EXPECT_TRUE(clouds.SubWorldIsReady(3));
}

TEST_F(CloudTest, ANewFadeStopsTheRunningOneWhereItStoodWithoutItsCallback) {
    int world2 = 0, world3 = 0;
    clouds.SubWorldNotReady(2, "a", [&] { ++world2; }, false);
    engine::Tweening::Update(0.3f);
    clouds.SubWorldNotReady(3, "b", [&] { ++world3; }, false);
    // World 2 was stopped at 0.3 and is no longer driven, so these two seconds finish only the
    // fade of world 3.
    engine::Tweening::Update(2);
    EXPECT_EQ(world2, 0);
    EXPECT_EQ(world3, 1);
    EXPECT_NEAR(clouds.Entry(2)->fadeStrength, 0.3f, 1e-5);
    EXPECT_EQ(clouds.Entry(3)->fadeStrength, 1);
}

}  // namespace
}  // namespace storyworld
