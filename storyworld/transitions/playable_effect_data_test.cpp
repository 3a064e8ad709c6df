// The effect registry over real engine objects and a real director: records
// by name, destroys by name, frees slots for reuse, and clears on the
// director's stop only while a story world is loaded.

#include "storyworld/transitions/playable_effect_data.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/timeline.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {
namespace {
namespace playable_effect_test {

// Installs hooks that read the fixture's own director and worldLoaded, so a test can change the
// world state after its registry has been built.
class PlayableEffectDataTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        director = engine::GameObject::Create("Director")->AddComponent<engine::PlayableDirector>();
        // The registry asks for the director only in its constructor, so this has to be in place
        // before a test creates one.
        TransitionCutsceneHooks::TimelineDirector = [this] { return director; };
        TransitionCutsceneHooks::StoryWorldLoaded = [this] { return worldLoaded; };
    }
    void TearDown() override {
        // The hooks are static and capture this fixture; left set, they would point at a destroyed
        // object in the next test.
        TransitionCutsceneHooks::TimelineDirector = nullptr;
        TransitionCutsceneHooks::StoryWorldLoaded = nullptr;
        EngineTest::TearDown();
    }
    static engine::GameObject* Effect(const char* name) { return engine::GameObject::Create(name); }
    // Destroy leaves a readable mark on the object, so the tests can still query the pointer after
    // the registry has let it go.
    static bool Going(engine::GameObject* go) { return go->destroyRequested(); }
    // Play comes first so that Stop acts on a playing director and its stopped callbacks run.
    void StopDirector() {
        director->Play();
        director->Stop();
    }

    engine::PlayableDirector* director = nullptr;
    bool worldLoaded = true;
};

TEST_F(PlayableEffectDataTest, DestroysEveryInstanceOfANameAndReusesTheSlots) {
    PlayableEffectData effects;
    auto* smokeA = Effect("smokeA");
    auto* smokeB = Effect("smokeB");
    auto* spark = Effect("spark");
    effects.AddPlayableEffect(smokeA, "Smoke");
    effects.AddPlayableEffect(spark, "Spark");
    effects.AddPlayableEffect(smokeB, "Smoke");
    EXPECT_EQ(effects.GetPlayableEffectNum(), 3);
    // Two instances share the name; smokeA was added first, so the scan meets it before smokeB.
    EXPECT_EQ(effects.GetPlayableEffectPrefabInst("Smoke"), smokeA);
    EXPECT_EQ(effects.GetPlayableEffectPrefabInst("Spark"), spark);
    // An empty name is turned away at once, while "Fog" goes through the whole scan without a
    // match; neither may disturb the three recorded effects.
    for (const char* missing : {"", "Fog"}) {
        effects.DestroyPlayableEffect(missing);
        EXPECT_EQ(effects.GetPlayableEffectPrefabInst(missing), nullptr) << missing;
    }
    EXPECT_FALSE(Going(smokeA) || Going(smokeB) || Going(spark));

    effects.DestroyPlayableEffect("Smoke");
    EXPECT_TRUE(Going(smokeA));
    EXPECT_TRUE(Going(smokeB));
    EXPECT_FALSE(Going(spark));
    // Both instances are only marked for destruction here, yet lookup no longer offers them.
    EXPECT_EQ(effects.GetPlayableEffectPrefabInst("Smoke"), nullptr);
    // The freed slots take the next additions before the registry grows.
    effects.AddPlayableEffect(Effect("dust"), "Dust");
    // Of three slots, Spark holds one and the two Smoke slots are free, so two additions leave the
    // count at 3 and the third raises it to 4.
    effects.AddPlayableEffect(Effect("dust2"), "Dust");
    EXPECT_EQ(effects.GetPlayableEffectNum(), 3);
    effects.AddPlayableEffect(Effect("dust3"), "Dust");
    EXPECT_EQ(effects.GetPlayableEffectNum(), 4);
}

TEST_F(PlayableEffectDataTest, DirectorStopClearsOnlyWithAWorldLoaded) {
    PlayableEffectData effects;
    auto* kept = Effect("kept");
    effects.AddPlayableEffect(kept, "Glow");
    worldLoaded = false;
    StopDirector();
    // The stop reached the registry, but with no world loaded it left the effect alone.
    EXPECT_EQ(effects.GetPlayableEffectPrefabInst("Glow"), kept);

    worldLoaded = true;
    StopDirector();
    EXPECT_TRUE(Going(kept));
    // Clearing everything drops the count to 0, whereas destroying by name keeps the freed slots
    // counted.
    EXPECT_EQ(effects.GetPlayableEffectNum(), 0);
    // A new registry starts with the next addition.
    auto* next = Effect("next");
    effects.AddPlayableEffect(next, "Glow");
    EXPECT_EQ(effects.GetPlayableEffectNum(), 1);
    EXPECT_EQ(effects.GetPlayableEffectPrefabInst("Glow"), next);
}

TEST_F(PlayableEffectDataTest, DisposeDestroysIgnoresLaterAdditionsAndUnsubscribes) {
    auto* late = Effect("late");
    {
        // The inner scope ends the registry's life before the director stops, while the director's
        // list still holds its callback.
        PlayableEffectData effects;
        auto* glow = Effect("glow");
        effects.AddPlayableEffect(glow, "Glow");
        effects.Dispose();
        EXPECT_TRUE(Going(glow));
        // After Dispose there is no array left, so the addition is dropped and `late` stays
        // untouched for the checks below.
        effects.AddPlayableEffect(late, "Late");
        EXPECT_EQ(effects.GetPlayableEffectNum(), 0);
        EXPECT_EQ(effects.GetPlayableEffectPrefabInst("Late"), nullptr);
    }
    StopDirector();  // the gone registry is not called
    EXPECT_FALSE(Going(late));
    // Without a cut-scene manager the registry works and has nothing to hear.
    TransitionCutsceneHooks::TimelineDirector = nullptr;
    // With no director hook the constructor returns before subscribing, but the array already
    // exists and takes additions.
    PlayableEffectData alone;
    alone.AddPlayableEffect(late, "Late");
    EXPECT_EQ(alone.GetPlayableEffectPrefabInst("Late"), late);
}

}  // namespace playable_effect_test
}  // namespace
}  // namespace storyworld
