/*
 * Checks the layout components on a UI canvas: safe-area anchors, top-bar positions, presets, a
 * locked toggle, comic panels and a popup that reacts to presses. Several tests build their object
 * inactive, fill in its fields and then activate it, because the components read those fields when
 * they wake. The safe-area tests change static state of the screen and of SafeAreaRect, which the
 * fixture puts back after each test.
 */
#include "ui/effects/safe_area_rect.h"

#include "ui/effects/check_click_in_gameobject.h"
#include "ui/effects/comic_set.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/ui_fixture.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"

namespace {
namespace safe_area_rect_test {

using engine::Vector2;

class LayoutTest : public engine::testing::UITest {
protected:
    void TearDown() override {
        // The shared rectangle is static; left filled, the next component's Awake would take it
        // instead of computing its own.
        SafeAreaRect::cacheSafeArea = {};
        engine::Screen::SetSafeArea({});
        engine::Screen::SetResolution(w0, h0);
        UITest::TearDown();
    }
    // Read when the fixture is constructed, before a test body can change the resolution.
    int w0 = engine::Screen::width(), h0 = engine::Screen::height();
};

TEST_F(LayoutTest, SafeAreaAnchorsAndTheSharedRectangle) {
    engine::Screen::SetResolution(2400, 1080);
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    engine::Screen::SetSafeArea({96, 0, 2304, 1080});
    auto* a = AddUI(canvas, "A", {0, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    a->gameObject()->AddComponent<SafeAreaRect>();
    EXPECT_NEAR(a->anchorMin.x, 0.02f, 1e-6);
    EXPECT_FLOAT_EQ(a->anchorMin.y, 0);
    EXPECT_NEAR(a->anchorMax.x, 0.98f, 1e-6);
    EXPECT_FLOAT_EQ(a->anchorMax.y, 1);
    // A later one reuses the shared rectangle as it stands.
    SafeAreaRect::cacheSafeArea = {0.1f, 0, 0.9f, 1};
    // No frame runs after this, so Update cannot recompute the rectangle and the anchor shows what
    // Awake took.
    auto* b = AddUI(canvas, "B", {0, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    b->gameObject()->AddComponent<SafeAreaRect>();
    EXPECT_FLOAT_EQ(b->anchorMin.x, 0.1f);
}

TEST_F(LayoutTest, TopBarPositions) {
    auto* go = engine::GameObject::Create("Top");
    // Awake reads the elements, so it has to wait until the list is filled.
    go->SetActive(false);
    auto* top = go->AddComponent<TopUIAniBehaviour>();
    auto* l = AddUI(canvas, "L", {10, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    auto* c = AddUI(canvas, "C", {20, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    auto* r = AddUI(canvas, "R", {30, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    top->elements = {{l, TopUIAnchor::Left}, {c, TopUIAnchor::Center}, {r, TopUIAnchor::Right}};
    go->SetActive(true);
    EXPECT_EQ(top->Count(), 3);
    // The base (30, 0) plus the right offset (70, 95).
    EXPECT_EQ(r->anchoredPosition, (Vector2{100, 95}));  // placed at pos2
    // The centre moves by half the fix, 20 + 20 = 40, the right one by all of it, 30 + 40 = 70,
    // and the left one stays. The right pos2 follows to 70 + 70 = 140.
    top->RefreshPos({40, 0});
    EXPECT_EQ(top->elements[0].pos1, (Vector2{10, 0}));
    EXPECT_EQ(top->elements[1].pos1, (Vector2{40, 0}));
    EXPECT_EQ(top->elements[2].pos1, (Vector2{70, 0}));
    EXPECT_EQ(top->elements[2].pos2, (Vector2{140, 95}));
    engine::Object::DestroyImmediate(go);
}

TEST_F(LayoutTest, PresetsAndALockedToggle) {
    EXPECT_EQ(RectTransformExt::ConvertTypeToPosition(PredefineUIPosition::Center_Top),
              (PredefinePositionXY{PredefineXType::Center, PredefineYType::Top}));
    // 0 is no preset and falls back to the centre on both axes.
    EXPECT_EQ(RectTransformExt::ConvertTypeToPosition(static_cast<PredefineUIPosition>(0)), PredefinePositionXY{});
    auto* rt = AddUI(canvas, "P", {0, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    RectTransformExt::SetUIAnchor(rt, PredefineUIPosition::Stretch_Stretch);
    RectTransformExt::SetUIPivot(rt, PredefineUIPosition::Stretch_Stretch);  // stretch keeps the pivot
    EXPECT_EQ(rt->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(rt->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(rt->pivot, (Vector2{0.5f, 0.5f}));
    // Right_Bottom is 7: x type 3 gives pivot 1 and y type 1 gives pivot 0.
    RectTransformExt::SetUIPivot(rt, PredefineUIPosition::Right_Bottom);
    EXPECT_EQ(rt->pivot, (Vector2{1, 0}));
    // A null rectangle must be ignored, not dereferenced.
    RectTransformExt::SetUIAnchor(nullptr, PredefineUIPosition::Left_Top);

    auto* go = AddUI(canvas, "Toggle", {0, 0}, {100, 100}, false);
    // Added before the toggle, whose Awake looks for it on the same object; added later it would
    // not be found.
    auto* change = go->AddComponent<ToggleItemChange>();
    change->toggleOffImage = AddUI(go, "Off", {0, 0}, {10, 10})->GetComponent<engine::Image>();
    change->lockGrayMat = std::make_shared<engine::Material>();
    auto* toggle = go->AddComponent<ExpandToggle>();
    int locked = 0;
    toggle->lockCallback.AddListener([&] { ++locked; });
    toggle->IsLock(true);
    EXPECT_EQ(change->toggleOffImage->material, change->lockGrayMat);
    engine::PointerEventData click;
    toggle->OnPointerClick(click);
    // A locked click runs the callback once and leaves the state alone.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(locked, 1);
    toggle->IsLock(false);
    EXPECT_EQ(change->toggleOffImage->material, nullptr);
    toggle->OnPointerClick(click);
    EXPECT_TRUE(toggle->isOn());
    // The flip reached ToggleItemChange through its listener, which hides the off image while the
    // toggle is on.
    EXPECT_FALSE(change->toggleOffImage->enabled());
}

TEST_F(LayoutTest, ComicPanelsKeepTheIllustrationsShapeAcrossTheParentsWidth) {
    auto* root = AddUI(canvas, "Comic", {0, 0}, {800, 600}, false);
    auto* comic = AddUI(root, "Set", {0, 0}, {10, 10}, false);
    comic->SetActive(false);
    auto* set = comic->AddComponent<ComicSet>();
    set->oriIllustration = AddUI(comic, "Ori", {0, 0}, {10, 10})->GetComponent<engine::Image>();
    auto texture = std::make_shared<engine::Texture>("page", 200, 100);
    set->oriIllustration->sprite = std::make_shared<engine::Sprite>("page", texture, engine::Rect{0, 0, 200, 100});
    auto* a = AddUI(comic, "A", {0, 0}, {300, 50}, false)->GetComponent<engine::RectTransform>();
    auto* b = AddUI(comic, "B", {0, 0}, {120, 70}, false)->GetComponent<engine::RectTransform>();
    // The null entry must be skipped without stopping the others.
    set->setIllustrations = {a, b, nullptr};
    comic->SetActive(true);
    engine::FrameDriver::RunFrame(kDt);
    // The component's parent is 800 wide and the picture 2 : 1.
    EXPECT_EQ(a->size(), (Vector2{300, 400}));
    EXPECT_EQ(b->size(), (Vector2{120, 400}));

    // A picture with no size changes nothing.
    auto* other = AddUI(root, "Other", {0, 0}, {10, 10}, false);
    other->SetActive(false);
    auto* flat = other->AddComponent<ComicSet>();
    flat->oriIllustration = AddUI(other, "Ori", {0, 0}, {10, 10})->GetComponent<engine::Image>();
    // A 0 by 0 picture has no ratio to work from, so the panel must keep its 50 by 60.
    flat->oriIllustration->sprite =
        std::make_shared<engine::Sprite>("none", std::make_shared<engine::Texture>("none", 0, 0), engine::Rect{});
    flat->setIllustrations = {AddUI(other, "C", {0, 0}, {50, 60}, false)->GetComponent<engine::RectTransform>()};
    other->SetActive(true);
    engine::FrameDriver::RunFrame(kDt);
    EXPECT_EQ(flat->setIllustrations[0]->size(), (Vector2{50, 60}));
}

TEST_F(LayoutTest, PopupClosesOnAPressOutsideUnlessAHandlerTakesIt) {
    auto* popup = AddUI(canvas, "Popup", {0, 0}, {400, 400});
    auto* check = popup->AddComponent<CheckClickInGameobject>();
    int closed = 0;
    check->OnCloseHandle = [&] { ++closed; };
    const Vector2 inside{960, 540}, outside{20, 20};
    // Touches hold for their frame only: ask from inside it, after the popup's check.
    bool pressOverUI = false;
    // The late update order, 2000, makes the probe ask after the popup has dealt with the press.
    auto* probe = engine::GameObject::Create("Probe")->AddComponent<engine::testing::Recorder>(&journal_, "probe", 2000);
    probe->onUpdate = [&] { pressOverUI = CheckClickInGameobject::GetTouchIsClickSceneObject(); };

    // A press inside keeps it; the press is over a UI object.
    touches.Down(0, inside);
    Frame();
    EXPECT_TRUE(popup->activeSelf());
    // OnCloseHandle runs on a press inside too, although the popup stays open.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(pressOverUI);
    touches.Up(0);
    Frame();
    EXPECT_FALSE(check->isEnterHandler());

    // With a close handler only it runs: a press outside leaves the popup shown.
    int handled = 0;
    check->closeHandle = [&] { ++handled; };
    touches.Down(0, outside);
    Frame();
    EXPECT_FALSE(pressOverUI);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(handled, 1);
    // closeHandle takes the place of OnCloseHandle here, so the earlier count of 1 does not move.
    EXPECT_EQ(closed, 1);
    touches.Up(0);
    Frame();

    // Without it a press outside hides the popup, and hiding resets the index.
    check->closeHandle = nullptr;
    // Any index other than -1 would do; it makes the reset visible.
    check->ShowIndex(4);
    touches.Down(0, outside);
    Frame();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(check->ShowIndex(), -1);
}

}  // namespace safe_area_rect_test
}  // namespace
