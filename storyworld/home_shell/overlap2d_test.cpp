/*
 * Drives the overlap and trigger components through engine frames and physics steps and compares
 * the complete list of callbacks with the expected one. Objects are moved between steps, so a
 * missing, repeated or swapped report changes the list and fails the test.
 */
#include "storyworld/home_shell/overlap2d.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"

namespace storyworld {
namespace {

class Overlap2DTest : public engine::testing::EngineTest {};

TEST_F(Overlap2DTest, ReportsEachChangeOfTheColliderUnderTheObjectAndAgainAfterClear) {
    auto* box = engine::GameObject::Create("box")->AddComponent<engine::BoxCollider2D>();
    auto* probe = engine::GameObject::Create("probe");
    probe->transform()->SetLocalPosition({5, 5, 0});
    Overlap2D* overlap = Overlap2D::Get(probe);
    EXPECT_EQ(Overlap2D::Get(probe), overlap);
    std::vector<std::pair<engine::Collider2D*, engine::Collider2D*>> seen;
    overlap->onChange = [&](engine::Collider2D* a, engine::Collider2D* b) { seen.emplace_back(a, b); };
    engine::FrameDriver::RunFrame(0.1f);
    // The probe starts away from the box: no collider before and none now is no change, so the
    // first frame stays silent.
    EXPECT_TRUE(seen.empty());
    probe->transform()->SetLocalPosition({0, 0, 0});
    // Two frames over the same box must give one report, since the second frame finds the collider
    // unchanged.
    engine::FrameDriver::RunFrames(2, 0.1f);
    probe->transform()->SetLocalPosition({5, 5, 0});
    engine::FrameDriver::RunFrame(0.1f);
    probe->transform()->SetLocalPosition({0, 0, 0});
    engine::FrameDriver::RunFrame(0.1f);
    // Clear reports nothing itself. It sets the last collider to null, so the next frame gives
    // (null, box) again although the probe has not moved.
    overlap->Clear();
    engine::FrameDriver::RunFrame(0.1f);
    using P = std::pair<engine::Collider2D*, engine::Collider2D*>;
    EXPECT_EQ(seen, (std::vector<P>{{nullptr, box}, {box, nullptr}, {nullptr, box}, {nullptr, box}}));
}

TEST_F(Overlap2DTest, Trigger2DMakesItsCircleATriggerAndReportsEnterAndExit) {
    auto* go = engine::GameObject::Create("trigger");
    Trigger2D* trigger = Trigger2D::Get(go);
    auto* circle = go->GetComponent<engine::CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->isTrigger);
    auto* other = engine::GameObject::Create("other");
    other->transform()->SetLocalPosition({5, 0, 0});
    auto* box = other->AddComponent<engine::BoxCollider2D>();
    std::vector<std::string> journal;
    engine::Physics2D::Simulate();  // callbacks unset: nothing to call
    // The journal names the collider by identity, so a callback carrying some other collider shows
    // up as "?".
    trigger->onEnter = [&](engine::Collider2D* c) { journal.push_back(c == box ? "enter box" : "enter ?"); };
    trigger->onExit = [&](engine::Collider2D* c) { journal.push_back(c == box ? "exit box" : "exit ?"); };
    other->transform()->SetLocalPosition({0.5f, 0, 0});
    engine::Physics2D::Simulate();
    other->transform()->SetLocalPosition({5, 0, 0});
    engine::Physics2D::Simulate();
    EXPECT_EQ(journal, (std::vector<std::string>{"enter box", "exit box"}));
}

}  // namespace
}  // namespace storyworld
