// The name panel above the keyboard and the numbered notice.

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/keyboard.h"
#include "engine/screen.h"
#include "engine/template_check.h"
#include "engine/transform.h"
#include "engine/ui_controls.h"
#include "startup/video/launch_screen_helpers.h"

namespace {
namespace launch_screen_helpers_test {

class LaunchHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        platform_ = engine::Application::platform();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        engine::Screen::SetResolution(1000, 2000);
        auto* camObject = engine::GameObject::Create("UICamera");
        camera_ = camObject->AddComponent<engine::Camera>();
        camera_->orthographic = true;
        camera_->orthographicSize = 1000;  // one world unit a pixel, centred on 0
        UpdateCreateUserViewPos::SetUiCameraProvider([this] { return camera_; });
        panel_ = engine::GameObject::Create("Panel");
        panel_->transform()->SetPosition(engine::Vector3(0, -600, 0));  // 0.2 up the screen
        border_ = engine::GameObject::Create("Border");
        border_->transform()->SetParent(panel_->transform(), false);
        border_->transform()->SetLocalPosition(engine::Vector3(0, 500, 0));
        auto* host = engine::GameObject::Create("Host");
        mover_ = host->AddComponent<UpdateCreateUserViewPos>();
        mover_->toMoveTransform = panel_->transform();
        mover_->topBorderTransform = border_->transform();
        mover_->topBorderHeight = 100;
    }
    void TearDown() override {
        engine::TouchScreenKeyboard::SetVisibleHeight(0);
        UpdateCreateUserViewPos::SetUiCameraProvider(nullptr);
        engine::Application::SetPlatform(platform_);
        engine::Screen::SetResolution(1080, 1920);
        engine::FrameDriver::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    }
    float Y() const { return panel_->transform()->position().y; }

    engine::RuntimePlatform platform_{};
    engine::Camera* camera_ = nullptr;
    engine::GameObject* panel_ = nullptr;
    engine::GameObject* border_ = nullptr;
    UpdateCreateUserViewPos* mover_ = nullptr;
};

TEST_F(LaunchHelpersTest, PanelEasesAboveTheKeyboardAndBack) {
    Frames(1);
    EXPECT_NEAR(mover_->oriPercent, 0.2f, 1e-4f);
    engine::TouchScreenKeyboard::SetVisibleHeight(500);  // keyboard top at world -500
    Frames(1);
    // Target -500 + (1000 + 500) x 0.2 = -200; 30 % of the way from -600.
    EXPECT_NEAR(Y(), -480.0f, 0.01f);
    Frames(60);
    EXPECT_NEAR(Y(), -200.0f, 0.5f);
    engine::TouchScreenKeyboard::SetVisibleHeight(0);
    Frames(60);
    EXPECT_NEAR(Y(), -600.0f, 0.5f);  // never below its start
}

TEST_F(LaunchHelpersTest, ATallKeyboardNeverPushesTheTopBorderOffScreen) {
    Frames(1);
    engine::TouchScreenKeyboard::SetVisibleHeight(1900);
    Frames(120);
    const float borderTop = border_->transform()->position().y + 50;
    EXPECT_LE(borderTop, 1000.0f + 0.01f);
}

// The helpers as a screen carries them: a template loaded strictly with the
// panel's transforms linked by path; the panel rises over the keyboard and
// its top border stays on screen.
TEST_F(LaunchHelpersTest, AScreenTemplateCarriesTheHelpersWithTheirFields) {
    RegisterLaunchScreenKinds();
    engine::ComponentRegistry::Register<engine::InputField>("InputField");
    std::vector<std::string> faults;
    auto* screen = engine::BuildTemplateText(R"({"name": "CreateUser", "components": ["UpdateCreateUserViewPos", "DontDestroy"],
        "fields": {"UpdateCreateUserViewPos": {"toMoveTransform": "Panel", "topBorderTransform": "Panel/Border",
                                               "inputField": "Panel/Name", "topBorderHeight": 100, "defaultHeight": 0}},
        "children": [{"name": "Panel", "children": [{"name": "Border"}, {"name": "Name", "components": ["InputField"]},
                                                    {"name": "Notice", "components": ["LaunchDeviceRequireTextChange"],
                                                     "fields": {"LaunchDeviceRequireTextChange": {"str": ["[a]", "[b]", "[c]"]}}}]}]})",
                                             [&faults](const std::string& f) { faults.push_back(f); });
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(faults.empty()) << faults.front();
    auto* helper = screen->GetComponent<UpdateCreateUserViewPos>();
    ASSERT_NE(helper, nullptr);
    auto* panel = screen->transform()->Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(helper->toMoveTransform, panel);
    EXPECT_EQ(helper->topBorderTransform, panel->Find("Border"));
    EXPECT_NE(helper->inputField, nullptr);
    auto* notice = panel->Find("Notice")->gameObject()->GetComponent<LaunchDeviceRequireTextChange>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->str[2], "[c]");
    EXPECT_NE(screen->GetComponent<DontDestroy>(), nullptr);
    mover_->gameObject()->SetActive(false);  // the fixture's own helper stays out of it
    panel->SetPosition(engine::Vector3(0, -600, 0));
    panel->Find("Border")->SetLocalPosition(engine::Vector3(0, 500, 0));
    Frames(1);
    engine::TouchScreenKeyboard::SetVisibleHeight(1900);
    Frames(120);
    EXPECT_GT(panel->position().y, -600.0f) << "the panel rose";
    EXPECT_LE(panel->Find("Border")->position().y + 50, 1000.0f + 0.01f) << "its top border stays on screen";
}

struct FakeText : INumberedText {
    int i = 0;
    std::string value;
    int refreshes = 0;
    int index() const override { return i; }
    void SetValue(const std::string& v) override { value = v; }
    void SetText() override { ++refreshes; }
};

TEST(LaunchDeviceRequireText, NumbersTheLine) {
    auto* go = engine::GameObject::Create("Notice");
    auto* c = go->AddComponent<LaunchDeviceRequireTextChange>();
    FakeText text;
    c->text = &text;
    for (int i : {0, 4}) {
        text.i = i;
        c->RefreshShow();
        EXPECT_EQ(text.refreshes, 0) << i;
    }
    for (int i = 1; i <= 3; ++i) {
        text.i = i;
        c->RefreshShow();
        EXPECT_EQ(text.value, "(" + std::to_string(i) + ")");
    }
    EXPECT_EQ(text.refreshes, 3);
    engine::FrameDriver::Reset();
}

}  // namespace launch_screen_helpers_test
}  // namespace
