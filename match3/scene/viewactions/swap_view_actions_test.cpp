/*
 * Checks swaps, refusals and hints on views built in a fixture level, advancing with Step and then
 * reading positions, z orders and the static lists. SetUp installs the hint players and records
 * the sounds they ask for. TearDown stops each kind of hint, since the lists are static and would
 * carry entries into the next test. The step counts follow the animations: 8 frames for a swap, 16
 * for a bounce, 120 for a pass of the nudge.
 */
#include "match3/scene/viewactions/swap_view_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/renderer.h"
#include "match3/core/game_action.h"
#include "match3/core/game_status.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/scene/view_controller.h"
#include "match3/view/anim_runner.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace swap_view_actions_test {

class SwapViews : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ViewExecClipTypes::Install();
        LoadTables({{static_cast<int32_t>(ItemType::Color), 1, 5, ""}, {static_cast<int32_t>(ItemType::Cat), 2, 5, ""}},
                   {{236, 236, 9, ""}});
        NewViewManager::InitViewCells();
        // A sixtieth of a second per step makes one step one animation frame, which the counts in
        // the tests rely on.
        GameStatus::deltaTime.store(1.0f / 60.0f);
        GameViewLogic::host.playSound = [this](int32_t id, bool) { sounds.push_back(id); };
        InstallSwapTipViews();
    }
    // The hints stop while their views still exist. The host is replaced before the fixture goes,
    // because its playSound lambda holds this.
    void TearDown() override {
        SwapTipView::StopPlay(0);
        OtherSwapTipView::StopPlay(0);
        ItemSwapTipLightView::StopPlay(0);
        NewViewManager::DestroyAllView();
        GameViewLogic::host = GameViewLogic::Host{};
        ViewTest::TearDown();
    }
    // Builds the struct a swap carries and, except for an empty cell, the view it names. The -1
    // says there is no sub-item.
    SwapItemInfoStruct Piece(int32_t hash, ItemType type, int32_t row, int32_t col) {
        if (type != ItemType::None) ViewController::CreateItemView(hash, type, row, col, 1, 1);
        const Point p = logic->getXY(row, col);
        return SwapItemInfoStruct{type, hash, p.x, p.y, -1, RowCol(row, col)};
    }
    // A glow below the piece's view, with its tip sprite, as the item templates carry it.
    static engine::GameObject* AddGlow(View* piece) {
        engine::GameObject* glowNode = engine::GameObject::Create("glow");
        glowNode->transform()->SetParent(piece->getSceneObject()->transform());
        auto* glow = glowNode->AddComponent<GlowViewCom>();
        glow->swapTipSpriteRender = engine::GameObject::Create("tip")->AddComponent<engine::SpriteRenderer>();
        glow->swapTipSpriteRender->transform()->SetParent(glowNode->transform());
        return glowNode;
    }
    std::vector<int32_t> sounds;
};

TEST_F(SwapViews, SwappedPiecesTradeCellsInEightFramesAndAnEmptyCellDoesNothing) {
    struct Case {
        ItemType second;
        bool firstMoves, secondMoves;
    };
    const Case cases[] = {{ItemType::Color, true, true}, {ItemType::None, true, false}, {ItemType::Cat, true, true}};
    int32_t hash = 10;
    // Each case takes new hash codes, 11 and 12 first, so a lookup cannot hit a view of the case
    // before.
    for (const Case& c : cases) {
        SwapItemInfoStruct a = Piece(++hash, ItemType::Color, 2, 2);
        SwapItemInfoStruct b = Piece(++hash, c.second, 2, 3);
        SwapItemsViewAction::Play(a, b);
        View* va = NewViewManager::FindItemViewByHashCode(a.itemHashCode);
        // Null in the None case: the struct has a hash code, but no view was made for it.
        View* vb = NewViewManager::FindItemViewByHashCode(b.itemHashCode);
        EXPECT_EQ(va->rowCol(), RowCol(2, 3));  // at once, not at the end of the move
        Step(8);
        EXPECT_NEAR(va->x(), c.firstMoves ? b.cellX : a.cellX, 1e-4f);
        if (vb != nullptr) {
            EXPECT_NEAR(vb->x(), c.secondMoves ? a.cellX : b.cellX, 1e-4f);
        }
        EXPECT_NEAR(va->scaleX(), 1.0f, 1e-4f);
        ViewController::RemoveItemView(a.itemHashCode);
        ViewController::RemoveItemView(b.itemHashCode);
    }
}

TEST_F(SwapViews, ARefusedSwapBouncesWithTheFirstOnTopGoingOutAndShowsItsMarker) {
    EXPECT_EQ(SwapFailItemsViewAction::Direction({2, 2}, {2, 3}), 3);
    EXPECT_EQ(SwapFailItemsViewAction::Direction({2, 3}, {2, 2}), 1);
    EXPECT_EQ(SwapFailItemsViewAction::Direction({3, 2}, {2, 2}), 2);
    EXPECT_EQ(SwapFailItemsViewAction::Direction({2, 2}, {3, 2}), 4);
    SwapItemInfoStruct a = Piece(1, ItemType::Color, 2, 2);
    SwapItemInfoStruct b = Piece(2, ItemType::Color, 2, 3);
    View* va = NewViewManager::FindItemViewByHashCode(1);
    View* vb = NewViewManager::FindItemViewByHashCode(2);
    // Read before the play, which raises the view to 1000.
    const int32_t order = va->zOrder();
    SwapFailItemsViewAction::Play(a, b);
    EXPECT_EQ(std::count_if(factory.requests.begin(), factory.requests.end(), [](const auto& k) { return k.first == 236; }),
              1);
    // At frame 4 the first view has been on top since frame 0, while the second waits for frame 8.
    Step(4);
    EXPECT_EQ(va->zOrder(), 1000);
    EXPECT_NE(vb->zOrder(), 1000);
    // Frame 10 lies past the exchange at 8 and before the second view's return at 15.
    Step(6);
    EXPECT_EQ(va->zOrder(), order);
    EXPECT_EQ(vb->zOrder(), 1000);
    // Frame 18 is past the 16 frames of the bounce, so both views are home again.
    Step(8);
    EXPECT_NEAR(va->x(), a.cellX, 1e-4f);
    EXPECT_NEAR(vb->x(), b.cellX, 1e-4f);
    EXPECT_EQ(va->rowCol(), RowCol(2, 2));
}

TEST_F(SwapViews, HintsLoopUntilStoppedAndFinishTheirPass) {
    SwapItemInfoStruct a = Piece(1, ItemType::Color, 2, 2);
    Piece(2, ItemType::Color, 2, 3);
    View* va = NewViewManager::FindItemViewByHashCode(1);
    AddGlow(va);
    // A click hint only logs; the partner's wobble and the glow still play.
    SwapTipView::Play(1, SwapTipDirection::Click);
    EXPECT_TRUE(SwapTipView::_viewActions.empty());
    SwapTipView::Play(1, SwapTipDirection::Right);
    OtherSwapTipView::Play(2);
    ItemSwapTipLightView::Play(1);
    EXPECT_EQ(SwapTipView::_viewActions.size(), 1u);
    EXPECT_EQ(OtherSwapTipView::_viewActions.size(), 1u);
    ASSERT_EQ(ItemSwapTipLightView::_glows.size(), 1u);
    Step(130);  // one pass of 120 frames has restarted: its sound
    EXPECT_EQ(sounds, std::vector<int32_t>{SwapTipView::PassSoundId});
    // Frame 130 is ten frames into the second pass, which now runs out instead of restarting. The
    // list empties at once, although the action is still playing.
    SwapTipView::StopPlay(0);
    ItemSwapTipLightView::StopPlay(0);
    EXPECT_TRUE(SwapTipView::_viewActions.empty());
    // The glow's light stays with its action until that pass ends.
    EXPECT_EQ(ItemSwapTipLightView::_glows.size(), 1u);
    // The second pass ends near frame 240 and this reaches 250. No restart follows it, so the
    // sound count stays at 1.
    Step(120);
    EXPECT_TRUE(ItemSwapTipLightView::_glows.empty());
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_NEAR(va->x(), a.cellX, 1e-4f);
}

// The runner lets actions go without their end callbacks (an attempt's end,
// the level view's), and their pooled objects and ids come back in later
// plays: a stop of the nudges ends only the loops it started, in this view.
TEST_F(SwapViews, AStopOfTheNudgesLeavesTheLoopsOfLaterPlaysLooping) {
    // In the first round the lifetime still matches, so the loops must be told apart by id. In the
    // second the id may repeat, and the lifetime is what differs.
    for (const bool newLevel : {false, true}) {
        SCOPED_TRACE(newLevel ? "the level view went" : "the runner let the nudge go");
        Piece(1, ItemType::Color, 2, 2);
        Piece(2, ItemType::Color, 2, 3);
        SwapTipView::Play(1, SwapTipDirection::Right);
        ASSERT_EQ(viewLogic->animRunner->actions().size(), 1u);
        const GameAction* nudge = viewLogic->animRunner->actions().front().get();
        const int32_t nudgeId = nudge->guid;
        if (newLevel) {
            // The assignment destroys the old view together with its runner, so Instance has to be
            // pointed at the new one.
            viewLogic = std::make_unique<GameViewLogic>(logic.get(), &factory);
            GameViewLogic::Instance = viewLogic.get();
            NewViewManager::InitViewCells();
            Piece(1, ItemType::Color, 2, 2);
            Piece(2, ItemType::Color, 2, 3);
        } else {
            // The nudge's end handler does not run here, so its entry stays in _viewActions for
            // the stop below to deal with.
            viewLogic->animRunner->ReleaseAllActions();
        }
        OtherSwapTipView::Play(2);
        ASSERT_EQ(viewLogic->animRunner->actions().size(), 1u);
        GameAction* wobble = viewLogic->animRunner->actions().front().get();
        // The fault needs the old nudge's object or id back.
        ASSERT_TRUE(wobble == nudge || wobble->guid == nudgeId);
        SwapTipView::StopPlay(0);
        EXPECT_TRUE(wobble->isLoop);
        // The wobble's own stop clears its loop flag at once, but the action leaves the runner
        // only when its pass is over, hence the steps that follow.
        OtherSwapTipView::StopPlay(0);
        EXPECT_FALSE(wobble->isLoop);
        Step(200);
        EXPECT_TRUE(viewLogic->animRunner->actions().empty());
        NewViewManager::DestroyAllView();
    }
}

// A glow may go with its piece before the hints stop: the stop leaves it alone.
TEST_F(SwapViews, AGlowThatWentBeforeTheStopIsLeftAlone) {
    Piece(1, ItemType::Color, 2, 2);
    View* va = NewViewManager::FindItemViewByHashCode(1);
    engine::GameObject* glowNode = AddGlow(va);
    ItemSwapTipLightView::Play(1);
    ASSERT_EQ(ItemSwapTipLightView::_coms.size(), 1u);
    // Destroys the glow component and the tip sprite below it while _coms still refers to the
    // glow.
    engine::Object::DestroyImmediate(glowNode);
    ItemSwapTipLightView::StopPlay(0);
    EXPECT_TRUE(ItemSwapTipLightView::_coms.empty());
    // The light is released either by the stop itself or at the end of its pass; the steps give
    // the second way time to happen.
    Step(200);
    EXPECT_TRUE(ItemSwapTipLightView::_glows.empty());
}

}  // namespace swap_view_actions_test
}  // namespace
}  // namespace Core
