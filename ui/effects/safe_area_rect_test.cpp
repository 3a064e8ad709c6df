#include "ui/effects/safe_area_rect.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/testing/ui_fixture.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"

namespace {

using engine::Vector2;

class LayoutTest : public engine::testing::UITest {
protected:
    void TearDown() override {
        SafeAreaRect::cacheSafeArea = {};
        engine::Screen::SetSafeArea({});
        engine::Screen::SetResolution(w0, h0);
        UITest::TearDown();
    }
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
    auto* b = AddUI(canvas, "B", {0, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    b->gameObject()->AddComponent<SafeAreaRect>();
    EXPECT_FLOAT_EQ(b->anchorMin.x, 0.1f);
}

TEST_F(LayoutTest, TopBarPositions) {
    auto* go = engine::GameObject::Create("Top");
    go->SetActive(false);
    auto* top = go->AddComponent<TopUIAniBehaviour>();
    auto* l = AddUI(canvas, "L", {10, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    auto* c = AddUI(canvas, "C", {20, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    auto* r = AddUI(canvas, "R", {30, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    top->elements = {{l, TopUIAnchor::Left}, {c, TopUIAnchor::Center}, {r, TopUIAnchor::Right}};
    go->SetActive(true);
    EXPECT_EQ(top->Count(), 3);
    EXPECT_EQ(r->anchoredPosition, (Vector2{100, 95}));  // placed at pos2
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
    EXPECT_EQ(RectTransformExt::ConvertTypeToPosition(static_cast<PredefineUIPosition>(0)), PredefinePositionXY{});
    auto* rt = AddUI(canvas, "P", {0, 0}, {10, 10}, false)->GetComponent<engine::RectTransform>();
    RectTransformExt::SetUIAnchor(rt, PredefineUIPosition::Stretch_Stretch);
    RectTransformExt::SetUIPivot(rt, PredefineUIPosition::Stretch_Stretch);  // stretch keeps the pivot
    EXPECT_EQ(rt->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(rt->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(rt->pivot, (Vector2{0.5f, 0.5f}));
    RectTransformExt::SetUIPivot(rt, PredefineUIPosition::Right_Bottom);
    EXPECT_EQ(rt->pivot, (Vector2{1, 0}));
    RectTransformExt::SetUIAnchor(nullptr, PredefineUIPosition::Left_Top);

    auto* go = AddUI(canvas, "Toggle", {0, 0}, {100, 100}, false);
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
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(locked, 1);
    toggle->IsLock(false);
    EXPECT_EQ(change->toggleOffImage->material, nullptr);
    toggle->OnPointerClick(click);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(change->toggleOffImage->enabled());
}

}  // namespace
