/*
 * Runs HomeNPCCover against a real cover manager holding one sofa cover, with the host installed
 * as the world's root. Characters get their first evaluation from a driven frame; after that the
 * tests move them, show or clear the sofa through a node report, and count evaluations to tell a
 * skipped pass from a repeated one. The delayed action and the older pinning component are covered
 * too.
 */
#include "storyworld/cover/home_npc_cover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/testing/cover_tables.h"

namespace storyworld {
namespace {

constexpr int64_t kNpcCoverSofa = 201000000001;

// Each test starts with the cover tables loaded but no sofa shown, so every character begins
// uncovered until a node reports the sofa's fid.
class NpcCoverTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SortingLayer::SetLayers({"Default", "Furniture", "TopLayer"});
        furniture = engine::SortingLayer::NameToID("Furniture");
        top = engine::SortingLayer::NameToID("TopLayer");
        // Cover 1 has order 50 on the Furniture layer; the next table ties it to the sofa, so a
        // character inside should end at 49.
        ASSERT_TRUE(scene.LoadCoverBytes(0, testing::CoverListBytes({testing::BoxCover(1, 0, 0, 4, 2, 50, furniture)})));
        ASSERT_TRUE(scene.LoadFidToCoverBytes(0, testing::FidToCoverBytes({{kNpcCoverSofa, {1}}})));
        CoverTapRouter router;
        router.GetClickArea = [](engine::Vector3) { return 0; };
        manager.SetTapRouter(router);
        manager.Init(&scene);
        host.coverManager = &manager;
        CoverWorldHost::SetRoot(&host);
    }
    void TearDown() override {
        // The root goes first: a character destroyed later finds that its host is no longer the
        // root and doesn't touch it.
        CoverWorldHost::SetRoot(nullptr);
        manager.Dispose();
        engine::SortingLayer::ResetLayers();
        EngineTest::TearDown();
    }
    // Position and sorting group are set before the component is added, so its first evaluation
    // already sees both.
    HomeNPCCover* Character(engine::Vector3 at, bool group = true) {
        auto* go = engine::GameObject::Create("npc");
        go->transform()->SetPosition(at);
        if (group) go->AddComponent<engine::SortingGroup>();
        auto* c = go->AddComponent<HomeNPCCover>();
        c->NpcID = 7;
        engine::FrameDriver::RunFrame(0.02f);  // its first frame sorts it once
        return c;
    }
    engine::SortingGroup* Group(HomeNPCCover* c) { return c->gameObject()->GetComponent<engine::SortingGroup>(); }

    testing::CoverScene scene;
    UnsafeNewCoverManager manager;
    CoverWorldHost host;
    int32_t furniture = 0, top = 0;
};

TEST_F(NpcCoverTest, UncoveredStillCharactersAreSkippedCoveredOnesReevaluated) {
    HomeNPCCover* out = Character({10, 10, 0});
    EXPECT_EQ(out->EvaluationCount(), 1);
    EXPECT_EQ(Group(out)->sortingOrder, 32767);
    EXPECT_EQ(Group(out)->sortingLayerID, top);
    // Still and on top, so neither call evaluates.
    out->UpdateSortingOrder(false);
    out->UpdateSortingOrder(false);
    EXPECT_EQ(out->EvaluationCount(), 1);
    out->UpdateSortingOrder(true);  // forced: always
    EXPECT_EQ(out->EvaluationCount(), 2);

    // The sofa arrives around a still character: it is still on top, so it waits
    // for a move or a forced pass.
    manager.OnSettingFnAttchment(0, kNpcCoverSofa, 1);
    out->transform()->SetPosition({0.5f, 0, 0});
    out->UpdateSortingOrder(false);
    // 50 - 1, on the cover's own layer.
    EXPECT_EQ(Group(out)->sortingOrder, 49);
    EXPECT_EQ(Group(out)->sortingLayerID, furniture);
    const int64_t before = out->EvaluationCount();
    out->UpdateSortingOrder(false);  // still, but covered: evaluated again
    out->UpdateSortingOrder(false);
    EXPECT_EQ(out->EvaluationCount(), before + 2);
    // Fid 0 empties node 1. The character hasn't moved, yet the next unforced call notices,
    // because it was covered.
    manager.OnSettingFnAttchment(0, 0, 1);
    out->UpdateSortingOrder(false);
    EXPECT_EQ(Group(out)->sortingOrder, 32767);
    EXPECT_EQ(Group(out)->sortingLayerID, top);
}

TEST_F(NpcCoverTest, WithoutASortingGroupAWorldOrWhenDisabledNothingHappens) {
    HomeNPCCover* bare = Character({0, 0, 0}, false);
    bare->UpdateSortingOrder(true);
    // Even a forced pass stops before the counter when there is no group to write to.
    EXPECT_EQ(bare->EvaluationCount(), 0);
    HomeNPCCover* off = Character({0, 0, 0});
    off->SetEnabled(false);
    off->UpdateSortingOrder(true);
    // The one evaluation is from its first frame, before it was disabled.
    EXPECT_EQ(off->EvaluationCount(), 1);
    // No world host: the authored order is kept and nothing subscribes.
    CoverWorldHost::SetRoot(nullptr);
    auto* go = engine::GameObject::Create("npc");
    auto* g = go->AddComponent<engine::SortingGroup>();
    g->sortingOrder = 12;
    auto* lone = go->AddComponent<HomeNPCCover>();
    engine::FrameDriver::RunFrame(0.02f);
    lone->UpdateSortingOrder(true);
    EXPECT_EQ(g->sortingOrder, 12);
    EXPECT_EQ(lone->EvaluationCount(), 0);
    engine::Object::DestroyImmediate(go);
    // The first two characters subscribed, the one without a group included, since Awake registers
    // whenever there is a host. The lone one found no root and added nothing.
    EXPECT_EQ(host.EndStreamLoadAssetCallBackCount(), 2u);
}

TEST_F(NpcCoverTest, TheEndOfStreamingReevaluatesEveryCharacterOnce) {
    HomeNPCCover* a = Character({0.5f, 0, 0});
    HomeNPCCover* b = Character({20, 0, 0});
    host.OnSettingFnAttchment(0, kNpcCoverSofa, 1);  // the scene's node report reaches the covers
    // The report changes the covers but evaluates no character; that waits for the end of
    // streaming.
    EXPECT_EQ(Group(a)->sortingOrder, 32767);
    host.EndStreamLoadAsset();
    // One evaluation from the first frame and one from the callback.
    EXPECT_EQ(a->EvaluationCount(), 2);
    EXPECT_EQ(b->EvaluationCount(), 2);
    EXPECT_EQ(Group(a)->sortingOrder, 49);
    engine::Object::DestroyImmediate(b->gameObject());
    // Destroying b took its callback out, so the next run reaches a alone.
    EXPECT_EQ(host.EndStreamLoadAssetCallBackCount(), 1u);
    host.EndStreamLoadAsset();
    EXPECT_EQ(a->EvaluationCount(), 3);
}

TEST_F(NpcCoverTest, ASecondDelayShowReplacesThePendingOne) {
    HomeNPCCover* c = Character({0, 0, 0});
    std::vector<std::string> shown;
    c->DelayShow([&] { shown.push_back("first"); }, 0.5f);
    // 10 frames of 0.02 pass 0.2 seconds, leaving 0.3 of the first wait.
    engine::FrameDriver::RunFrames(10, 0.02f);
    c->DelayShow([&] { shown.push_back("second"); }, 0.3f);
    engine::FrameDriver::RunFrames(10, 0.02f);
    // 0.2 of the second wait's 0.3 seconds have gone.
    EXPECT_TRUE(shown.empty());
    engine::FrameDriver::RunFrames(10, 0.02f);
    // At 0.6 seconds in total the first wait of 0.5 would have ended as well, so its absence shows
    // it was replaced and not merely late.
    EXPECT_EQ(shown, std::vector<std::string>{"second"});
    EXPECT_FALSE(c->HasPendingDelayShow());
    engine::FrameDriver::RunFrames(30, 0.02f);
    // The action runs once; later frames find nothing pending.
    EXPECT_EQ(shown.size(), 1u);
    // A pending action dies with its character.
    c->DelayShow([&] { shown.push_back("late"); }, 0.1f);
    engine::Object::DestroyImmediate(c->gameObject());
    engine::FrameDriver::RunFrames(10, 0.02f);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(NpcCoverTest, TheOlderComponentPinsItsOrderAfterMoves) {
    auto* go = engine::GameObject::Create("npc");
    auto* g = go->AddComponent<engine::SortingGroup>();
    auto* logic = go->AddComponent<HomeNPCCoverLogic>();
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(g->sortingOrder, HomeNPCCoverLogic::DefaultNPCSortingOrder);
    // A value the component never writes, so a later 30000 can only come from a new pin.
    g->sortingOrder = 5;
    logic->updateSortingOrder();  // not moved
    EXPECT_EQ(g->sortingOrder, 5);
    go->transform()->SetPosition({1, 0, 0});
    logic->updateSortingOrder();
    EXPECT_EQ(g->sortingOrder, HomeNPCCoverLogic::DefaultNPCSortingOrder);
}

}  // namespace
}  // namespace storyworld
