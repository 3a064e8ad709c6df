// Piece views on engine objects: moves as tweens on engine frames, pointer
// taps and drags reaching the board, pooled views forgetting their items,
// a held piece sent back on pause, and reward flights on pooled views.

#include "merge/merge_item_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/frame_driver.h"
#include "engine/random.h"
#include "merge/merge_utility.h"
#include "engine/touch_script.h"
#include "merge/merge_board_camera.h"
#include "merge/merge_tips.h"
#include "merge/testing/merge_sprite_package.h"
#include "merge/testing/merge_test_board.h"

namespace merge {
namespace {

class MergeItemViewTest : public testing::MergeBoardTest {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        MergeBoardTest::SetUp();
        pieces = engine::GameObject::Create("pieceLayer");
        over = engine::GameObject::Create("overLayer");
        engineViews = std::make_unique<EngineMergeViews>(pieces, over);
        manager.services.views = engineViews.get();
        camera = MergeBoardCamera::Create();
    }
    void TearDown() override {
        MergeBoardTest::TearDown();
        engine::FrameDriver::Reset();
    }
    // One engine frame with the scripted touches: the board, then the
    // pointer events and the tweens.
    void Step(float dt = 0.05f) {
        realtime += dt;
        main->Update(dt);
        engine::FrameDriver::SetTouches(touches.Frame(dt));
        engine::FrameDriver::RunFrame(dt);
    }
    engine::Vector2 Screen(int r, int c) { return MergeBoardCamera::ScreenPoint(*camera, manager.GetGridCenterXY(r, c)); }
    MergeItemView* PieceView(int r, int c) { return static_cast<MergeItemView*>(At(r, c)->transform); }
    void Tap(MergeItemView* v) {
        engine::PointerEventData p;
        v->OnPointerDown(p);
        v->OnPointerUp(p);
    }

    // The test items' picture, as the views load it.
    testing::MergeSpritePackage sprites{{{std::string(MergeItemView::kAtlasFolder) + "Merge/Item", "sprite"}}};
    engine::GameObject* pieces = nullptr;
    engine::GameObject* over = nullptr;
    std::unique_ptr<EngineMergeViews> engineViews;
    engine::Camera* camera = nullptr;
    engine::TouchScript touches;
};

TEST_F(MergeItemViewTest, TouchesOnTheScreenBecomeTapsAndDropsOnTheBoard) {
    // Case i presses the first piece of row i.
    struct Case {
        const char* name;
        float hold;           // seconds the finger stays down unmoved
        int toCol;            // where along the row it is dragged; -1: not dragged
        bool selected;        // the pressed piece is selected on release (a drag start selects)
        int32_t kindAtTarget; // what the target cell holds once settled
    } cases[] = {
        {"quick tap", 0.0f, -1, true, 0},
        {"held past 0.2 s", 0.25f, -1, false, 0},
        {"drag onto its twin", 0.0f, 1, true, 102},
        {"drag onto an empty cell", 0.0f, 4, true, 101},
    };
    Start(std::vector<std::vector<int32_t>>(4, {1010, 1010, 1020}));
    int row = 0;
    for (const Case& c : cases) {
        touches.Down(0, Screen(row, 0));
        Step();
        for (float t = 0; t < c.hold; t += 0.05f) Step();
        if (c.toCol >= 0) {
            touches.MoveTo(0, Screen(row, c.toCol));
            Step();
        }
        touches.Up(0);
        Step();
        EXPECT_EQ(At(row, 0) && At(row, 0)->HasCom<SelectCMDCom>(), c.selected) << c.name;
        for (int i = 0; i < 10; ++i) Step();
        if (c.kindAtTarget) {
            EXPECT_EQ(Kind(row, c.toCol), c.kindAtTarget) << c.name;
            EXPECT_EQ(At(row, 0), nullptr) << c.name;
        } else {
            EXPECT_EQ(Kind(row, 0), 101) << c.name;
        }
        ++row;
    }
}

// Effects come from one pool by template: one given back by a piece is the
// one the next piece shows.
TEST_F(MergeItemViewTest, EffectsAreSharedFromOnePoolByTemplate) {
    Start({{1010, 1020}});
    MergeItemView* a = PieceView(0, 0);
    MergeItemView* b = PieceView(0, 1);
    a->Play("ShowReleaseEffect", *At(0, 0), 0);
    engine::GameObject* shown = a->Effect("Effect_Merge_Release");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(shown->transform()->parent(), a->transform());
    for (int i = 0; i < 12; ++i) Step();  // given back after 0.5 s
    EXPECT_EQ(a->Effect("Effect_Merge_Release"), nullptr);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_EQ(engineViews->PooledEffects("Effect_Merge_Release"), 1u);
    b->Play("ShowReleaseEffect", *At(0, 1), 0);
    EXPECT_EQ(b->Effect("Effect_Merge_Release"), shown);
    EXPECT_EQ(shown->transform()->parent(), b->transform());
    EXPECT_EQ(engineViews->PooledEffects("Effect_Merge_Release"), 0u);
}

// A picture is the package's sprite at its path: another kind of asset
// there, or none, leaves the image empty.
TEST(MergeSprites, APictureIsTheSpriteAtItsPath) {
    engine::ScopedLogCapture log;
    testing::MergeSpritePackage package({{"Assets/a", "sprite"}, {"Assets/b", "text"}});
    ASSERT_TRUE(package.ok());
    struct Case {
        const char* path;
        bool sprite;
    } cases[] = {{"Assets/a", true}, {"Assets/b", false}, {"Assets/missing", false}};
    std::vector<engine::AssetRequestPtr> requests;
    for (const Case& c : cases) {
        std::shared_ptr<const engine::Sprite> got = MergeSprites::LoadSync(c.path, requests);
        EXPECT_EQ(got != nullptr, c.sprite) << c.path;
        if (got) {
            EXPECT_EQ(got->name(), c.path);
        }
    }
    // Only loads that found an asset are held; giving them back closes the bundle.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_FALSE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    MergeSprites::Release(requests);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

// A piece holds its picture's load while it shows, and gives it back when it
// is removed; the reward box's icon is loaded the same way.
TEST_F(MergeItemViewTest, PiecesHoldTheirPicturesUntilRemoved) {
    ASSERT_TRUE(sprites.ok());
    Start({{1010}});
    MergeItemView* v = PieceView(0, 0);
    ASSERT_NE(v->iconImage->sprite, nullptr);
    EXPECT_EQ(v->iconImage->sprite->name(), std::string(MergeItemView::kAtlasFolder) + "Merge/Item");
    ASSERT_EQ(v->requests.size(), 1u);
    const engine::AssetRequestPtr held = v->requests.front();
    EXPECT_GT(held->refCount(), 0);
    manager.RemoveMergeItem(At(0, 0), 0.0f);
    EXPECT_TRUE(v->requests.empty());
    EXPECT_EQ(held->refCount(), 0);
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty()) << "no picture is held any more";
}

TEST_F(MergeItemViewTest, PointerTapsAndDragsReachTheBoard) {
    Start({{1010, 1010, 1020}});
    MergeItemView* v = PieceView(0, 2);
    EXPECT_EQ(v->iconImage->sprite->name(), std::string(MergeItemView::kAtlasFolder) + "Merge/Item");
    Tap(v);
    EXPECT_TRUE(At(0, 2)->HasCom<SelectCMDCom>());
    // Drag the first 101 onto the second: the move is a tween on engine frames.
    MergeItemView* a = PieceView(0, 0);
    engine::PointerEventData p;
    a->OnBeginDrag(p);
    At(0, 0)->OnDrag(manager.GetGridCenterXY(0, 1));
    EXPECT_EQ(a->transform()->parent(), over->transform());
    main->Update(0.05f);  // no engine frame: without a finger down it would cancel the drag
    a->OnEndDrag(p);
    EXPECT_EQ(a->transform()->parent(), pieces->transform());
    Step();
    EXPECT_EQ(Kind(0, 1), 102);
    EXPECT_EQ(engineViews->Pooled("piece"), 1u) << "one of the two merged views is reused by the result";
}

TEST_F(MergeItemViewTest, MovesRunOnEngineFramesAndPauseSendsAHeldPieceBack) {
    Start({{1010, 0, 1030}});
    MergeItem* item = At(0, 0);
    MergeItemView* v = PieceView(0, 0);
    engine::PointerEventData p;
    v->OnBeginDrag(p);
    item->OnDrag(manager.GetGridCenterXY(3, 3));
    main->Update(0.05f);
    main->OnApplicationPause(true);
    EXPECT_FALSE(item->HasCom<HoldOnCMDCom>());
    EXPECT_TRUE(item->HasCom<MoveCMDCom>());
    Step(0.1f);
    EXPECT_TRUE(item->HasCom<MoveCMDCom>());
    Step(0.15f);
    EXPECT_FALSE(item->HasCom<MoveCMDCom>());
    EXPECT_NEAR(v->GetPosition().x, manager.GetGridCenterXY(0, 0).x, 1e-4);
}

// A move flies over the board and lands under the piece layer; one cut short
// lands at once, at its target.
TEST_F(MergeItemViewTest, AMoveKilledHalfwayLandsAtItsTarget) {
    Start({{1010}});
    MergeItemView* v = PieceView(0, 0);
    const engine::Vector3 target = manager.GetGridCenterXY(3, 3);
    At(0, 0)->ShowMoveAni(target, 1.0f, true);
    EXPECT_EQ(v->transform()->parent(), over->transform()) << "over the board while it moves";
    Step(0.5f);
    EXPECT_TRUE(v->moving());
    EXPECT_NE(v->GetPosition().x, target.x);
    At(0, 0)->HideMoveAni();
    EXPECT_FALSE(v->moving());
    EXPECT_EQ(v->transform()->parent(), pieces->transform());
    EXPECT_NEAR(v->GetPosition().x, target.x, 1e-4);
    EXPECT_NEAR(v->GetPosition().y, target.y, 1e-4);
    EXPECT_FALSE(At(0, 0)->HasCom<MoveCMDCom>());
}

TEST_F(MergeItemViewTest, PooledViewsForgetTheirItemAndDelayedRemovalWaits) {
    Start({{3010, 1030}});
    MergeItemView* tool = PieceView(0, 0);
    Tap(tool);
    Step();
    Tap(tool);
    Step();
    EXPECT_EQ(At(0, 0), nullptr) << "the tool is used up";
    EXPECT_EQ(tool->boundItem(), nullptr);
    EXPECT_TRUE(tool->gameObject()->activeSelf()) << "shown for its delayed removal";
    Tap(tool);  // a tap on the leaving view reaches nothing
    for (int i = 0; i < 25; ++i) Step();
    EXPECT_FALSE(tool->gameObject()->activeSelf());
    EXPECT_EQ(engineViews->Pooled("piece"), 1u);
}

TEST_F(MergeItemViewTest, BoxShowsItsCountAndTopIcon) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {MergeConst::layoutBoxValue};
    Start(layout);
    auto* box = static_cast<MergeBoxView*>(At(6, 0)->transform);
    EXPECT_TRUE(box->cover->activeSelf());
    EXPECT_FALSE(box->numGreenPoint->activeSelf());
    StackCom* stack = At(6, 0)->GetCom<StackCom>();
    stack->items.assign(11, 101);
    stack->items.push_back(103);
    At(6, 0)->RefreshView();
    EXPECT_EQ(box->numGreenText->text, "12");
    EXPECT_TRUE(box->numGreenPoint->activeSelf());
    EXPECT_FALSE(box->cover->activeSelf());
    const std::string icon = box->icon->sprite->name();
    stack->items.clear();
    At(6, 0)->RefreshView();
    EXPECT_TRUE(box->cover->activeSelf());
    EXPECT_FALSE(box->numGreenPoint->activeSelf());
    EXPECT_EQ(box->icon->sprite->name(), icon) << "an empty box keeps its last icon";
}

TEST_F(MergeItemViewTest, ADragLeftWithoutAFingerGoesBack) {
    Start({{1010, 0, 1030}});
    MergeItemView* v = PieceView(0, 0);
    engine::PointerEventData p;
    v->OnBeginDrag(p);
    At(0, 0)->OnDrag(manager.GetGridCenterXY(0, 1));
    Step();  // no finger on the screen: cancelled
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(Kind(0, 0), 101);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_NEAR(v->GetPosition().x, manager.GetGridCenterXY(0, 0).x, 1e-4);
}

TEST_F(MergeItemViewTest, RewardFlightsArePooledPieceViewsOnTweens) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {MergeConst::layoutBoxValue};
    Start(layout);
    std::vector<int32_t>& landed = At(6, 0)->GetCom<StackCom>()->items;
    auto guided = [this] { return std::count(calls.begin(), calls.end(), "GuideMergeItemFromShop"); };
    main->shopIconPos = {0, -3, 0};
    main->AddStackItem(101);
    main->AddStackItem(102);
    main->OnShopClose();
    ASSERT_EQ(main->flights().size(), 2u);
    auto* flying = static_cast<MergeItemView*>(main->flights()[0]->view);
    EXPECT_TRUE(flying->flying());
    EXPECT_FALSE(flying->touchArea->enabled()) << "a flying icon is not a board piece";
    Step(0.1f);
    EXPECT_NE(flying->GetPosition().y, -3.0f) << "moved by its tween";
    EXPECT_TRUE(landed.empty());
    // A second close lands the running flights at once, without their guide calls.
    main->AddStackItem(103);
    main->OnShopClose();
    EXPECT_EQ(landed, (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(guided(), 0);
    EXPECT_EQ(engineViews->Pooled("piece"), 1u) << "one landed view flies again";
    for (int i = 0; i < 15; ++i) Step();
    EXPECT_EQ(landed, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(guided(), 1);
    EXPECT_TRUE(main->flights().empty());
    EXPECT_EQ(engineViews->Pooled("piece"), 2u);
}

// The box's view going while rewards fly to it lands them at once: the stack holds them.
TEST_F(MergeItemViewTest, RemovingTheBoxViewLandsItsFlyingRewards) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {MergeConst::layoutBoxValue};
    Start(layout);
    main->AddStackItem(101);
    main->AddStackItem(102);
    main->OnShopClose();
    Step(0.1f);
    MergeItem* box = At(6, 0);
    ASSERT_TRUE(box->GetCom<StackCom>()->items.empty());
    box->DestroyView(0);
    EXPECT_EQ(box->GetCom<StackCom>()->items, (std::vector<int32_t>{101, 102}));
    EXPECT_TRUE(box->GetCom<StackCom>()->cache.empty());
    EXPECT_EQ(engineViews->Pooled("piece"), 2u) << "the flying icons went back";
}

// A reward flight runs through its curve's points linearly: half its time
// brings it to the middle point (an eased flight would be past it).
TEST_F(MergeItemViewTest, RewardFlightsRunTheirCurveLinearly) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[6] = {MergeConst::layoutBoxValue};
    Start(layout);
    main->shopIconPos = {0, -3, 0};
    engine::Random::InitState(7);
    const std::vector<engine::Vector3> path =
        MergeUtility::getBazierPath(main->shopIconPos, manager.GetGridCenterXY(6, 0), false, EngineRandom());
    engine::Random::InitState(7);
    main->AddStackItem(101);
    main->OnShopClose();
    ASSERT_EQ(main->flights().size(), 1u);
    auto* flying = static_cast<MergeItemView*>(main->flights()[0]->view);
    ASSERT_FLOAT_EQ(main->flights()[0]->duration, 0.5f);
    Step(0.25f);
    const engine::Vector3 middle = path[(path.size() - 1) / 2];
    EXPECT_NEAR(flying->GetPosition().x, middle.x, 1e-4);
    EXPECT_NEAR(flying->GetPosition().y, middle.y, 1e-4);
}

TEST_F(MergeItemViewTest, GeneratorBadgesFollowTheProduceState) {
    Start({{2010, 2020}});
    MergeItemView* v = PieceView(0, 0);
    EXPECT_EQ(v->coner, MergeItemView::Coner::Lightning) << "productions left: ready";
    EXPECT_EQ(v->clip, "PieceLoopClip");
    EXPECT_NE(v->Effect("Effect_Merge_Pieceloop"), nullptr);
    // Cooling down a quarter of the way: the lock badge with its clock.
    Step();  // the board clock runs
    ProduceCom* p = At(0, 0)->GetCom<ProduceCom>();
    p->residueNum = 0;
    p->cdStartTimestamp = manager.GetTime() - 150;
    p->cdEndTimestamp = manager.GetTime() + 450;
    At(0, 0)->RefreshView();
    EXPECT_EQ(v->coner, MergeItemView::Coner::Lock);
    EXPECT_EQ(v->Effect("Effect_Merge_Pieceloop"), nullptr);
    EXPECT_FLOAT_EQ(v->conerClock->bgFill, 0.75f);
    EXPECT_NEAR(v->conerClock->clock1->localEulerAngles().z, 90.0f, 0.01f);
    // A generator waiting for two kinds, one delivered: the bar runs to half,
    // and to the ready badge once the last one arrives.
    MergeItemView* g = PieceView(0, 1);
    ProduceCom* q = At(0, 1)->GetCom<ProduceCom>();
    q->residueNum = 0;
    q->cdStartTimestamp = q->cdEndTimestamp = 0;
    q->hasRequires = {102};
    At(0, 1)->RefreshView();
    Step();
    EXPECT_EQ(g->coner, MergeItemView::Coner::Charging);
    EXPECT_FLOAT_EQ(g->conerRequire->GetNowProgress(), 0.5f);
    q->hasRequires.push_back(103);
    q->residueNum = 3;
    At(0, 1)->ShowRequireProgress();
    Step();
    EXPECT_EQ(g->coner, MergeItemView::Coner::Charging) << "still running up";
    Step(0.1f);
    EXPECT_FLOAT_EQ(g->conerRequire->GetNowProgress(), 1.0f);
    EXPECT_EQ(g->coner, MergeItemView::Coner::Lightning);
}

TEST_F(MergeItemViewTest, ClipsAndEffectsEndOnTheirWaits) {
    Start({{2010, 1010, 1030}});
    MergeItemView* gen = PieceView(0, 0);
    MergeItemView* piece = PieceView(0, 1);
    At(0, 0)->Forward("ShowClick");
    At(0, 1)->Forward("ShowClick");
    EXPECT_EQ(gen->clip, "ClickClip");
    for (int i = 0; i < 21; ++i) Step();
    EXPECT_EQ(gen->clip, "PieceLoopClip") << "a ready generator loops again after 1 s";
    EXPECT_EQ(piece->clip, "ClickClip");

    struct Case {
        const char* step;
        int32_t arg;
        const char* effect;
        float seconds;
    } cases[] = {
        {"ShowReleaseEffect", 0, "Effect_Merge_Release", 0.5f},
        {"ShowAcceleratorEffect", 0, "Effect_Merge_Accelerator", 5.0f},
        {"ShowCoverBreakEffect", 3, "BreakEffect_3", 0.5f},
    };
    for (const Case& c : cases) {
        At(0, 1)->Forward(c.step, c.arg);
        ASSERT_NE(piece->Effect(c.effect), nullptr) << c.step;
        float t = 0.0f;
        for (; t + 0.05f < c.seconds - 0.01f; t += 0.05f) Step();
        EXPECT_NE(piece->Effect(c.effect), nullptr) << c.step << " still shown";
        Step(0.1f);
        EXPECT_EQ(piece->Effect(c.effect), nullptr) << c.step << " given back";
    }
    At(0, 1)->Forward("ShowCoverBreakEffect", 3);
    At(0, 1)->Forward("ShowCoverBreakEffect", 1);
    EXPECT_EQ(piece->Effect("BreakEffect_3"), nullptr) << "a second break only ends the first";
    EXPECT_EQ(piece->Effect("BreakEffect_1"), nullptr);
}

TEST_F(MergeItemViewTest, TheHoldGlowFollowsTheTargetUnderTheHeldPiece) {
    Start({{1010, 1010, 0, 1010}});
    MergeItemView* held = PieceView(0, 0);
    engine::PointerEventData p;
    held->OnBeginDrag(p);
    struct Case {
        int overCol;
        int glowOn;  // the column whose piece carries the glow; -1: none
    } cases[] = {{1, 1}, {3, 3}, {2, -1}, {1, 1}};
    for (const Case& c : cases) {
        At(0, 0)->OnDrag(manager.GetGridCenterXY(0, c.overCol));
        main->Update(0.05f);  // no engine frame: without a finger down it would cancel the drag
        engine::GameObject* glow = held->Effect("Effect_Merge_Absorb");
        if (c.glowOn < 0) {
            EXPECT_EQ(glow, nullptr) << c.overCol;
            continue;
        }
        ASSERT_NE(glow, nullptr) << c.overCol;
        EXPECT_EQ(glow->transform()->parent(), PieceView(0, c.glowOn)->transform()) << c.overCol;
    }
    held->OnEndDrag(p);
    main->Update(0.05f);
    EXPECT_EQ(held->Effect("Effect_Merge_Absorb"), nullptr) << "dropped: the glow goes";
}

TEST_F(MergeItemViewTest, TheRequirementBubbleShowsWhatIsStillWanted) {
    Start({{2020}, {2020}});
    struct Case {
        int row;
        std::vector<int32_t> delivered;
        size_t pictures;  // none: no bubble
        float scaleY;
    } cases[] = {{0, {102}, 1, -1.0f}, {1, {}, 2, 1.0f}, {1, {102, 103}, 0, 1.0f}};
    for (const Case& c : cases) {
        At(c.row, 0)->GetCom<ProduceCom>()->hasRequires = c.delivered;
        At(c.row, 0)->ShowTipsEffect();
        engine::GameObject* bubble = PieceView(c.row, 0)->Effect("mergePieceTips");
        if (c.pictures == 0) {
            EXPECT_EQ(bubble, nullptr) << c.row;
            continue;
        }
        ASSERT_NE(bubble, nullptr) << c.row;
        auto* tips = bubble->GetComponent<MergeTips>();
        EXPECT_EQ(tips->requests.size(), c.pictures) << c.row;
        EXPECT_EQ(bubble->transform()->localScale().y, c.scaleY) << "opens downwards in the top row";
        for (int i = 0; i < bubble->transform()->childCount(); ++i) {
            engine::Transform* picture = bubble->transform()->GetChild(i);
            if (!picture->gameObject()->activeSelf()) continue;
            EXPECT_GT(picture->lossyScale().y, 0.0f) << "pictures stay upright";
        }
        for (int i = 0; i < 21; ++i) Step();
        EXPECT_EQ(PieceView(c.row, 0)->Effect("mergePieceTips"), nullptr) << "given back after 1 s";
        EXPECT_TRUE(tips->requests.empty());
    }
}

TEST_F(MergeItemViewTest, TheMergeHintNudgesBothPiecesTowardsEachOther) {
    Start({{1010, 0, 0}, {0, 0, 1010}});
    Step();  // the hint system pairs the two
    MergeItemView* a = PieceView(0, 0);
    MergeItemView* b = PieceView(1, 2);
    ASSERT_TRUE(a->hinting());
    ASSERT_TRUE(b->hinting());
    const engine::Vector3 ca = manager.GetGridCenterXY(0, 0), cb = manager.GetGridCenterXY(1, 2);
    const float len = std::sqrt((cb.x - ca.x) * (cb.x - ca.x) + (cb.y - ca.y) * (cb.y - ca.y));
    auto offset = [&](MergeItemView* v) { return v->ani->localPosition(); };
    // When the moving part first reaches its nudge, in seconds after the
    // hint started: twice 0.4 s apart, then again a round (5.55 s) later
    // (the round's second nudge, 0.4 s after that, is past the window).
    std::vector<float> peaks;
    bool out = false;
    for (float now = 0.0f; now < 8.3f; now += 0.01f) {
        Step(0.01f);
        const engine::Vector3 o = offset(a);
        const bool nudged = std::sqrt(o.x * o.x + o.y * o.y) > 0.09f;
        if (nudged && !out) {
            peaks.push_back(now);
            EXPECT_NEAR(o.x, 0.1f * (cb.x - ca.x) / len, 0.01f) << now;
            EXPECT_NEAR(o.y, 0.1f * (cb.y - ca.y) / len, 0.01f) << now;
            EXPECT_NEAR(offset(b).x, -o.x, 0.01f) << "the partner nudges back, at " << now;
        }
        out = nudged;
    }
    ASSERT_EQ(peaks.size(), 3u);
    EXPECT_GT(peaks[0], 2.5f);
    EXPECT_LT(peaks[0], 2.65f);
    EXPECT_NEAR(peaks[1] - peaks[0], 0.4f, 0.02f);
    EXPECT_NEAR(peaks[2] - peaks[0], 5.55f, 0.02f);
    At(0, 0)->HideMergeHint();
    EXPECT_FALSE(a->hinting());
    EXPECT_EQ(offset(a).x, 0.0f);
}

}  // namespace
}  // namespace merge
