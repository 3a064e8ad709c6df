// The update screen's own behaviour: the logo by language, the user id and
// version rows, the repair button's offer to restart with a repair, and the
// inset for a display cut-out.

#include "startup/legacy/update_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/android_java.h"
#include "engine/game_object.h"
#include "engine/platform_facts.h"
#include "engine/png.h"
#include "engine/resources.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "runtime/platform/platform_tool.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/legacy/update_logic.h"
#include "startup/testing/boot_fixture.h"

namespace {

using engine::android::JavaBridge;

class CountingExits : public Core::PlatformToolOther {
public:
    explicit CountingExits(int* exits) : exits_(exits) {}
    void Exit(float) override { ++*exits_; }

private:
    int* exits_;
};

class UpdateControllerTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        platform_ = engine::Application::platform();
        UpdateLogic::ResetForTests();
        BootContentHooks hooks;
        hooks.getUpdateText = [](int id) { return "t" + std::to_string(id); };
        hooks.getLanguage = [this] { return language; };
        BootContentHooks::Install(hooks);
        Core::SetPlatformToolForTests(std::make_unique<CountingExits>(&exits));
    }
    void TearDown() override {
        Core::SetPlatformToolForTests(nullptr);
        engine::PlatformFacts::Reset();
        engine::Application::SetPlatform(platform_);
        UpdateLogic::ResetForTests();
        BootTest::TearDown();
    }
    void WriteLogo(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
        rgba[0] = 255;  // the top-left pixel is red
        rgba[3] = 255;
        std::vector<uint8_t> png;
        ASSERT_TRUE(engine::EncodePng(rgba.data(), w, h, png));
        const auto path = resources() / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
    }
    int language = 3;
    int exits = 0;
    engine::RuntimePlatform platform_ = engine::RuntimePlatform::Android;
};

TEST_F(UpdateControllerTest, LogoTexturePerLanguage) {
    for (auto [lang, ios, name] : {std::tuple{4, false, "Logo/logoCN"},
                                   {5, false, "Logo/logoJP"},
                                   {8, true, "Logo/logoTW"},
                                   {13, false, "Logo/logoKR"},
                                   {15, false, "Logo/logoAR"},
                                   {3, true, "Logo/logoEN_Ios"},
                                   {6, false, "Logo/logoEN_Android"}})
        EXPECT_EQ(UpdateController::LogoTextureName(lang, ios), name) << lang;
}

TEST_F(UpdateControllerTest, FirstFrameShowsTheLogoTheIdAndTheVersion) {
    WriteLogo("Logo/logoJP", 6, 4);
    language = 5;
    UpdateController c;
    c.Start();
    ASSERT_TRUE(c.logoShown);
    EXPECT_EQ(c.logoSize.x, 6);
    EXPECT_EQ(c.logoSize.y, 4);
    ASSERT_TRUE(c.logoSprite && c.logoSprite->texture);
    EXPECT_FLOAT_EQ(c.logoSprite->pivot.x, 0.5f);
    EXPECT_EQ(c.logoSprite->texture->GetPixel(0, 3).r, 255);  // the image's top row is the texture's last
    EXPECT_FALSE(c.loadingShown);
    EXPECT_EQ(c.versionText, Config::Version());

    // A language without its texture leaves the logo hidden; the rest still runs.
    language = 13;
    UpdateController missing;
    missing.Start();
    EXPECT_FALSE(missing.logoShown);
    EXPECT_FALSE(missing.loadingShown);
    EXPECT_EQ(missing.versionText, Config::Version());
    EXPECT_TRUE(missing.repairListening);
}

TEST_F(UpdateControllerTest, RepairButtonOffersARestartWithARepair) {
    engine::PlayerPrefs::SetInt("RepairCode", 1);
    UpdateController c;
    c.ClickRepair();  // no handler before the first frame
    EXPECT_FALSE(c.queryShown);
    c.Start();

    // No network: a notice whose button only lifts the pause.
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::NotReachable);
    c.ClickRepair();
    EXPECT_TRUE(c.isPaused());
    EXPECT_TRUE(c.confirmShown);
    EXPECT_EQ(c.des, "t165");
    c.ClickConfirm();
    EXPECT_FALSE(c.isPaused());
    EXPECT_TRUE(c.queryShown);

    // Declined: the pause lifts and the dialog goes.
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    c.ClickRepair();
    EXPECT_FALSE(c.titleShown);
    EXPECT_EQ(c.des, "t2903");
    EXPECT_EQ(c.doneText, "t1");
    EXPECT_EQ(c.failureText, "t2");
    c.ClickFailure();
    EXPECT_FALSE(c.isPaused());
    EXPECT_FALSE(c.queryShown);
    EXPECT_EQ(exits, 0);

    // Accepted: the manual-repair bit for the next start, then quit.
    c.ClickRepair();
    c.ClickDone();
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 9);
    EXPECT_EQ(exits, 1);

    // Hidden or removed, the button does nothing.
    c.hideQueryView();
    c.hideRepairBtn();
    c.ClickRepair();
    EXPECT_FALSE(c.queryShown);
    c.showRepairBtn();
    c.OnDestroy();
    c.ClickRepair();
    EXPECT_FALSE(c.queryShown);
}

TEST_F(UpdateControllerTest, NotchInsetsTheScreenByTheParentsShare) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "getSafeInsetLeft", int32_t{80});
    auto* parent = engine::GameObject::Create("Canvas")->AddComponent<engine::RectTransform>();
    parent->sizeDelta = {540, 960};  // half the 1080 px screen
    auto* own = engine::GameObject::Create("UpdateView")->AddComponent<engine::RectTransform>();
    own->gameObject()->transform()->SetParent(parent->gameObject()->transform());
    own->SetAnchors({0, 0}, {1, 1});
    own->sizeDelta = {0, 0};  // stretched over the parent
    UpdateController c;

    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "isNotch", false);
    c.SetNotch(own);
    EXPECT_FLOAT_EQ(own->offsetMin().x, 0);

    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "isNotch", true);
    c.SetNotch(own);
    EXPECT_FLOAT_EQ(own->offsetMin().x, 40);
    EXPECT_FLOAT_EQ(own->offsetMin().y, 0);
    EXPECT_FLOAT_EQ(own->offsetMax().x, -40);
}

}  // namespace

namespace {

TEST_F(UpdateControllerTest, ViewLoadsTheScreenFromTheBuiltInResourcesAndDestroysIt) {
    engine::Resources::RegisterTemplate(UpdateView::UpdateRootAsset, [] {
        auto* root = engine::GameObject::Create("UpdateRoot");
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->transform()->SetParent(root->transform());
        auto* view = engine::GameObject::Create("UpdateView");
        view->transform()->SetParent(canvas->transform());
        view->AddComponent<UpdateController>();
        return root;
    });
    auto view = UpdateView::onCreate(false);
    ASSERT_NE(view->UpdateRoot, nullptr);
    auto* controller = view->updateUI->GetComponent<UpdateController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->textRefreshes, 1);  // texts re-applied for the language
    view->setPercent(0.2f, 0.15f, 2);
    EXPECT_FLOAT_EQ(controller->target, 0.35f);
    Frames(1);
    EXPECT_TRUE(controller->repairListening);  // its first frame ran
    view->destroy();
    EXPECT_EQ(view->UpdateRoot, nullptr);
    view->setPercent(1, 0, 0);  // answered by the empty controller now
    EXPECT_FALSE(view->controller->isPaused());

    // Hidden, or without the asset: nothing is loaded and every call is answered.
    for (bool hidden : {true, false}) {
        engine::Resources::Reset();
        engine::Resources::SetRoot(resources().string());
        auto none = UpdateView::onCreate(hidden);
        EXPECT_EQ(none->UpdateRoot, nullptr);
        none->controller->Pause();
        EXPECT_FALSE(none->controller->isPaused());
    }
}

}  // namespace
