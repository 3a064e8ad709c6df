// The logic-to-view consumers as the view plays them: records go through a
// level's bus into the full message table, and the test reads what the view
// objects did.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/component_fields.h"
#include "engine/object_tree.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/tween_shortcuts.h"
#include "engine/ui_graphics.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_share_data.h"
#include "match3/bus/testing/test_message_level.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/scene/game_logic_call.h"
#include "match3/core/game_status.h"
#include "match3/core/issue_registry.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/scene/viewactions/collect_view_actions.h"
#include "match3/scene/viewactions/compose_view_actions.h"
#include "match3/view/level_view_com.h"
#include "match3/view/scene_ui_layers.h"
#include "match3/scene/view_consume_processes.h"
#include "match3/view/game_item_select_view.h"
#include "match3/view/opacity_support_com.h"
#include "match3/view/view_com_kinds.h"
#include "match3/view/view_exec_clip_system.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace view_consumers_test {

using view_testing::Row;

// Paired with ItemType::Color in the one item row that SetUp loads. Item views are therefore
// created as Color throughout, even where a message speaks of an egg.
constexpr int32_t ColorView = 1;

// Runs the real path from producer to views: a test queues records with send, the message centre
// hands them to the consumers, and the view step plays the actions they made. One step is 0.125 s,
// which is the number behind the timings in the tests.
class ViewConsumersTest : public view_testing::ViewTest {
protected:
    // The order matters: the base fixture first, then the config tables the views are built from,
    // then the cells, and the message centre before the process map that is taken from it.
    void SetUp() override {
        ViewTest::SetUp();
        ViewExecClipTypes::Install();
        // Effects 700 and 701 have an empty clip list, so what happens to them comes from the
        // consumers alone.
        LoadTables({{static_cast<int32_t>(ItemType::Color), ColorView, 5, ""}},
                   {{700, 700, 3, ""}, {701, 701, 3, ""}});
        NewViewManager::InitViewCells();
        center.Init(level);
        GameLogicCall::ViewConsumeProcessManagerInit(center.ViewProcesses()->ProcessMap());
    }
    // Views, the select mark and the clip actions are held in statics and would leak into the next
    // test. They are cleared before the base fixture, which was set up first, is taken down.
    void TearDown() override {
        NewViewManager::DestroyAllView();
        GameItemSelectView::Clear();
        ViewClipActionManager::Instance().Clear();
        ViewTest::TearDown();
    }
    // Returns the id a row must carry. Ids start at 0, so the first record of a test has id 0.
    uint32_t share(std::shared_ptr<IShareData> d) { return level.producer->AddShareData(std::move(d)); }
    // One logic frame of records of any types, then one bus tick and one view step.
    template <class... T>
    void send(const T&... records) {
        // The frame is stamped with the fixture's own clock, and the fold below adds the records
        // in argument order. Tests rely on that order, for instance to create a piece and move it
        // in one frame. With no arguments the fold is empty and a bare frame is produced.
        level.logicTime = time;
        level.producer->BeginProduceFrame(0, time);
        (level.producer->AddMessage(records), ...);
        level.producer->EndProduceFrame();
        // Successive frames carry the stamps 0, 16, 32 and so on, whatever the length of the view
        // step.
        time += 16;
        // One view step is thus already spent when send returns: an effect of up to 0.125 s may be
        // over, and tick(3) after a send stands at 0.5 s.
        tick();
    }
    // Messages are consumed before the view advances, so an action made by a consumer gets its
    // first step within the same round.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            center.Update(false, kStep);
            Step();
        }
    }
    View* item(int32_t hash) { return NewViewManager::FindItemViewByHashCode(hash); }
    // Costs a whole logic frame and view step, so earlier views also move on by 0.125 s. The
    // result is null if the view was not made, which is why callers assert on it.
    View* makeItem(int32_t hash, int32_t row, int32_t col) {
        send(CreateItemViewStruct{hash, ItemType::Color, row, col, 1, 1});
        return item(hash);
    }
    // The last effect view of that id on the board, or null.
    static View* effectView(int32_t viewId) {
        // Last means last in the dictionary's own order. The pointer is not owned and must not be
        // followed once the effect has been removed; tests then ask again and expect null.
        View* found = nullptr;
        for (const auto& [hash, v] : NewViewManager::EffectViewDic)
            if (v->engineViewId == static_cast<EngineViewId>(viewId)) found = v.get();
        return found;
    }
    // Counts requests to the factory, not living views, so it also sees an effect that was made
    // and removed within one step. The count grows over the whole test unless the list is cleared.
    int requested(int32_t viewId) const {
        int n = 0;
        for (const auto& r : factory.requests) n += r.first == viewId ? 1 : 0;
        return n;
    }

    testing::TestMessageLevel level;
    // Declared after level, so it is destroyed first, while the level it was initialised with
    // still exists.
    GameMessageViewCenter center;
    int32_t time = 0;
};

// ---- effect creation and the paper-airplane counter ---------------------------------------

TEST_F(ViewConsumersTest, EffectsAreCreatedAfterTheirDelayAndGoWhenTheirClipsHavePlayed) {
    // A delay of 0.005 s is shorter than one 0.125 s step, so the step inside send already makes
    // the effect. A delay of 0.5 s covers four steps, run here after the one in send.
    struct Case {
        float delay;
        int stepsBeforeCreated;
    };
    for (const Case c : {Case{0.005f, 0}, Case{0.5f, 4}}) {
        // The request list outlives a case; without this the second case would start from a count
        // of 1 and its check for 0 would fail.
        factory.requests.clear();
        auto d = std::make_shared<CreateEffectViewShareData>();
        d->userData = std::make_unique<ViewDatabases>();
        d->userData->row = 2;
        d->userData->col = 3;
        send(CreateEffectViewStruct{false, 700, c.delay, share(d)});
        if (c.stepsBeforeCreated > 0) {
            EXPECT_EQ(requested(700), 0) << c.delay;
            tick(c.stepsBeforeCreated);
        }
        // No clips configured: made and removed in one step.
        EXPECT_EQ(requested(700), 1) << c.delay;
        // Together with the count of 1 this shows the effect was made and has gone again, not that
        // it was missed.
        EXPECT_TRUE(NewViewManager::EffectViewDic.empty()) << c.delay;
    }
}

TEST_F(ViewConsumersTest, KeyedEffectsAreFoundByTheirKeyAndTheCounterShowsItsNumber) {
    // The keys travel in the records, not in the rows, so finding an effect by its key also proves
    // that its record was read.
    auto simple = std::make_shared<CreateEffectViewSimpleShareData>();
    simple->hashKey = "k1";
    auto paper = std::make_shared<CreatePaperEffectViewShareData>();
    paper->hashKey = "p1";
    // The consumer writes into a text found among the effect's children, so the bare factory
    // object is given a label that carries one.
    factory.templates[701] = [](engine::GameObject* go) {
        engine::GameObject* label = engine::GameObject::Create("label");
        label->transform()->SetParent(go->transform(), false);
        label->AddComponent<engine::Text>();
    };
    send(CreateEffectViewSimpleStruct{static_cast<EngineViewId>(700), 1, 1, share(simple)},
         CreatePaperEffectViewStruct{static_cast<EngineViewId>(701), 4, 5, share(paper)});
    ASSERT_NE(NewViewManager::FindEffectViewByHashKey("k1"), nullptr);
    View* counter = NewViewManager::FindEffectViewByHashKey("p1");
    ASSERT_NE(counter, nullptr);
    // A negative hiddenCount means hidden, and 0 or more means shown. The counter stays hidden
    // until its number comes.
    EXPECT_LT(counter->hiddenCount, 0);
    // The row named cell (4, 5); the counter stands one row higher, at the height of row 3.
    EXPECT_FLOAT_EQ(counter->y(), NewViewManager::CellPoint(3, 5).y);

    auto add = std::make_shared<PaperAirPlaneFiveAddNumShareData>();
    add->hashKey = "p1";
    auto removal = std::make_shared<RemoveEffectViewByHashKeyData>();
    removal->hashKey = "k1";
    // One frame serves both keys: p1 gets its number and k1 is removed, which also shows that
    // neither row touches the other's effect.
    send(PaperAirPlaneFiveAddNumStruct{3, share(add)}, RemoveEffectViewByHashKeyStruct{share(removal)});
    EXPECT_EQ(counter->hiddenCount, 0);
    EXPECT_EQ(counter->getSceneObject()->GetComponentInChildren<engine::Text>(true)->text, "+3");
    EXPECT_EQ(NewViewManager::FindEffectViewByHashKey("k1"), nullptr);
}

// ---- select mark, refresh, tools ---------------------------------------------------------

TEST_F(ViewConsumersTest, BoardAndToolEffectsAppearOnTheirCells) {
    // Four effects go out in one frame, each with its own view id, so the request counts tell them
    // apart. The rake runs along row 2 from column 0 to column 4.
    send(ItemSelectViewPlayStruct{3, 4}, RefreshViewStruct{}, HammerEffectItemViewStruct{5, 6},
         RakeEffectItemViewStruct{2, 0, 2, 4, true});
    ASSERT_NE(GameItemSelectView::selectView, nullptr);
    EXPECT_FLOAT_EQ(GameItemSelectView::selectView->x(), NewViewManager::CellPoint(3, 4).x);
    EXPECT_EQ(requested(GameItemSelectView::SelectViewId), 1);
    EXPECT_EQ(requested(68), 1);
    EXPECT_EQ(requested(571), 1);
    // The rake waits 40 frames, then sweeps 3 frames a cell along its row.
    View* rake = effectView(573);
    ASSERT_NE(rake, nullptr);
    // The sweep along a row is shown by turning the effect a quarter turn.
    EXPECT_FLOAT_EQ(rake->rotation(), -90.0f);
    const float startX = rake->x();
    tick(4);  // 0.625 s < 40 frames
    EXPECT_FLOAT_EQ(rake->x(), startX);
    // Nine steps make 1.125 s, or 67 frames, which is past the 40 frames of waiting and the 15 at
    // most that five cells take.
    tick(4);
    // Swept and gone.
    EXPECT_EQ(effectView(573), nullptr);
    // Leaving the swap state hides the mark.
    send(StateChangeStruct{StateName::SwapState, StateType::Leave, false, 0});
    // The mark is hidden and not destroyed, so the static pointer may still be read here.
    EXPECT_LT(GameItemSelectView::selectView->hiddenCount, 0);
}

TEST_F(ViewConsumersTest, TheHammerHitGoesOncePlayedAndAReversedSweepHasNoLength) {
    // The hammer's effect is removed after its play, like the basket's.
    send(HammerEffectItemViewStruct{5, 6}, BasketEffectItemViewStruct{1, 1});
    // The request is counted even if the view goes soon afterwards; the two null checks that
    // follow show the removal.
    EXPECT_EQ(requested(571), 1);
    tick();
    EXPECT_EQ(effectView(571), nullptr);
    EXPECT_EQ(effectView(574), nullptr);
    // Scissors from column 6 back to column 1: nothing to sweep, gone once its 40 frames have waited.
    send(ScissorEffectItemViewStruct{2, 6, 2, 1, false});
    View* scissor = effectView(572);
    ASSERT_NE(scissor, nullptr);
    const float startX = scissor->x();
    tick(4);  // 0.625 s < 40 frames
    // Still present during the wait, so the disappearance further down is due to the empty sweep
    // and not to a refusal to make the effect.
    ASSERT_NE(effectView(572), nullptr);
    EXPECT_FLOAT_EQ(scissor->x(), startX);
    tick(2);  // 0.875 s: a 15-frame sweep would still run
    EXPECT_EQ(effectView(572), nullptr);
}

TEST_F(ViewConsumersTest, APassUpOvershootsItsCellBySettlingBackAndAPassDownCarriesItsSubPiece) {
    View* up = makeItem(11, 5, 3);
    ASSERT_NE(up, nullptr);
    // Row 4 lies above row 5, so the height grows towards the goal and the comparison with a
    // factor of 1.1 is valid.
    const Point from = NewViewManager::CellPoint(5, 3), to = NewViewManager::CellPoint(4, 3);
    send(PassOneCellViewStruct{11, 0, RowCol{5, 3}, RowCol{4, 3}, 0.6f, true});
    // The view belongs to its new cell after one step, while the picture is still on its way.
    EXPECT_EQ(up->rowCol(), (RowCol{4, 3}));
    tick(3);  // 0.5 s: the 30-frame push of 1.3 cells has (nearly) run
    // The push aims at 1.3 cells. Asking for more than 1.1 proves the overshoot and leaves room
    // for the last part of the push still being under way.
    EXPECT_GT(up->y() - from.y, (to.y - from.y) * 1.1f) << "past the target cell";
    tick(6);  // 1.25 s > 66 frames: settled
    EXPECT_NEAR(up->y(), to.y, 1e-4f);
    EXPECT_NEAR(up->scaleX(), 1.0f, 1e-4f);
    EXPECT_NEAR(up->scaleY(), 1.0f, 1e-4f);

    View* down = makeItem(21, 1, 1);
    View* sub = makeItem(22, 1, 1);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(sub, nullptr);
    const Point end = NewViewManager::CellPoint(2, 1);
    // The second hash code names the piece that rides along. The move takes 0.4 s, and four steps
    // reach 0.5 s.
    send(PassOneCellViewStruct{21, 22, RowCol{1, 1}, RowCol{2, 1}, 0.4f, false});
    tick(3);
    // Both views must end on the same point and the same cell, since a sub-piece left behind would
    // be drawn in one place and looked up in another.
    for (View* v : {down, sub}) {
        EXPECT_NEAR(v->x(), end.x, 1e-4f);
        EXPECT_NEAR(v->y(), end.y, 1e-4f);
        EXPECT_EQ(v->rowCol(), (RowCol{2, 1}));
    }
    EXPECT_NEAR(down->scaleX(), 1.0f, 1e-4f);
}

TEST_F(ViewConsumersTest, ProducedEggsGrowToTheirScaleAndOtherPiecesToTheNewerSwell) {
    // The message's kind picks the fade-in.
    View* egg = makeItem(31, 0, 2);
    View* piece = makeItem(32, 0, 3);
    ASSERT_NE(egg, nullptr);
    ASSERT_NE(piece, nullptr);
    // Builds a straight drop of 0.8 units onto row 0 with the same x at both ends. Its 0.25 s take
    // two steps.
    auto fall = [](int32_t hash, int32_t col) {
        const Point p = NewViewManager::CellPoint(0, col);
        GenericFallViewStruct f;
        f.totalDuration = 0.25f;
        f.durationTime = 0.25f;
        f.hashCode = hash;
        f.startX = f.endX = p.x;
        f.startY = p.y + 0.8f;
        f.endY = p.y;
        return f;
    };
    // Both rows ask for 0.7. The egg takes that scale, while the colour piece ignores it and ends
    // 0.9 wide and 1.1 high.
    send(ProduceFallViewStruct{ItemType::Egg, 0.25f, 0.7f, false, fall(31, 2)},
         ProduceFallViewStruct{ItemType::Color, 0.25f, 0.7f, false, fall(32, 3)});
    tick(3);
    EXPECT_NEAR(egg->scaleX(), 0.7f, 1e-4f);
    EXPECT_NEAR(egg->scaleY(), 0.7f, 1e-4f);
    EXPECT_NEAR(piece->scaleX(), 0.9f, 1e-4f);
    EXPECT_NEAR(piece->scaleY(), 1.1f, 1e-4f);
    // Full opacity at the end shows that the fade-in has run out and does not leave the egg half
    // transparent.
    EXPECT_NEAR(egg->opacity(), 1.0f, 1e-4f);
}

TEST_F(ViewConsumersTest, AFlyingCopyStartsAtItsCellWaitsFliesAndGoesWhenItLands) {
    // The copy is made on cell (0, 0) and must be created before the flight row, which finds it by
    // hash code 9. The row gives a 0.25 s flight after a 0.25 s wait.
    send(CreateItemViewStruct{9, ItemType::Color, 0, 0, 0, 0},
         FlightCollectViewStruct{9, 3, 4, 0.25f, Vector3f{5.0f, 6.0f, 0.0f}, 0.25f});
    View* flying = item(9);
    ASSERT_NE(flying, nullptr);
    EXPECT_FLOAT_EQ(flying->x(), NewViewManager::CellPoint(3, 4).x);
    tick();
    EXPECT_FLOAT_EQ(flying->x(), NewViewManager::CellPoint(3, 4).x);  // still waiting
    // Six steps reach 0.75 s, beyond the 0.5 s that wait and flight need together.
    tick(4);
    EXPECT_EQ(item(9), nullptr);
}

TEST_F(ViewConsumersTest, ACloudHitPlaysDownOrUpAfterWhereItsGoalLiesAndGoesWhenPlayed) {
    // The idle state comes first so that the animator does not start in either of the two clips;
    // finding one of them playing then means the consumer chose it.
    factory.templates[356] = [](engine::GameObject* go) {
        auto* a = go->AddComponent<engine::Animator>();
        a->AddState("idle", 0.1f);
        a->AddState("effect_Cloudshit_collectDown", 0.25f);
        a->AddState("effect_Cloudshit_collectUp", 0.25f);
    };
    const float cellY = NewViewManager::CellPoint(4, 4).y;
    // The goals lie one unit below and one above the cell, so the pair covers both sides of the
    // comparison.
    for (const auto& [endY, clip] : {std::pair{cellY - 1.0f, "effect_Cloudshit_collectDown"},
                                     std::pair{cellY + 1.0f, "effect_Cloudshit_collectUp"}}) {
        SCOPED_TRACE(clip);
        send(CloudCollectViewStruct{4, 4, endY});
        View* cloud = effectView(356);
        ASSERT_NE(cloud, nullptr);
        EXPECT_FLOAT_EQ(cloud->x(), NewViewManager::CellPoint(4, 4).x);
        auto* a = cloud->getSceneObject()->GetComponent<engine::Animator>();
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(clip));
        // The animator runs on engine frames and the consumers on ticks, so both clocks are moved
        // together. Four rounds give 0.5 s to a clip of 0.25 s.
        for (int i = 0; i < 4; ++i) {
            engine::FrameDriver::RunFrame(kStep);
            tick();
        }
        EXPECT_EQ(effectView(356), nullptr);
    }
}

TEST_F(ViewConsumersTest, AWinningStreakRewardWithToolsShowsItsLevelsEffectOnTheUiLayerWithItsSound) {
    engine::GameObject* layer = engine::GameObject::Create("layer36");
    // The hook is static and captures a pointer to this test's layer. It answers for layer 36
    // alone, so an effect asking for another layer would get null.
    SceneUiLayers::getLayer = [layer](int32_t n) { return n == 36 ? layer->transform() : nullptr; };
    std::vector<int32_t> sounds;
    GameViewLogic::host.playSound = [&sounds](int32_t id, bool) { sounds.push_back(id); };
    // Played out once its animation has ended.
    factory.templates[405] = [](engine::GameObject* go) { go->AddComponent<engine::Animator>()->AddState("show", 5.0f); };
    auto empty = std::make_shared<WinningStreakCRewardViewShareData>();
    auto tools = std::make_shared<WinningStreakCRewardViewShareData>();
    tools->toolList = {ToolVo{1}, ToolVo{2}};
    // Three rows and one banner: the first has no tools, the third names a record of another type,
    // and so the second alone is drawn, with its level choosing effect 405.
    send(WinningStreakCRewardViewStruct{1, share(empty)}, WinningStreakCRewardViewStruct{2, share(tools)},
         WinningStreakCRewardViewStruct{3, share(std::make_shared<KeyFrameDataShareData>())});
    EXPECT_EQ(requested(404), 0);
    EXPECT_EQ(requested(406), 0);
    ASSERT_EQ(requested(405), 1);
    View* reward = effectView(405);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->transform()->parent(), layer->transform());
    EXPECT_FLOAT_EQ(reward->transform()->localPosition().x, 0.0f);
    // A single sound for three rows: the two that show nothing are silent as well.
    EXPECT_EQ(sounds, std::vector<int32_t>{200555});
    // The lambda refers to a local vector, so the hook must be dropped before the test returns.
    GameViewLogic::host.playSound = nullptr;
    SceneUiLayers::getLayer = nullptr;
    // The banner hangs under the layer's transform. Views are destroyed first so that the manager
    // is not left with views whose objects went with the layer.
    NewViewManager::DestroyAllView();
    engine::Object::Destroy(layer);
}

// The banner as content gives it: its reward slots are fields of the
// template's WinningToolRewardViewCom. Each granted tool shows its slot, and
// the slot an icon flies from is hidden as the icon leaves it.
TEST_F(ViewConsumersTest, TheWinningStreakBannerTemplateShowsItsToolsAndEmptiesTheSlotsTheyFlyFrom) {
    // The template below names its components by string, so their kinds have to be registered
    // before the tree is checked and built.
    RegisterViewComKinds();
    // Played out once its animation has ended.
    const auto banner = nlohmann::json::parse(R"({"name": "Banner", "components": ["WinningToolRewardViewCom", "Animator"],
        "children": [{"name": "slot0", "children": [{"name": "glow", "components": ["SpriteRenderer"]},
                                                     {"name": "icon", "components": ["SpriteRenderer"]}]},
                     {"name": "slot1", "children": [{"name": "glow", "components": ["SpriteRenderer"]},
                                                     {"name": "icon", "components": ["SpriteRenderer"]}]}],
        "fields": {"Animator": {"states": [{"name": "show", "length": 5}]},
                   "WinningToolRewardViewCom": {
            "rewardGos": ["slot0", "slot1"], "glowGos": ["slot0/glow", "slot1/glow"], "iconGos": ["slot0/icon", "slot1/icon"],
            "glowSprites": ["g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7"],
            "iconSprites": ["i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7"]}}})");
    engine::CheckObjectTree(banner);
    // Makes a sprite for whatever name is asked, so the checks can compare names without any image
    // being loaded.
    engine::TreeSprites::Install([](std::string_view n) { return std::make_shared<const engine::Sprite>(std::string(n)); });
    engine::GameObject* layer = engine::GameObject::Create("layer36");
    SceneUiLayers::getLayer = [layer](int32_t n) { return n == 36 ? layer->transform() : nullptr; };
    // The JSON is captured by reference and read when the factory makes the effect, which happens
    // inside this test's send.
    factory.templates[404] = [&banner](engine::GameObject* go) { engine::BuildObjectTree(banner, go->transform()); };
    auto tools = std::make_shared<WinningStreakCRewardViewShareData>();
    ToolVo bomb;
    bomb.type = static_cast<int32_t>(ToolType::Bomb);
    ToolVo row;
    row.type = static_cast<int32_t>(ToolType::Row);
    tools->toolList = {bomb, row};
    send(WinningStreakCRewardViewStruct{1, share(tools)});
    View* shown = effectView(404);
    ASSERT_NE(shown, nullptr);
    // The template is built as a child of the effect's own object, so the slots are reached
    // through its root "Banner".
    engine::Transform* root = shown->transform()->Find("Banner");
    auto sprite = [root](const char* path) {
        return root->Find(path)->gameObject()->GetComponent<engine::SpriteRenderer>()->spriteName();
    };
    EXPECT_TRUE(root->Find("slot0")->gameObject()->activeSelf());
    // Each tool's type selects one of the eight sprites: Bomb shows i4 in the first slot and Row
    // shows g1 in the second. The slot number plays no part in the choice.
    EXPECT_EQ(sprite("slot0/icon"), "i4");
    EXPECT_EQ(sprite("slot1/glow"), "g1");
    // Thirteen steps make 1.625 s.
    tick(12);  // past the 1.28 s before the icons fly
    EXPECT_FALSE(root->Find("slot0")->gameObject()->activeSelf());
    EXPECT_FALSE(root->Find("slot1")->gameObject()->activeSelf());
    // The sprite source and the layer lookup are global, so both are taken back before the next
    // test runs.
    engine::TreeSprites::Install(nullptr);
    SceneUiLayers::getLayer = nullptr;
    NewViewManager::DestroyAllView();
    engine::Object::Destroy(layer);
}

// ---- moves: shake, key frames, portal, forming -----------------------------------------------

TEST_F(ViewConsumersTest, LandingShakeAndStraightKeyFrameMoves) {
    View* a = makeItem(1, 2, 2);
    View* b = makeItem(2, 4, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Point from = NewViewManager::CellPoint(4, 4);
    // The goal differs from the start on both axes, so a move that handled just one of them would
    // fail.
    const Point to{from.x + 1.6f, from.y - 0.8f};
    // In the raw row the goal comes before the start. Swapping the two would send the piece back
    // to where it stands.
    send(FallShakeViewStruct{1, -1.0f}, KeyFrameRawDataStruct{2, 0.02f, 4, to, from});
    // The shake is counted on the view while it runs; the count falls back to 0 when it ends.
    EXPECT_EQ(a->isFallShakeAni, 1);
    // Seven steps make 0.875 s, against about 0.667 s for 40 frames.
    tick(6);  // the shake lasts 40 frames
    EXPECT_EQ(a->isFallShakeAni, 0);
    // With -1 as its scale the shake ends at the view's own original scale.
    EXPECT_FLOAT_EQ(a->scaleX(), a->oriScaleX());
    EXPECT_NEAR(b->x(), to.x, 1e-4f);
    EXPECT_NEAR(b->y(), to.y, 1e-4f);

    // Duration 0: nothing moves; a shake at a given scale settles there.
    send(KeyFrameRawDataStruct{2, 0.02f, 0, from, to}, FallShakeViewStruct{1, 0.7f});
    tick(6);
    EXPECT_NEAR(b->x(), to.x, 1e-4f);
    EXPECT_NEAR(a->scaleX(), 0.7f, 1e-4f);
}

TEST_F(ViewConsumersTest, KeyFramesOfARecordPlayOnCopiesAndLeaveTheRecordAsItWas) {
    View* a = makeItem(1, 2, 2);
    ASSERT_NE(a, nullptr);
    auto d = std::make_shared<KeyFrameDataShareData>();
    d->keyFrameData = std::make_shared<KeyFrameArray>();
    auto f = std::make_shared<OneKeyFrameData>();
    // Scales to 2 over 0.25 s, which two steps cover.
    f->SetDurationData(0.0f, 0.25f, KeyFrameType::ScaleTo, 2.0f, false);
    d->keyFrameData->push_back(f);
    // The second row reuses id 0, the record just shared, for a hash code that has no view; it
    // must pass without effect.
    send(KeyFrameDataStruct{1, share(d)}, KeyFrameDataStruct{99, 0});
    tick(2);
    EXPECT_NEAR(a->scaleX(), 2.0f, 1e-4f);
    // The total is filled in on the copy that is played. A changed value here would mean that the
    // record, which the logic side also holds, had been written by the view.
    EXPECT_FLOAT_EQ(f->total, -1.0f);  // not filled in by the view
}

TEST_F(ViewConsumersTest, TheFirstSharedRecordIsReleasedOnceItsProcessHasReadIt) {
    ASSERT_NE(makeItem(1, 2, 2), nullptr);
    auto d = std::make_shared<KeyFrameDataShareData>();
    d->keyFrameData = std::make_shared<KeyFrameArray>();
    // A weak pointer watches the record without keeping it alive. The shared one is moved into the
    // bus, so the test itself holds no claim on it.
    std::weak_ptr<KeyFrameDataShareData> seen = d;
    const uint32_t id = share(std::move(d));
    // Pins down that 0 is a valid id. A consumer that took 0 for "no record" would leave this one
    // unreleased, and the last check would fail.
    ASSERT_EQ(id, 0u);  // the first id handed out
    send(KeyFrameDataStruct{1, id});
    // The release is handed back and forth: the view asks, the producer's next
    // frames let it go, the view drops its readable copy.
    for (int i = 0; i < 4; ++i) send();
    EXPECT_TRUE(seen.expired());
}

TEST_F(ViewConsumersTest, APortalFallSwapsTheViewAndRestoresItsScale) {
    View* a = makeItem(5, 1, 1);
    ASSERT_NE(a, nullptr);
    // The scale is changed by hand so that it differs from the one a fresh view would have.
    a->setScaleX(0.9f);
    a->setScaleY(0.9f);
    const Point in = NewViewManager::CellPoint(2, 1);
    const Point out = NewViewManager::CellPoint(6, 7);
    const Point land = NewViewManager::CellPoint(6, 5);
    // Starts and ends alternate in the fields: start x, end x, start y, end y.
    GenericFallViewStruct into{0.0f, 0.25f, 5, a->x(), in.x, a->y(), in.y, true};
    GenericFallViewStruct outOf{0.0f, 0.25f, 5, out.x, land.x, out.y, land.y, false};
    // The order of the three rows carries the test: the entry row frees hash code 5, the creation
    // gives it to a new view, and the exit row then finds that view.
    send(TransmitFallFromViewStruct{5, into}, CreateItemViewStruct{5, ItemType::Color, 0, 0, 0, 0},
         TransmitFallToViewStruct{5, ItemType::Color, false, outOf, false});
    View* b = item(5);
    ASSERT_NE(b, nullptr);
    // Both views exist at this moment, one waiting for removal and one in use, so differing
    // pointers do mean differing views.
    EXPECT_NE(a, b);
    EXPECT_TRUE(NewViewManager::DelayRemoveView.contains(a));
    tick(4);
    // Only the pointer's value is compared; the view behind it may already be destroyed.
    EXPECT_FALSE(NewViewManager::DelayRemoveView.contains(a));
    EXPECT_NEAR(b->x(), land.x, 1e-4f);
    EXPECT_NEAR(b->y(), land.y, 1e-4f);
    // A plain piece arrives with the newer swell, whatever scale it had.
    EXPECT_NEAR(b->scaleX(), 0.9f, 1e-4f);
    // The height is the telling value: the width of 0.9 matches the scale set at the start, but
    // 1.1 can come from nothing but the swell.
    EXPECT_NEAR(b->scaleY(), 1.1f, 1e-4f);
}

TEST_F(ViewConsumersTest, MatchedPiecesMoveOntoTheNewSpecialWhichGrowsIn) {
    View* piece = makeItem(1, 3, 2);
    View* special = makeItem(2, 3, 3);
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(special, nullptr);
    const Point p = NewViewManager::CellPoint(3, 2);
    const Point s = NewViewManager::CellPoint(3, 3);
    // Remembered because showing the new special raises its order to 1000 for the time it grows.
    const int32_t order = special->zOrder();
    // The match row lists the goal first and the piece's own point second, so the piece at column
    // 2 travels to column 3.
    send(MatchItemPlayViewStruct{1, s.x, s.y, p.x, p.y}, ShowComposeEffectViewStruct{2, 3, 3});
    EXPECT_EQ(requested(GenEffectView::ComposeEffectId), 1);
    EXPECT_EQ(special->zOrder(), 1000);
    tick(4);
    EXPECT_NEAR(piece->x(), s.x, 1e-4f);
    EXPECT_NEAR(special->scaleX(), 1.0f, 1e-4f);
    // An order left at 1000 would keep the piece drawn over its neighbours after the effect.
    EXPECT_EQ(special->zOrder(), order);
}

// ---- an item's data-change clips ------------------------------------------------------------

// Writes down every initialisation it gets: the object it sits on, the row of
// the view data and where that data lives.
struct RecordingInit : InitViewCom {
    // The data pointer is kept to compare addresses and is not followed.
    struct Played {
        engine::GameObject* go;
        int32_t row;
        const ViewDatabases* data;
    };
    // The component is created by the engine object, so a test has no constructor through which to
    // pass its list. A static pointer takes that role; while it is null nothing is written.
    static inline std::vector<Played>* runs = nullptr;
    void initView(const ViewDatabases& data) override {
        if (runs != nullptr) runs->push_back({gameObject(), data.row, &data});
    }
};

TEST_F(ViewConsumersTest, ADataChangeReplaysItsWholeGroupOnTheItemViewReadingTheRecordsViewData) {
    // Must outlive the sends, since the static pointer set next refers to it.
    std::vector<RecordingInit::Played> runs;
    RecordingInit::runs = &runs;
    using namespace LevelDataViewConfig;
    flatbuffers::FlatBufferBuilder b;
    // Strings and vectors are built as arguments, and so finished before the clip table is begun.
    // FlatBuffers does not allow nesting one inside the other.
    auto clip = [&](ActionClipEnum kind) {
        return CreateActionClipTable(b, static_cast<int32_t>(kind), 0, 0, 0, b.CreateVectorOfStrings({"0", "0"}));
    };
    // A logic clip between two view clips: the view skips it.
    auto track = CreateActionTrackTable(
        b, b.CreateVector(std::vector{clip(ActionClipEnum::InitComClip), clip(ActionClipEnum::DealOtherViewInCellClip),
                                      clip(ActionClipEnum::InitComClip)}));
    b.Finish(CreateViewConfigTable(b, 0, b.CreateVector(std::vector{CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
    // The records hold plain pointers into this table's groups, so it has to stay alive until the
    // clips have run.
    ViewConfigTableCache table(test_support::finished(b));

    View* piece = makeItem(1, 2, 3);
    ASSERT_NE(piece, nullptr);
    // Placed on the item's own object, where an InitComClip finds it.
    piece->getSceneObject()->AddComponent<RecordingInit>();
    auto record = [&] {
        auto d = std::make_shared<OnItemBaseDataExecClipShareData>();
        d->userData = std::make_unique<ViewDatabases>();
        // The piece stands on row 2. A recorded 7 can thus come from the record alone and not from
        // the view.
        d->userData->row = 7;
        d->actionGroupTable = &table.Groups(0);
        return d;
    };
    auto d = record();
    const uint32_t id = share(d);
    // A missing view and a record of another type play nothing.
    const uint32_t other = share(std::make_shared<KeyFrameDataShareData>());
    // Hash code 99 has no view, and the second row names a key frame record. Just the third row
    // has both a view and a matching record.
    send(OnItemBaseDataExecClipStruct{99, share(record())}, OnItemBaseDataExecClipStruct{1, other},
         OnItemBaseDataExecClipStruct{1, id});
    tick(2);
    // Two runs are the two InitComClips of the third row. The logic clip between them adds none
    // and does not stop the second.
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& r : runs) {
        EXPECT_EQ(r.go, piece->getSceneObject());
        EXPECT_EQ(r.row, 7);
        // The same address means the clips read the record's data in place. The test still holds
        // d, so the address cannot have been reused.
        EXPECT_EQ(r.data, d->userData.get());
    }
    // Read, never written.
    EXPECT_EQ(d->userData->row, 7);
    RecordingInit::runs = nullptr;
}

// ---- the other views of a cell, the hidden board, the guide cells -----------------------------

TEST_F(ViewConsumersTest, ADealClipTreatsTheCellsViewsByInstructionAndByTypeRange) {
    struct Case {
        std::vector<std::string> values;
        bool active;
        float sx, sy;
    };
    // The strings are read by position: the third and fourth give the scale. The first and third
    // cases both have "0" in the second place, yet the third stays shown, as its last place holds
    // "1".
    const std::vector<Case> cases{{{"", "0", "1.2", "0.8"}, false, 1.2f, 0.8f},
                                  {{"", "1", "1", "1", "", "1"}, true, 1.0f, 1.0f},
                                  {{"", "0", "1", "1", "", "", "1"}, true, 1.0f, 1.0f}};
    int32_t hash = 10;
    auto d = std::make_shared<DealClipViewShareData>();
    auto hashes = std::make_shared<std::vector<int32_t>>();
    auto values = std::make_shared<std::vector<std::vector<std::string>>>();
    // Hash codes 10, 11 and 12 go to columns 0, 1 and 2, and each list grows by one entry a round,
    // so the two stay aligned by index.
    for (const Case& c : cases) {
        ASSERT_NE(makeItem(hash, 1, hash - 10), nullptr);
        hashes->push_back(hash++);
        values->push_back(c.values);
    }
    View* other = makeItem(20, 2, 0);
    // Starts away from 1 so that the reset to 1 can be seen.
    other->setScaleX(0.5f);
    d->containTypeHashCodeArray = hashes;
    d->containTypeValueArray = values;
    // Hash code 21 has no view. It stands for a piece already gone by the time the action is due
    // and has to be passed over.
    d->otherHashCodeArray = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{20, 21});
    d->otherItemTypeArray = std::make_shared<std::vector<ItemType>>(std::vector<ItemType>{ItemType::Color, ItemType::Color});
    DealClipInfoStruct info{false, true, false, ItemType::Color, ItemType::Color, ItemType::Color, ItemType::Color,
                            ItemType::None, ItemType::None};
    // The 0.3 s end within the third step: one step gives 0.125 s and three give 0.375 s.
    send(DealClipViewStruct{0.3f, info, share(d)});
    EXPECT_EQ(item(10)->hiddenCount, 0);  // 0.3 s of frame time still to come
    tick(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        View* v = item(static_cast<int32_t>(10 + i));
        // Being active is read from the count: 0 or more means shown.
        EXPECT_EQ(v->hiddenCount >= 0, cases[i].active) << i;
        EXPECT_FLOAT_EQ(v->scaleX(), cases[i].sx) << i;
        EXPECT_FLOAT_EQ(v->scaleY(), cases[i].sy) << i;
    }
    // The 0.02 s lift is made inside the view step's pass of clip actions and
    // is due by its own first step, so it has already run.
    EXPECT_FALSE(item(11)->StopPlayLineOrNoFirstTimeClip);
    EXPECT_LT(other->hiddenCount, 0);
    EXPECT_FLOAT_EQ(other->scaleX(), 1.0f);
}

// Stopping an item's animations ends its clip actions and the engine tweens
// on its object tree, and leaves another item's alone.
TEST_F(ViewConsumersTest, StopAniEndsTheItemsClipActionsAndTweens) {
    View* v = makeItem(30, 1, 1);
    View* w = makeItem(31, 1, 2);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(v->getSceneObject(), nullptr);
    ASSERT_NE(w->getSceneObject(), nullptr);
    // Two actions of equal length on the same item differ in one point alone, whether they were
    // recorded under its hash code.
    bool clipRan = false, otherRan = false;
    // What the item's clips recorded stops; what they did not record stays.
    ViewExecClipSystem::Instance().AddViewClipActionCache(30, ViewClipAction::GetAction(0.5f, v, [&] { clipRan = true; })->guid);
    // The guid is dropped here, so StopAni has no way to find this action.
    ViewClipAction::GetAction(0.5f, v, [&] { otherRan = true; });
    // The two tweens are alike but sit on different objects, which shows that the stop is limited
    // to the item's own tree.
    engine::TweenPtr own = engine::DOScale(v->getSceneObject()->transform(), {2, 2, 2}, 1.0f);
    engine::TweenPtr others = engine::DOScale(w->getSceneObject()->transform(), {2, 2, 2}, 1.0f);
    DealClipViewConsumeProcess::StopAni(30);
    EXPECT_FALSE(own->IsActive());
    EXPECT_TRUE(others->IsActive());
    // Forty steps make 5 s, far beyond the 0.5 s of either action, so an action that has not run
    // by now was stopped.
    tick(40);
    EXPECT_FALSE(clipRan);
    EXPECT_TRUE(otherRan);
    DealClipViewConsumeProcess::StopAni(999);  // no such view: nothing to stop
    // This tween still targets w's transform, so it is ended before TearDown destroys that view.
    others->Kill();
}

TEST_F(ViewConsumersTest, HiddenCellsFadeInOnlyWhenShownGraduallyAndUncovered) {
    View* open = makeItem(1, 1, 1);
    View* sub = makeItem(2, 1, 1);
    View* covered = makeItem(3, 1, 2);
    View* quiet = makeItem(4, 1, 3);
    // Raises the count above that of a view shown once. The consumer reads the higher count as
    // still covered and gives no fade.
    covered->setActive(true);  // shown twice: another hidden area still covers it
    auto gradual = std::make_shared<HiddenBoardShowShareData>();
    // Pairs of hash codes: the first entry brings the sub-piece 2 along, the second has -1 in its
    // place.
    gradual->infos = std::make_shared<std::vector<HiddenBoardShowMapItemInfoStruct>>(
        std::vector<HiddenBoardShowMapItemInfoStruct>{{1, 2}, {3, -1}});
    auto plain = std::make_shared<HiddenBoardShowShareData>();
    plain->infos = std::make_shared<std::vector<HiddenBoardShowMapItemInfoStruct>>(
        std::vector<HiddenBoardShowMapItemInfoStruct>{{4, -1}});
    send(HiddenBoardShowMapStruct{0.0f, true, share(gradual)}, HiddenBoardShowMapStruct{0.0f, false, share(plain)});
    // The fade is recognised by the component it needs. Views shown at once do not receive one, so
    // its absence is the check for the other two.
    for (View* v : {open, sub}) EXPECT_NE(v->getSceneObject()->GetComponent<OpacitySupportCom>(), nullptr);
    for (View* v : {covered, quiet}) EXPECT_EQ(v->getSceneObject()->GetComponent<OpacitySupportCom>(), nullptr);
}

TEST_F(ViewConsumersTest, GuideCellsReplaceThePreviousOnes) {
    // The first two parts of the row are left empty; one guide cell is enough to fill the list.
    send(SwapStateGuideItemStruct{{}, {}, {GuideType::SuperFive, 3, 4}});
    ASSERT_EQ(viewLogic->gameViewData.guideList.size(), 1u);
    // The cell is stored as text, row first and then column.
    EXPECT_EQ(viewLogic->gameViewData.guideList.at(GuideType::SuperFive), "3,4");
    // An empty row is a valid message: it wipes the earlier entry and adds none.
    send(SwapStateGuideItemStruct{});
    EXPECT_TRUE(viewLogic->gameViewData.guideList.empty());
}

// ---- conveyor, drawing order, landing twice, portal without exit ----------------------------

TEST_F(ViewConsumersTest, AConveyorWrapMovesInItsStepsThenStandsAtTheNextBeltWhileTheCopyGoes) {
    View* old = makeItem(41, 4, 9);
    View* copy = makeItem(42, 4, 0);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(copy, nullptr);
    // The piece leaves at the right end of the belt and the copy enters from the left, each over a
    // distance of 0.9.
    const Point from = NewViewManager::CellPoint(4, 9), fromEnd{from.x + 0.9f, from.y};
    const Point to = NewViewManager::CellPoint(4, 0), toStart{to.x - 0.9f, to.y};
    // Three steps of the view's step length, reaching a third, two thirds and the end.
    auto frames = StraightMoveFrames(from, fromEnd, 3, GameStatus::deltaTime.load());
    std::vector<float> xs;
    for (const auto& f : frames->frames()) {
        // The list mixes frames for several properties; the x moves alone are enough to check the
        // split.
        if (f->type != KeyFrameType::MoveToX) continue;
        // The start times are 0, 0.125 and 0.25 s, so each part begins as the one before it ends.
        EXPECT_FLOAT_EQ(f->t, kStep * static_cast<float>(xs.size()));
        EXPECT_FLOAT_EQ(f->dur, kStep);
        xs.push_back(f->v);
    }
    ASSERT_EQ(xs.size(), 3u);
    // A third of 0.9 is 0.3, so the stops lie 0.3, 0.6 and 0.9 beyond the start.
    EXPECT_NEAR(xs[0], from.x + 0.3f, 1e-5f);
    EXPECT_NEAR(xs[1], from.x + 0.6f, 1e-5f);
    EXPECT_NEAR(xs[2], fromEnd.x, 1e-5f);
    // This list was never handed to a view, so the test gives it back itself.
    frames->destroy();

    send(ConveyorMoveEndItemViewStruct{41, 42, from, fromEnd, toStart, to, 3});
    ASSERT_NE(item(42), nullptr) << "the copy slides in first";
    // One of three steps is done: the copy has left its start but not yet arrived.
    EXPECT_GT(copy->x(), toStart.x);
    tick(2);
    // Ended: the piece stands at the start of the next belt and the copy is gone.
    EXPECT_NEAR(old->x(), to.x, 1e-4f);
    EXPECT_NEAR(old->y(), to.y, 1e-4f);
    EXPECT_EQ(item(42), nullptr);
}

TEST_F(ViewConsumersTest, ReorderingWithZeroRestoresBothConfiguredOrdersAndWithZOnlyTheMainPiece) {
    View* main = makeItem(51, 1, 1);
    View* sub = makeItem(52, 1, 1);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(sub, nullptr);
    // Read from the same lookup the consumer uses, so the test does not depend on a number in the
    // tables.
    const int32_t configured = SetItemZOrderView::ConfiguredZOrder(ItemType::Color);
    struct Case {
        int32_t z;
        ItemType subType;
        int32_t mainOrder, subOrder;
    };
    // Three cases: z 0 restores both orders, z 7 sets the main piece alone, and a sub-type of -1
    // keeps z 0 from touching the sub-piece.
    for (const Case c : {Case{0, ItemType::Color, configured, configured}, Case{7, ItemType::Color, 7, 99},
                         Case{0, static_cast<ItemType>(-1), configured, 99}}) {
        SCOPED_TRACE(c.z);
        // The value 99 marks an order as untouched, so both views are set back to it before each
        // case.
        main->setZOrder(99);
        sub->setZOrder(99);
        send(SetItemZOrderViewStruct{51, ItemType::Color, 52, c.subType, c.z});
        EXPECT_EQ(main->zOrder(), c.mainOrder);
        EXPECT_EQ(sub->zOrder(), c.subOrder);
    }
}

TEST_F(ViewConsumersTest, ASecondLandingCountsTwiceAndAPortalWithoutExitKeepsTheScalesForALaterArrival) {
    View* a = makeItem(61, 2, 2);
    ASSERT_NE(a, nullptr);
    // Both landings arrive in one frame, so the second shake starts while the first is running. A
    // plain flag would be cleared by whichever ended first.
    send(FallShakeViewStruct{61, 0.0f}, FallShakeViewStruct{61, 0.0f});
    EXPECT_EQ(a->isFallShakeAni, 2);
    tick(6);
    EXPECT_EQ(a->isFallShakeAni, 0);

    // A scale of 0.8 can be recognised later in the stored view info.
    a->setScaleX(0.8f);
    a->setScaleY(0.8f);
    GenericFallViewStruct fall{0.0f, 0.25f, 61, a->x(), a->x(), a->y(), a->y() - 0.8f, false};
    // No view is created between the two rows, so the exit row finds no arrival.
    send(TransmitFallFromViewStruct{61, fall}, TransmitFallToViewStruct{61, ItemType::Color, false, fall, false});
    // The scales must survive an exit without a view; otherwise the piece created next could not
    // be given them.
    EXPECT_FLOAT_EQ(NewViewManager::GetViewInfoByHashCode(61).scaleX, 0.8f);
    send(CreateItemViewStruct{61, ItemType::Color, 3, 2, 0, 0},
         TransmitFallToViewStruct{61, ItemType::Color, false, fall, false});
    // Once an arrival has used the stored scales they are set to 0, so they cannot be applied a
    // second time.
    EXPECT_FLOAT_EQ(NewViewManager::GetViewInfoByHashCode(61).scaleX, 0.0f);
    tick(4);
    // The leaving view shrank to nothing before it went.
    EXPECT_FALSE(NewViewManager::DelayRemoveView.contains(a));
}

TEST_F(ViewConsumersTest, TheNewSpecialGrowsFromNothingOnTheTopLayerAndMayChangeCells) {
    View* special = makeItem(71, 3, 3);
    ASSERT_NE(special, nullptr);
    // Hash code 72 has no view, so of the two rows one alone makes an effect.
    send(ShowComposeEffectViewStruct{71, 3, 3}, ShowComposeEffectViewStruct{72, 3, 4});
    // No piece, no effect.
    EXPECT_EQ(requested(GenEffectView::ComposeEffectId), 1);
    // Set so that the growing piece can be given another cell while the effect plays.
    EXPECT_TRUE(special->canSetRowCol);
    EXPECT_EQ(special->zOrder(), 1000);
    // The layer of the engine object is raised along with the drawing order.
    EXPECT_EQ(special->getSceneObject()->layer(), QuorLayerMask::GameTop);
}

// ---- flights, rewards and counters --------------------------------------------------------------

TEST_F(ViewConsumersTest, AFlightPathHasTenEqualSegmentsASwellAndAFadeAtItsEnd) {
    // The goal lies 5 units away, and the 0.6 s are split into ten parts of 0.06 s whatever the
    // distance is.
    auto list = FlightCollectViewAction::Frames({0.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, 0.6f);
    int moves = 0;
    for (const auto& f : list->frames()) {
        switch (f->type) {
            case KeyFrameType::MoveToX:
                EXPECT_NEAR(f->t, 0.06f * static_cast<float>(moves), 1e-5f);
                EXPECT_NEAR(f->dur, 0.06f, 1e-6f);
                ++moves;
                break;
            case KeyFrameType::ScaleToX:
                // Only the growing part exceeds 1. It has to end at 0.45 s, three quarters of the
                // flight.
                if (f->v > 1.0f) {
                    EXPECT_NEAR(f->t + f->dur, 0.45f, 1e-6f);
                }
                break;
            case KeyFrameType::OpacityTo:
                // The fade begins at 0.5 s and so falls into the last 0.1 s of the flight.
                EXPECT_NEAR(f->t, 0.5f, 1e-6f);
                break;
            default:
                break;
        }
    }
    // Guards the loop above: with no x moves at all its checks would pass unseen.
    EXPECT_EQ(moves, 10);

    // No delay: the copy is in front at once.
    send(CreateItemViewStruct{8, ItemType::Color, 0, 0, 0, 0},
         FlightCollectViewStruct{8, 3, 4, 0.6f, Vector3f{3.0f, 4.0f, 0.0f}, 0.0f});
    ASSERT_NE(item(8), nullptr);
    // With a delay the copy would wait first; without one it is raised within the step that send
    // runs.
    EXPECT_EQ(item(8)->zOrder(), 1000);
    EXPECT_TRUE(item(8)->canSetRowCol);
    // Six steps make 0.75 s, past the 0.6 s flight.
    tick(5);
    EXPECT_EQ(item(8), nullptr);
}

TEST_F(ViewConsumersTest, EventCountersFollowTheIssueTableAndTheSoundChosenBefore) {
    factory.templates[395] = [](engine::GameObject* go) {
        engine::GameObject* parent = go;
        // Each object becomes the parent of the next, which gives the path Ani/Icon/Text that the
        // check below looks up.
        for (const char* name : {"Ani", "Icon", "Text"}) {
            engine::GameObject* child = engine::GameObject::Create(name);
            child->transform()->SetParent(parent->transform(), false);
            parent = child;
        }
        parent->AddComponent<engine::Text>();
        parent->AddComponent<engine::Animation>()->AddClip("show", 1.0f);
    };
    std::vector<int32_t> sounds;
    GameViewLogic::host.playSound = [&sounds](int32_t id, bool) { sounds.push_back(id); };
    struct Case {
        std::vector<int32_t> issues;
        ColorType color;
        ItemType type;
        int32_t num;
        bool success, stepTrans;
        int shown;
        std::vector<int32_t> sounds;
    };
    // The first two cases hold the same issues in reverse order. Both show two counters, but a
    // sound chosen by 901110001 carries over to 901110005 after it; when 901110005 comes first
    // nothing is chosen yet, so one sound is heard. The last case has a number of 0 and shows
    // nothing.
    const Case cases[] = {
        {{901110001, 901110005}, ColorType::Color1, ItemType::Color, 3, true, true, 2, {200532, 200532}},
        {{901110005, 901110001}, ColorType::Color1, ItemType::Color, 3, true, true, 2, {200532}},
        {{901110007, 901110009}, ColorType::Color6, ItemType::Color, 2, false, false, 1, {200745}},
        {{901110009}, ColorType::Color4, ItemType::Color, 2, false, false, 1, {}},
        {{901110001, 901110005}, ColorType::Color6, ItemType::Bomb, 1, false, false, 1, {}},
        {{901110001}, ColorType::Color6, ItemType::Color, 0, false, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issues.front());
        // Requests and sounds pile up across cases, so both lists are emptied for each.
        factory.requests.clear();
        sounds.clear();
        // The registry keeps one issue of an event; the table reads any list.
        CommonEffectViewAction::ActivityItemCollectViewCommand(2, 2, c.color, c.type, c.num, c.success, c.stepTrans,
                                                               c.issues);
        tick();
        EXPECT_EQ(requested(CommonEffectViewAction::ActivityItemId), c.shown);
        EXPECT_EQ(sounds, c.sounds);
        // The case with number 0 has no counter, so the text is read only if a view exists.
        if (View* counter = effectView(CommonEffectViewAction::ActivityItemId)) {
            EXPECT_EQ(counter->transform()->Find("Ani/Icon/Text")->gameObject()->GetComponent<engine::Text>()->text,
                      "+" + std::to_string(c.num));
        }
        // Counters still playing would otherwise be found by effectView in the next case.
        NewViewManager::DestroyAllView();
    }
    // Through the bus, with the registry's issue.
    IssueRegistry::ResetForTest();
    // The bus row has no issue list of its own; the consumer takes the issue from this registry.
    IssueRegistry::setIssue("901110007", true);
    factory.requests.clear();
    sounds.clear();
    send(ActivityItemCollectViewStruct{2, 2, ColorType::Color6, ItemType::Color, 1, false, false});
    EXPECT_EQ(requested(CommonEffectViewAction::ActivityItemId), 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{200745});
    // The registry is static, so the issue set here must not reach the next test.
    IssueRegistry::ResetForTest();
    GameViewLogic::host.playSound = nullptr;
}

TEST_F(ViewConsumersTest, WinningStreakIconsFlyAfterTheBannerAndExtraMovesAreAddedWhenTheirIconLands) {
    factory.templates[405] = [](engine::GameObject* go) {
        go->AddComponent<engine::Animator>()->AddState("show", 5.0f);
        auto* com = go->AddComponent<WinningToolRewardViewCom>();
        // One slot for each of the three tools, one unit apart, so that every icon has a place to
        // fly from.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* slot = engine::GameObject::Create("slot");
            slot->transform()->SetParent(go->transform(), false);
            slot->transform()->SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
            com->rewardGos.push_back(slot);
        }
    };
    std::vector<std::string> chunks;
    // Captures the script text and runs nothing, so the test can see both when the moves are added
    // and how many.
    GameViewLogic::host.doString = [&chunks](const std::string& chunk) { chunks.push_back(chunk); };
    auto tools = std::make_shared<WinningStreakCRewardViewShareData>();
    // The third tool stands for extra moves, with 4 as its number; the first two are ordinary
    // tools bound for a cell.
    tools->toolList = {ToolVo{1, RowCol{2, 2}}, ToolVo{2, RowCol{3, 3}},
                       ToolVo{WinningStreakCRewardView::StepActivity, RowCol{0, 0}, false, 4}};
    send(WinningStreakCRewardViewStruct{2, share(tools)});
    ASSERT_NE(effectView(405), nullptr);
    tick(9);  // 1.25 s
    EXPECT_EQ(requested(WinningStreakCRewardView::RewardIconId), 0);
    // The eleventh step reaches 1.375 s and crosses the 1.28 s the banner is held, so all three
    // icons are made in this step.
    tick();
    EXPECT_EQ(requested(WinningStreakCRewardView::RewardIconId), 3);
    EXPECT_TRUE(chunks.empty()) << "added only when the icon lands";
    tick(2);
    // One chunk for three icons: the ordinary tools add no moves.
    EXPECT_EQ(chunks, std::vector<std::string>{WinningStreakCRewardView::AddStepChunk(4)});
    EXPECT_EQ(effectView(WinningStreakCRewardView::RewardIconId), nullptr);
    EXPECT_NE(chunks.front().find("addLeftStep(4)"), std::string::npos);
    GameViewLogic::host.doString = nullptr;
}

TEST_F(ViewConsumersTest, ACurtainWhoseViewIsGoneSendsItsEffectToTheOriginWithoutASprite) {
    // Both helpers accept null and give a plain answer, on which the row below depends, since its
    // curtain has no view.
    EXPECT_EQ(CurtainCollect::GetTargetSprite(nullptr), nullptr);
    EXPECT_EQ(CurtainCollect::GetTargetGoPosition(nullptr), (engine::Vector3{0.0f, 0.0f, 0.0f}));
    send(CurtainCollectViewStruct{999, 2, 2, ItemType::Coin, 0});
    // The effect is made although the curtain is missing, so the collection is still shown and
    // ends by itself.
    EXPECT_EQ(requested(CurtainCollect::CurtainCollectId), 1);
    tick(2);
    EXPECT_EQ(effectView(CurtainCollect::CurtainCollectId), nullptr);
}

TEST_F(ViewConsumersTest, ANamedAnimationPrefersTheLegacyPlayerOverTheAnimator) {
    // Both players know the name, so the choice between them is up to PlayAni. The animator starts
    // in "idle", which makes any change of state visible.
    factory.templates[701] = [](engine::GameObject* go) {
        auto* animator = go->AddComponent<engine::Animator>();
        animator->AddState("idle", 1.0f);
        animator->AddState("TrainTrack_Collect", 1.0f);
        engine::GameObject* child = engine::GameObject::Create("ani");
        child->transform()->SetParent(go->transform(), false);
        child->AddComponent<engine::Animation>()->AddClip("TrainTrack_Collect", 1.0f);
    };
    View* effect = KeptEffectOnCell(701, 1, 1);
    ASSERT_NE(effect, nullptr);
    ViewActionTools::PlayAni(effect, "TrainTrack_Collect");
    engine::GameObject* go = effect->getSceneObject();
    // The legacy player sits on a child, so the search has to go down the tree.
    EXPECT_TRUE(go->GetComponentInChildren<engine::Animation>(true)->isPlaying());
    // Playing the name on both would run the same movement twice on one effect.
    EXPECT_FALSE(go->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("TrainTrack_Collect"));
}

TEST_F(ViewConsumersTest, EachSwapSnapshotReplacesTheItemCountsOfTheLastOne) {
    // Builds a board of 2 rows by 3 columns with the given counts; kinds not listed are left out
    // and not set to 0.
    auto snapshot = [](std::initializer_list<std::pair<ItemType, int32_t>> counts) {
        auto d = std::make_shared<InSwapCellMsgShareData>();
        d->cells.assign(2, std::vector<CellData>(3));
        for (const auto& [type, n] : counts) d->itemCounts.set(type, n);
        return d;
    };
    send(InSwapCellMsgViewConsumeStruct{share(snapshot({{ItemType::Color, 5}, {ItemType::Cherry, 2}}))});
    EXPECT_EQ(viewLogic->GetItemCount(ItemType::Color), 5);
    EXPECT_EQ(viewLogic->GetItemCount(ItemType::Cherry), 2);
    // A kind gone from the board must not linger from the snapshot before.
    send(InSwapCellMsgViewConsumeStruct{share(snapshot({{ItemType::Color, 3}, {ItemType::Coin, 1}}))});
    EXPECT_EQ(viewLogic->GetItemCount(ItemType::Color), 3);
    // Cherry is absent from the second snapshot. Merging the counts would leave the old 2 here.
    EXPECT_EQ(viewLogic->GetItemCount(ItemType::Cherry), 0);
    EXPECT_EQ(viewLogic->GetItemCount(ItemType::Coin), 1);
    ASSERT_EQ(viewLogic->cells.size(), 2u);
    EXPECT_EQ(viewLogic->cells[1].size(), 3u);
}

TEST_F(ViewConsumersTest, ASnapshotTakenOverStaysTheViewsWhenItsRecordIsFilledAgain) {
    auto d = std::make_shared<InSwapCellMsgShareData>();
    d->cells.assign(2, std::vector<CellData>(3));
    // Gives one cell its own coordinates and contents so that it can be recognised after the
    // record has changed.
    d->cells[1][2].row = 1;
    d->cells[1][2].col = 2;
    d->cells[1][2].itemDatas = {ItemData{ItemType::Color, 4}};
    send(InSwapCellMsgViewConsumeStruct{share(d)});
    // The logic fills the same record for the next move.
    d->cells.assign(1, std::vector<CellData>(1));
    // The record now has one row and one column. A size of 2 by 3 means the view's board does not
    // share storage with it.
    ASSERT_EQ(viewLogic->cells.size(), 2u);
    ASSERT_EQ(viewLogic->cells[1].size(), 3u);
    EXPECT_EQ(viewLogic->cells[1][2].GetRowCol(), RowCol(1, 2));
    // The contents of the cell are checked as well, since cells that kept their place could still
    // have lost their items.
    EXPECT_EQ(viewLogic->cells[1][2].itemDatas, std::vector<ItemData>{(ItemData{ItemType::Color, 4})});
}

}  // namespace view_consumers_test
}  // namespace
}  // namespace Core
