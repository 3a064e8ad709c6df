/*
 * Checks the events a character's balloon requests put on the bus: their ids, the number of their
 * items, and each item's position and type. The fixture observes the four balloon events and keeps
 * a copy of each one, so a test makes a request and then inspects the latest copy.
 */
#include "storyworld/world/npc_talk_balloon.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/user_data_manager.h"

namespace storyworld {
namespace {

using Core::Event::EventManager;
using Core::Event::GameEvent;

class BalloonTest : public engine::testing::EngineTest {
protected:
    // The observers are registered before a request is made, and delivery is immediate, so events
    // holds the result as soon as the call returns.
    void SetUp() override {
        EngineTest::SetUp();
        for (uint32_t id = 1005; id <= 1008; ++id)
            observers.push_back(EventManager::Instance()->RegisterObserver(id, [this](GameEvent& e) { events.push_back(e); }));
        balloon.root = engine::GameObject::Create("npc")->transform();
        UserDataManager::Instance().ResetForTests();
        // The name that must replace the placeholder in a spoken sentence.
        UserDataManager::Instance().SetUserName(std::string("Ada"));
    }
    void TearDown() override {
        // The callbacks capture this fixture, so they must be gone from the shared bus before it
        // is destroyed.
        for (uint32_t o : observers) EventManager::Instance()->UnRegisterObserver(o);
        UserDataManager::Instance().ResetForTests();
        EngineTest::TearDown();
    }
    // Returns a reference into the newest stored event. The next event may move the vector's
    // storage, so tests that go on firing take a copy of the list.
    const std::vector<std::any>& Last(uint32_t id) {
        EXPECT_FALSE(events.empty());
        EXPECT_EQ(events.back().ID(), id);
        return events.back().Data();
    }
    template <class T>
    static T At(const std::vector<std::any>& d, size_t i) {
        // any_cast needs the exact stored type and at() a valid index; either one throws
        // otherwise, which fails the test.
        return std::any_cast<T>(d.at(i));
    }

    NPCTalkBalloon balloon;
    std::vector<uint32_t> observers;
    std::vector<GameEvent> events;
};

TEST_F(BalloonTest, TalkCarriesTheCallersOffsetAndTheFilledSentence) {
    // Talking and quitting must differ in the event id only.
    for (bool quit : {false, true}) {
        balloon.homeNpcTalk(1001, "Hello <Playername>", 2.5f, true, 3, 4, quit, true);
        const auto& d = Last(quit ? 1006 : 1005);
        ASSERT_EQ(d.size(), 8u);
        EXPECT_EQ(At<std::string>(d, 0), "BalloonText");
        EXPECT_EQ(At<engine::Transform*>(d, 1), balloon.root);
        EXPECT_FLOAT_EQ(At<float>(d, 2), 2.5f);
        EXPECT_EQ(At<engine::Vector2>(d, 3), engine::Vector2(3, 4));
        EXPECT_EQ(At<int32_t>(d, 4), 1001);
        // The exact sentence is left open: the placeholder must be gone and the name present.
        EXPECT_EQ(At<std::string>(d, 5).find("<Playername>"), std::string::npos);
        EXPECT_NE(At<std::string>(d, 5).find("Ada"), std::string::npos);
        EXPECT_TRUE(At<bool>(d, 6));
        EXPECT_TRUE(At<bool>(d, 7));
    }
}

// Replaces the offset for one kind of character, to show that the sprite balloons ask the virtual
// method.
struct WideBalloon : NPCTalkBalloon {
    engine::Vector2 spriteBalloonOffset() const override { return {1, 2}; }
};

TEST_F(BalloonTest, ThoughtsAndExpressionsShareTheKindAndTheSpriteOffset) {
    auto sprite = std::make_shared<const engine::Sprite>("think");
    balloon.homeNpcThink(sprite, 1, false);
    auto d = Last(1005);
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(At<std::string>(d, 0), "BalloonExpression");
    EXPECT_EQ(At<engine::Vector2>(d, 3), engine::Vector2(60, 160));
    // Compares pointers: observers share the caller's sprite and get no copy.
    EXPECT_EQ(At<std::shared_ptr<const engine::Sprite>>(d, 4), sprite);
    EXPECT_FALSE(At<bool>(d, 5));

    balloon.homeNpcExpression("laugh", 2, true, true);
    d = Last(1006);
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(At<std::string>(d, 0), "BalloonExpression");
    EXPECT_EQ(At<std::string>(d, 4), "laugh");
    EXPECT_TRUE(At<bool>(d, 5));

    WideBalloon wide;
    wide.root = balloon.root;
    wide.homeNpcExpression("cry", 1, false, false);
    EXPECT_EQ(At<engine::Vector2>(Last(1005), 3), engine::Vector2(1, 2));
    // Talk takes the offset from its arguments, so the override's (1, 2) must not appear.
    wide.homeNpcTalk(1, "hi", 1, false, 7, 8, false, false);
    EXPECT_EQ(At<engine::Vector2>(Last(1005), 3), engine::Vector2(7, 8));
}

TEST_F(BalloonTest, EllipsisPauseResumeAndQuickDestroyCarryTheirShortLists) {
    balloon.talkEllipsis(1.5f, false);
    auto d = Last(1005);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(At<std::string>(d, 0), "BalloonEllipsis");
    EXPECT_EQ(At<engine::Vector2>(d, 3), engine::Vector2(0, 0));
    balloon.talkEllipsis(1.5f, true);
    d = Last(1006);
    // Hiding drops duration and offset, leaving kind and root.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(At<engine::Transform*>(d, 1), balloon.root);
    balloon.homeNpcPauseBalloon();
    // Pause and resume carry no root, so they are not aimed at one character.
    EXPECT_TRUE(Last(1007).empty());
    balloon.homeNpcResumeBalloon();
    EXPECT_TRUE(Last(1008).empty());
    balloon.quickDestroyNpcBalloon();
    d = Last(1006);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(At<std::string>(d, 0), "");
    // Two ellipsis requests, pause, resume and destroy: five calls, one event each.
    EXPECT_EQ(events.size(), 5u);
}

}  // namespace
}  // namespace storyworld
