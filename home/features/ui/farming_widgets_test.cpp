/*
 * Drives the farming widgets through engine objects, frames and pointer events, and checks what
 * they show and what they ask of a recording host. FarmingWidgets holds the host and builds the
 * object trees; SeedDrags and HarvestDrags add a cell or a tool and replace the field look-up with
 * their own function. Tests pass time with Frames, so a duration is the number of frames times the
 * step. Tear-down puts back what outlives a test: made objects, tweens and the look-up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_system.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/renderer.h"
#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/testing/recording_feature_host.h"
#include "home/features/ui/farm_drag_item.h"
#include "home/features/ui/extend_progress_item.h"
#include "home/features/ui/farm_seed_item.h"
#include "home/features/ui/fishing_prob_bubble.h"
#include "runtime/input/gesture.h"
#include "runtime/input/skivan.h"
#include "home/features/ui/farming_view.h"
#include "home/features/ui/warehouse_hud.h"
#include "home/features/ui/testing/made_objects.h"

namespace home {
namespace {
namespace farming_widgets_test {

class FarmingWidgets : public engine::testing::EngineTest, protected widgets_testing::MadeObjects {
protected:
    void TearDown() override {
        DestroyMade();
        engine::Tweening::KillAll();
        // The look-up outlives the fixture, and the derived fixtures' functions capture this; left
        // in place they would point at a destroyed test.
        FarmScreenLookup::Current() = {};
        EngineTest::TearDown();
    }
    // An effect template with its "seedImg" image.
    engine::GameObject* Effect(const char* name, engine::Transform* parent) {
        engine::GameObject* e = Make(name, parent);
        Make("seedImg", e->transform())->AddComponent<engine::Image>();
        return e;
    }
    WarehouseHud* Hud() {
        engine::GameObject* go = Make("Warehouse");
        go->AddComponent<engine::RectTransform>();
        Make("iconImg", go->transform());
        Effect("Eff_PlantHarvest", go->transform());
        engine::GameObject* ph = Make("SliderPH", go->transform());
        engine::GameObject* bar = Make("Slider", ph->transform());
        bar->AddComponent<engine::Slider>();
        Make("sliderText", bar->transform())->AddComponent<engine::Text>();
        // AddComponent wakes the widget, so it comes after the children are in place.
        return go->AddComponent<WarehouseHud>();
    }
    void Frames(int n, float dt) { engine::FrameDriver::RunFrames(n, dt); }

    testing::RecordingFeatureHost host;
};

TEST_F(FarmingWidgets, PlantEffectsRecycleAfterASecondAndThePoolGrowsPastItsCapacity) {
    engine::GameObject* go = Make("FarmingView");
    Effect("Eff_Plant", go->transform());
    auto* view = go->AddComponent<FarmingView>();
    ASSERT_EQ(FarmingView::Inst, view);
    auto sprite = std::make_shared<engine::Sprite>("seed");
    // Six against a capacity of 4: the capacity is only reserved room, and none is idle yet to be
    // reused.
    for (int i = 0; i < 6; ++i) view->PlayPlantingSeedsEff(sprite, {static_cast<float>(i), 0, 0});
    EXPECT_EQ(view->effectPlantObjPool->CreatedCount(), 6u);
    EXPECT_EQ(std::count(host.journal.begin(), host.journal.end(), "sound 200871"), 6);
    // 0.5 s in, each effect still has half of its 1 s wait left.
    Frames(5, 0.1f);
    EXPECT_EQ(view->effectPlantObjPool->IdleCount(), 0u);
    // At 1.1 s all six waits have run out.
    Frames(6, 0.1f);
    EXPECT_EQ(view->effectPlantObjPool->IdleCount(), 6u);
    // Reused, not made again; the reused one shows the new sprite where asked.
    view->PlayPlantingSeedsEff(std::make_shared<engine::Sprite>("other"), {9, 9, 9});
    EXPECT_EQ(view->effectPlantObjPool->CreatedCount(), 6u);
    // One of the six was taken from the idle list.
    EXPECT_EQ(view->effectPlantObjPool->IdleCount(), 5u);
    engine::Object::DestroyImmediate(go);
    // The view took its children with it, so TearDown must not go through the made objects again.
    made.clear();
    EXPECT_EQ(FarmingView::Inst, nullptr);
}

TEST_F(FarmingWidgets, TheCounterSlidesInStaysTwoSecondsAndComesBackWhileSlidingOut) {
    WarehouseHud* hud = Hud();
    EXPECT_FALSE(hud->gameObject()->activeSelf());
    // Parked at x 200 while hidden; -123 is its place when shown.
    EXPECT_FLOAT_EQ(hud->rectTransform->anchoredPosition.x, 200);
    hud->PlayShowAnim();
    EXPECT_EQ(hud->showState, 1);
    Frames(4, 0.1f);
    EXPECT_EQ(hud->showState, 2);
    EXPECT_FLOAT_EQ(hud->rectTransform->anchoredPosition.x, -123);
    int shownFrames = 0;
    // The limit of 100 ends the loop if the counter never leaves state 2.
    while (hud->showState == 2 && shownFrames < 100) {
        Frames(1, 0.1f);
        ++shownFrames;
    }
    EXPECT_EQ(hud->showState, 3);
    // At 0.1 s a frame this is 1.9 to 2.1 s, one frame of slack either side of two seconds.
    EXPECT_GE(shownFrames, 19);
    EXPECT_LE(shownFrames, 21);
    // A harvest while it slides out brings it straight back.
    hud->PlayShowAnim();
    EXPECT_EQ(hud->showState, 1);
    Frames(5, 0.1f);
    EXPECT_EQ(hud->showState, 2);
    EXPECT_FLOAT_EQ(hud->rectTransform->anchoredPosition.x, -123);
    // 3 s is enough for the two-second stay and the slide out, after which it is inactive.
    Frames(30, 0.1f);
    EXPECT_EQ(hud->showState, 4);
    EXPECT_FALSE(hud->gameObject()->activeSelf());
}

TEST_F(FarmingWidgets, TwoHarvestsAFractionApartLetTheSecondBarWin) {
    WarehouseHud* hud = Hud();
    // From 10 to 12 of 100; the text starts at the old count.
    hud->PlayHarvestEff("crop_11", {1, 2, 3}, 10, 12, 100);
    EXPECT_EQ(hud->sliderText->text, "10/100");
    Frames(1, 0.05f);
    hud->PlayHarvestEff("crop_11", {1, 2, 3}, 12, 14, 100);
    EXPECT_EQ(hud->spriteCache.size(), 1u);  // loaded once, then cached
    Frames(1, 0.05f);
    // The second tween began at once: the first is gone, the bar at its own start.
    EXPECT_EQ(hud->sliderText->text, "12/100");
    Frames(4, 0.05f);
    // By 0.25 s after the second harvest its tween has reached the end, 14 of 100, a slider value
    // of 0.14.
    EXPECT_EQ(hud->sliderText->text, "14/100");
    EXPECT_NEAR(hud->slider->value, 0.14f, 1e-4);
    // One more second gives a surviving first tween time to write 12 over the 14.
    Frames(20, 0.05f);
    EXPECT_EQ(hud->sliderText->text, "14/100");  // the first never completes over it
}

TEST_F(FarmingWidgets, ASpriteThatDoesNotLoadStillShowsTheCounterAndLosesNoEffect) {
    WarehouseHud* hud = Hud();
    host.loadSprites = false;
    hud->PlayHarvestEff("missing", {}, 1, 2, 10);
    EXPECT_EQ(hud->showState, 1);
    // The effect is back in the pool, not left out without a sprite.
    EXPECT_EQ(hud->effectHarvestFlyObjPool->IdleCount(), 1u);
    EXPECT_EQ(hud->sliderText, nullptr);  // the bar was never touched
}

class SeedDrags : public FarmingWidgets {
protected:
    void SetUp() override {
        FarmingWidgets::SetUp();
        engine::GameObject* list = Make("List");
        list->AddComponent<engine::RectTransform>();
        scroll = list->AddComponent<::ReuseScrollRect>();
        scroll->content = Make("Content", list->transform())->AddComponent<engine::RectTransform>();
        // Counts the drag events that reach the list.
        scroll->onDrag = [this] { ++scrolled; };
        engine::GameObject* cell = Make("Seed", list->transform());
        cell->AddComponent<engine::RectTransform>();
        cell->AddComponent<engine::CanvasGroup>();
        seed = cell->AddComponent<FarmSeedItem>();
        seed->Init(7, std::make_shared<engine::Sprite>("seed7"), scroll);
        seed->onConfirmDragDirection = [this](bool s) { decided.push_back(s ? "scroll" : "plant"); };
        // Records each look-up and finds no field, so these drags plant nothing.
        FarmScreenLookup::Current().fieldAt = [this](engine::Vector2 p) {
            looked.push_back(p);
            return nullptr;
        };
    }
    // Presses at (100, 100) and drags half way, all the way and then half a pixel back. For (200,
    // 71) the half-way point is 35.5 up and 100 across, within both limits; the full move passes
    // 70 and looks up; the last step is 0.25 squared and does not.
    void Drag(engine::Vector2 to) {
        engine::PointerEventData e;
        e.position = {100, 100};
        seed->OnPointerDown(e);
        seed->OnBeginDrag(e);
        e.position = {100 + to.x * 0.5f, 100 + to.y * 0.5f};
        seed->OnDrag(e);
        e.position = {100 + to.x, 100 + to.y};
        seed->OnDrag(e);
        e.position = {99.5f + to.x, 100 + to.y};  // under a pixel: no new look-up
        seed->OnDrag(e);
    }
    ::ReuseScrollRect* scroll = nullptr;
    FarmSeedItem* seed = nullptr;
    int scrolled = 0;
    std::vector<std::string> decided;
    std::vector<engine::Vector2> looked;
};

TEST_F(SeedDrags, UprightFirstThenSidewaysDecidesBetweenPlantingAndScrolling) {
    struct Case {
        engine::Vector2 move;
        const char* decision;  // "" stays undecided
        bool lookedUp;
    };
    // Around the limits of 70 up and 131 across: exactly (131, 70) decides nothing, 71 up or 132
    // across does, and a downward 71 counts like an upward one.
    const Case cases[] = {
        {{200, 60}, "scroll", false}, {{200, 71}, "plant", true}, {{0, -71}, "plant", true},
        {{131, 70}, "", false},       {{132, 0}, "scroll", false},
    };
    for (const Case& c : cases) {
        decided.clear();
        looked.clear();
        scrolled = 0;
        Drag(c.move);
        EXPECT_EQ(decided.empty() ? std::string() : decided[0], c.decision) << c.move.x << "," << c.move.y;
        // The decision is reported once per press at the most.
        EXPECT_LE(decided.size(), 1u);
        const bool planting = std::string(c.decision) == "plant";
        EXPECT_EQ(seed->canvasGroup->alpha, planting ? 0.0f : 1.0f);
        EXPECT_EQ(looked.size(), c.lookedUp ? 1u : 0u) << c.move.x << "," << c.move.y;
        EXPECT_EQ(scrolled, planting ? 1 : 3);  // the list has every event until the drag plants
        engine::PointerEventData e;
        seed->OnEndDrag(e);
        seed->OnPointerUp(e);
        // Planting hid the cell; ending the drag brings it back.
        EXPECT_EQ(seed->canvasGroup->alpha, 1.0f);
    }
}

// A locked seed cell raises its own pointer callbacks and passes them to the
// list; it takes no drag, so a drag on it goes up to the list.
TEST_F(SeedDrags, ALockedSeedTakesTapsAndLeavesDragsToTheList) {
    engine::GameObject* cell = Make("Locked", scroll->transform());
    auto* locked = cell->AddComponent<FarmLockedSeedItem>();
    locked->Init(scroll);
    std::vector<std::string> heard;
    locked->onPointerDown = [&] { heard.push_back("cell down"); };
    locked->onPointerUp = [&] { heard.push_back("cell up"); };
    scroll->onPointerDown = [&] { heard.push_back("list down"); };
    scroll->onPointerUp = [&] { heard.push_back("list up"); };
    engine::PointerEventData e;
    // ExecuteHierarchy stops at the first object that handles the event, so the list hears a press
    // through the cell and not twice.
    engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerDownHandler>(cell, [&](auto& h) { h.OnPointerDown(e); });
    // The cell has no drag handler, so the event climbs to its parent, the list.
    const engine::GameObject* dragTarget = engine::ExecuteEvents::ExecuteHierarchy<engine::IDragHandler>(
        cell, [&](auto& h) { h.OnDrag(e); });
    engine::ExecuteEvents::ExecuteHierarchy<engine::IPointerUpHandler>(cell, [&](auto& h) { h.OnPointerUp(e); });
    EXPECT_EQ(heard, (std::vector<std::string>{"cell down", "list down", "cell up", "list up"}));
    EXPECT_EQ(dragTarget, scroll->gameObject());
    EXPECT_EQ(scrolled, 1);
}

TEST_F(FarmingWidgets, TheFishingBubbleHidesAtTheNextTouchOnly) {
    engine::GameObject* go = Make("Bubble");
    go->AddComponent<FishingProbBubble>();
    // Frames without a touch leave it shown.
    Frames(2, 0.1f);
    EXPECT_TRUE(go->activeSelf());
    Core::TouchSystem::Gesture touch;
    Core::TouchSystem::Skivan::On_TouchStart.Invoke(touch);
    EXPECT_TRUE(go->activeSelf());  // until the frame ends
    Frames(1, 0.1f);
    EXPECT_FALSE(go->activeSelf());
    // Shown again it starts clear and no longer listens while hidden.
    go->SetActive(true);
    Frames(1, 0.1f);
    EXPECT_TRUE(go->activeSelf());
    go->SetActive(false);
    // Counted while hidden; showing it must add exactly one listener.
    const size_t listeners = Core::TouchSystem::Skivan::On_TouchStart.Count();
    go->SetActive(true);
    EXPECT_EQ(Core::TouchSystem::Skivan::On_TouchStart.Count(), listeners + 1);
}

// A ripe field 3 under the finger, the counter and the harvest tool.
class HarvestDrags : public FarmingWidgets {
protected:
    void SetUp() override {
        FarmingWidgets::SetUp();
        fieldObj = Make("Field");
        fieldObj->AddComponent<engine::MeshRenderer>();
        Make("Farmland", fieldObj->transform())->AddComponent<engine::MeshRenderer>();
        Make("FarmPlant", fieldObj->transform())->AddComponent<engine::SpriteRenderer>();
        // Field 3 holds crop 11 with its second time already reached, which makes it ripe. The
        // record is in place before the instance streams in.
        host.fields.fields[3] = {11, static_cast<int32_t>(host.now - 100), static_cast<int32_t>(host.now)};
        instance.StreamIn(production);
        instance.Load(fieldObj);
        field = production.FieldManager()->GetBuildByFuncId(3);
        field->Tick(1, 1);
        // An x below 500 is on the field, the rest is off it.
        FarmScreenLookup::Current().fieldAt = [this](engine::Vector2 p) { return p.x < 500 ? field : nullptr; };
        hud = Hud();
        engine::GameObject* go = Make("Harvest");
        go->AddComponent<engine::CanvasGroup>();
        tool = go->AddComponent<FarmHarvestItem>();
        // With a yield of 2 the counter is to start from 28.
        host.warehouse.count = 30;
    }
    void TearDown() override {
        // The instance leaves its adapter while the adapter still lives.
        instance.StreamOut();
        production.Destroy();
        instance.Unload();
        FarmingWidgets::TearDown();
    }
    // One whole drag; afterwards the tool ignores drag events until the next start.
    void DragTo(std::vector<engine::Vector2> points) {
        engine::PointerEventData e;
        tool->OnBeginDrag(e);
        for (engine::Vector2 p : points) {
            e.position = p;
            tool->OnDrag(e);
        }
        tool->OnEndDrag(e);
    }
    testing::TestInstanceObject instance{{4, 1, 3}, 0, {2, 2, 6, 6}};
    ProductionManagerFuncDataAdapter production;
    engine::GameObject* fieldObj = nullptr;
    Field* field = nullptr;
    WarehouseHud* hud = nullptr;
    FarmHarvestItem* tool = nullptr;
};

TEST_F(HarvestDrags, TheScriptsAnswerDecidesBetweenNothingBlinkRefreshAndHarvest) {
    ASSERT_TRUE(field->IsCanHarvest());
    struct Case {
        int32_t answer;
        bool blinks, harvested, flies;
    };
    // The harvest comes last, since the other answers leave the field ripe and it does not.
    const Case cases[] = {{-2, false, false, false}, {-1, true, false, false}, {0, false, false, false}, {11, false, true, true}};
    float x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        host.fields.asked.clear();
        host.fields.harvestAnswer = c.answer;
        // Stops a blink left from the case before.
        field->EndPlayBlink();
        // The tool keeps its last point between drags, so each case moves 10 pixels on; at the
        // same spot it would ask nothing.
        DragTo({{x += 10, 100}});
        EXPECT_EQ(host.fields.asked, (std::vector<std::string>{"harvest 3"}));
        EXPECT_EQ(field->PlayRedBlinkTime() > 0, c.blinks);
        EXPECT_EQ(field->IsCanHarvest(), !c.harvested);
        // State 1 is the counter sliding in, which the harvest effect starts.
        EXPECT_EQ(hud->showState == 1, c.flies);
        if (c.flies) {
            EXPECT_EQ(hud->sliderText->text, "28/100");  // the count before the harvest's yield of 2
            EXPECT_EQ(hud->spriteCache.count("icon11"), 1u);
        }
    }
}

TEST_F(HarvestDrags, OffAFieldOrOutsideTheSelectedOneNothingIsAsked) {
    host.fields.harvestAnswer = 11;
    // The half pixel from 600 to 600.5 is skipped, which leaves two look-ups, both off the field.
    DragTo({{600, 100}, {600.5f, 100}, {700, 100}});
    EXPECT_EQ(host.fields.asked, (std::vector<std::string>{"stay 0", "stay 0"}));  // one look-up per pixel moved
    host.fields.asked.clear();
    // Field 3 is ripe and under the finger but is not the selected one.
    host.fields.selected = 8;
    DragTo({{100, 100}});
    EXPECT_TRUE(host.fields.asked.empty());
    EXPECT_TRUE(field->IsCanHarvest());
    // A drag that was ended takes no more events until the next start.
    host.fields.selected = 0;
    engine::PointerEventData e;
    // 20 pixels on from the last point, so only the ended drag can hold it back.
    e.position = {120, 100};
    tool->OnDrag(e);
    EXPECT_TRUE(host.fields.asked.empty());
}

TEST_F(HarvestDrags, APressedToolLongTapsAtTheNextFrame) {
    std::vector<std::string> seen;
    tool->onLongTap = [&] { seen.push_back("long"); };
    tool->onLongTapOver = [&] { seen.push_back("over"); };
    engine::PointerEventData e;
    tool->OnPointerDown(e);
    EXPECT_TRUE(seen.empty());
    // Three frames, one long tap: it is raised once per press.
    Frames(3, 0.1f);
    tool->OnPointerUp(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"long", "over"}));
}

}  // namespace farming_widgets_test
}  // namespace
}  // namespace home
