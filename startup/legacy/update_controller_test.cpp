// The update screen's own behaviour: the logo by language, the user id and
// version rows, the repair button's offer to restart with a repair, and the
// inset for a display cut-out.

#include "startup/legacy/update_controller.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/android_java.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/platform_facts.h"
#include "engine/screen.h"
#include "engine/png.h"
#include "engine/resources.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "runtime/core/progress_simulator.h"
#include "runtime/platform/platform_tool.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/legacy/update_logic.h"
#include "startup/testing/boot_fixture.h"

namespace {
namespace update_controller_test {

using engine::android::JavaBridge;

// Stands in for the platform tool so that a request to quit only adds one to a counter. The
// counter belongs to the fixture and is held by plain pointer, so TearDown takes this tool out
// again before the fixture goes away.
class CountingExits : public Core::PlatformToolOther {
public:
    explicit CountingExits(int* exits) : exits_(exits) {}
    void Exit(float) override { ++*exits_; }

private:
    int* exits_;
};

// Gives each test a fresh UpdateLogic, a text lookup that answers with the id it was asked for, a
// language the test can set, and a quit that is counted instead of carried out. TearDown undoes
// the process-wide settings, since they would otherwise reach the next test.
class UpdateControllerTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        // Kept because a test may set another platform; TearDown puts this one back.
        platform_ = engine::Application::platform();
        UpdateLogic::ResetForTests();
        BootContentHooks hooks;
        // The text for id 165 is "t165", so a check on a shown string proves which id the screen
        // asked for.
        hooks.getUpdateText = [](int id) { return "t" + std::to_string(id); };
        // Reads the member at the time of the call, so a test can change language after SetUp and
        // the next controller sees the new value.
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
    // Writes a transparent PNG with one red pixel under the test's resource folder. The name is
    // the resource name without its extension.
    void WriteLogo(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
        // One marked corner is enough to show which way up the image was loaded: in the 4 pixel
        // high logo below, the top row comes back as y = 3.
        rgba[0] = 255;  // the top-left pixel is red
        rgba[3] = 255;
        std::vector<uint8_t> png;
        ASSERT_TRUE(engine::EncodePng(rgba.data(), w, h, png));
        const auto path = resources() / (name + ".png");
        // Names such as "Logo/logoJP" contain a folder, which has to exist before the stream can
        // create the file.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
    }
    int language = 3;
    int exits = 0;
    engine::RuntimePlatform platform_ = engine::RuntimePlatform::Android;
};

TEST_F(UpdateControllerTest, LogoTexturePerLanguage) {
    // Each row is a language id, the iOS flag and the expected name. Languages 3 and 6 both end at
    // the English logo, and there the flag picks the _Ios or _Android texture. The language is
    // printed on failure to tell the rows apart.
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
    // The controller stands on its own here, with no widgets set, so the checks read its own
    // fields and Start is called by hand.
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
    // Only logoJP was written, so language 13 asks for logoKR and finds no file.
    UpdateController missing;
    missing.Start();
    EXPECT_FALSE(missing.logoShown);
    EXPECT_FALSE(missing.loadingShown);
    EXPECT_EQ(missing.versionText, Config::Version());
    EXPECT_TRUE(missing.repairListening);
}

TEST_F(UpdateControllerTest, RepairButtonOffersARestartWithARepair) {
    // One bit is already set, so the 9 expected further down proves that accepting adds bit 8 to
    // the stored code (1 | 8) and does not overwrite it.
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
    // Confirming ends the pause but leaves queryShown set. That differs from declining, which
    // clears both.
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
    // Exits is still 0 after this, so declining never reaches the platform tool.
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
    // Brings the button back before OnDestroy, so that the last click is stopped by the removed
    // handler and not by the hidden button.
    c.showRepairBtn();
    c.OnDestroy();
    c.ClickRepair();
    EXPECT_FALSE(c.queryShown);
}

// The inset comes in screen pixels and has to be turned into the parent's units: 80 px on a 1080
// px wide screen with a 540 wide parent gives 80 * 540 / 1080 = 40.
TEST_F(UpdateControllerTest, NotchInsetsTheScreenByTheParentsShare) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Screen::SetResolution(1080, 1920);  // the screen an earlier test left is not this one
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "getSafeInsetLeft", int32_t{80});
    auto* parent = engine::GameObject::Create("Canvas")->AddComponent<engine::RectTransform>();
    parent->sizeDelta = {540, 960};  // half the 1080 px screen
    auto* own = engine::GameObject::Create("UpdateView")->AddComponent<engine::RectTransform>();
    own->gameObject()->transform()->SetParent(parent->gameObject()->transform());
    // With the anchors at the parent's corners, offsetMin and offsetMax are the distances from its
    // edges, so an inset can be read straight from them.
    own->SetAnchors({0, 0}, {1, 1});
    own->sizeDelta = {0, 0};  // stretched over the parent
    UpdateController c;

    // The inset of 80 is already scripted at this point, so a result of 0 shows that isNotch
    // decides whether it is used.
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "isNotch", false);
    c.SetNotch(own);
    EXPECT_FLOAT_EQ(own->offsetMin().x, 0);

    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "isNotch", true);
    c.SetNotch(own);
    EXPECT_FLOAT_EQ(own->offsetMin().x, 40);
    EXPECT_FLOAT_EQ(own->offsetMin().y, 0);
    // Only a left inset was scripted, yet the right edge moves in by the same 40, which keeps the
    // screen centred.
    EXPECT_FLOAT_EQ(own->offsetMax().x, -40);
}

}  // namespace update_controller_test
}  // namespace

namespace {
namespace update_controller_test {

TEST_F(UpdateControllerTest, ViewLoadsTheScreenFromTheBuiltInResourcesAndDestroysIt) {
    // The factory builds the tree the view expects, UpdateRoot over Canvas over UpdateView, with
    // the controller on the innermost object.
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
    // The target is the first value plus the second times the scale, with the scale held to 1: 0.2
    // + 0.15 * 1 = 0.35.
    EXPECT_FLOAT_EQ(controller->target, 0.35f);
    Frames(1);
    EXPECT_TRUE(controller->repairListening);  // its first frame ran
    view->destroy();
    EXPECT_EQ(view->UpdateRoot, nullptr);
    // After destroy the view still has a controller to call, so callers need no null check.
    view->setPercent(1, 0, 0);  // answered by the empty controller now
    EXPECT_FALSE(view->controller->isPaused());

    // Hidden, or without the asset: nothing is loaded and every call is answered.
    for (bool hidden : {true, false}) {
        // Drops the template registered above. Without this the pass with hidden = false would
        // find the asset and load it.
        engine::Resources::Reset();
        engine::Resources::SetRoot(resources().string());
        auto none = UpdateView::onCreate(hidden);
        EXPECT_EQ(none->UpdateRoot, nullptr);
        // The empty controller takes the call and keeps no state, so it never reports a pause.
        none->controller->Pause();
        EXPECT_FALSE(none->controller->isPaused());
    }
}

}  // namespace update_controller_test
}  // namespace

namespace {
namespace update_controller_test {

// A screen object built inactive, so its widgets are set before it wakes.
struct Screen {
    engine::GameObject* go = engine::GameObject::Create("UpdateView");
    Global::ProgressSimulator* easer = nullptr;
    UpdateController* c = nullptr;
    // The object is switched off before any component is added; otherwise the controller would
    // wake with its widgets still unset. Without an easer the pointer stays null.
    explicit Screen(bool withEaser) {
        go->SetActive(false);
        if (withEaser) easer = go->AddComponent<Global::ProgressSimulator>();
        c = go->AddComponent<UpdateController>();
    }
    void Wake() { go->SetActive(true); }
};

// Makes a text on an object of its own; with no parent given, the object stays at the top level.
engine::Text* TextObject(const std::string& name, engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform());
    return go->AddComponent<engine::Text>();
}

// A dialog button with its label, its own sound and one listener set on the asset.
engine::Button* DialogButton(const std::string& name, int* assetClicks) {
    auto* go = engine::GameObject::Create(name);
    auto* button = go->AddComponent<engine::Button>();
    // Stopped at the start, so isPlaying later on proves that a click started the sound.
    go->AddComponent<engine::AudioSource>()->Stop();
    // The child has to be called "Text", because Label looks it up by that name.
    TextObject("Text", go);
    // A persistent listener stays when the screen clears the runtime ones, so this counter hears
    // every raise of the button, whichever dialog is open. It is held by pointer and must outlive
    // the clicks.
    button->onClick.AddPersistentListener([assetClicks] { ++*assetClicks; });
    return button;
}

// Works only for buttons that have a "Text" child, as the result of Find is used unchecked.
std::string Label(engine::Button* b) {
    return b->transform()->Find("Text")->gameObject()->GetComponent<engine::Text>()->text;
}

TEST_F(UpdateControllerTest, EaserMovesTheShownProgressOverTime) {
    Screen s(true);
    // A short easing time, so that the 60 frames below are enough to arrive while the first three
    // are not.
    s.easer->Close2TargetTime = 0.1f;
    s.c->widgets.percent = TextObject("Percent");
    s.Wake();

    s.c->setPercent(0.2f, 0.15f, 2);  // scale clamped to 1
    EXPECT_FLOAT_EQ(s.easer->targetValue(), 0.35f);
    float last = 0;
    Frames(3);
    EXPECT_GT(s.c->slider, 0);
    EXPECT_LT(s.c->slider, 0.35f);  // eased, not jumped
    // The value may stand still but must never step back on its way to the target.
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_GE(s.c->slider, last);
        last = s.c->slider;
    }
    EXPECT_NEAR(s.c->slider, 0.35f, 0.001f);
    EXPECT_EQ(s.c->widgets.percent->text, "35%");

    // Hidden, the bar holds; Reset puts it back to 0 at once.
    s.c->HideSlider();
    // The target changes while the bar is hidden, and the shown value must not follow it.
    s.c->setPercent(0.9f, 0, 0);
    Frames(10);
    EXPECT_NEAR(s.c->slider, 0.35f, 0.001f);
    s.c->ShowSlider();
    // Reset drops the pending 0.9 as well as the shown value; if the target survived, the ten
    // frames below would move the bar off 0 again.
    s.c->Reset();
    EXPECT_FLOAT_EQ(s.c->slider, 0);
    Frames(10);
    EXPECT_FLOAT_EQ(s.c->slider, 0);

    // Stopped: the bar jumps to the target and no later step reaches it.
    s.c->setPercent(0.5f, 0, 0);
    s.c->StopProgress();
    EXPECT_FLOAT_EQ(s.c->slider, 0.5f);
    s.c->setPercent(0.8f, 0, 0);
    Frames(60);
    EXPECT_FLOAT_EQ(s.c->slider, 0.5f);

    // Without an easer the targets move nothing.
    Screen bare(false);
    bare.Wake();
    bare.c->setPercent(0.5f, 0, 0);
    bare.c->StopProgress();
    Frames(10);
    EXPECT_FLOAT_EQ(bare.c->slider, 0);
}

TEST_F(UpdateControllerTest, DialogsDriveTheirWidgetsSoundAndAnimator) {
    int doneAsset = 0, failureAsset = 0, confirmAsset = 0;
    Screen s(false);
    auto& w = s.c->widgets;
    w.query = engine::GameObject::Create("Query");
    auto* anim = engine::GameObject::Create("ui")->AddComponent<engine::Animator>();
    anim->transform()->SetParent(w.query->transform());
    anim->AddState("Idle", 1);
    anim->AddState("CommonOpenUI", 1);
    w.titleTextGo = engine::GameObject::Create("Title");
    w.titleText = TextObject("TitleText", w.titleTextGo);
    w.desText = TextObject("Des");
    w.doneButton = DialogButton("Done", &doneAsset);
    w.failureButton = DialogButton("Failure", &failureAsset);
    w.confirmBtn = DialogButton("Confirm", &confirmAsset);
    s.Wake();

    int oldDone = 0, newDone = 0;
    // The form with two answers uses the done and failure buttons and hides confirm. The empty
    // title hides the title object, and the null failure answer is allowed.
    s.c->showQueryView("", "body", "ok", "no", [&] { ++oldDone; }, nullptr);
    // Opening clears and raises every button once: only the asset's listeners hear it.
    EXPECT_EQ(std::tuple(doneAsset, failureAsset, confirmAsset), std::tuple(1, 1, 1));
    EXPECT_EQ(oldDone, 0);
    EXPECT_FALSE(w.titleTextGo->activeSelf());
    EXPECT_EQ(w.desText->text, "body");
    EXPECT_EQ(Label(w.doneButton), "ok");
    EXPECT_EQ(Label(w.failureButton), "no");
    EXPECT_TRUE(w.query->activeSelf());
    EXPECT_FALSE(w.confirmBtn->gameObject()->activeSelf());
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("CommonOpenUI"));

    s.c->ClickDone();
    EXPECT_EQ(oldDone, 1);
    EXPECT_TRUE(w.doneButton->GetComponent<engine::AudioSource>()->isPlaying());
    s.c->ClickFailure();  // no failure answer given: only its sound

    // A new dialog drops the old answers before it shows.
    anim->Play("Idle");
    // The form with one answer uses only the confirm button and hides done.
    s.c->showQueryView("Title", "second", "go", [&] { ++newDone; });
    // Done and failure were each raised by the first opening, by their click and by this opening,
    // which makes 3. Confirm was raised by the two openings only, which makes 2.
    EXPECT_EQ(std::tuple(doneAsset, failureAsset, confirmAsset), std::tuple(3, 3, 2));
    EXPECT_EQ(w.doneButton->onClick.runtimeCount(), 0u);
    // Raises the hidden button directly: had the first dialog's answer still been attached,
    // oldDone would become 2.
    w.doneButton->onClick.Invoke();
    EXPECT_EQ(oldDone, 1);
    EXPECT_TRUE(w.titleTextGo->activeSelf());
    EXPECT_EQ(w.titleText->text, "Title");
    EXPECT_EQ(Label(w.confirmBtn), "go");
    EXPECT_FALSE(w.doneButton->gameObject()->activeSelf());
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("CommonOpenUI"));
    s.c->ClickConfirm();
    EXPECT_EQ(newDone, 1);
    EXPECT_TRUE(w.confirmBtn->GetComponent<engine::AudioSource>()->isPlaying());
    s.c->hideQueryView();
    EXPECT_FALSE(w.query->activeSelf());
}

TEST_F(UpdateControllerTest, RepairPanelAndLanguageRefreshGoOverTheTexts) {
    Screen s(false);
    auto& w = s.c->widgets;
    w.log = TextObject("Log");
    w.titleText = TextObject("Title");
    w.repairGo = engine::GameObject::Create("Repair");
    auto* anim = engine::GameObject::Create("ui")->AddComponent<engine::Animator>();
    anim->transform()->SetParent(w.repairGo->transform());
    anim->AddState("Idle", 1);
    anim->AddState("CommonOpenUI", 1);
    w.repairTitleGo = engine::GameObject::Create("RepairTitle");
    w.repairText = TextObject("RepairText");
    w.repairTipText = TextObject("RepairTip");
    w.repairBtnGo = engine::GameObject::Create("RepairBtn");
    s.Wake();

    std::vector<std::string> refreshed;
    // Records names instead of changing texts, which shows both which widgets are visited and in
    // what order.
    UpdateController::SetTextRefresher([&](engine::Text* t) { refreshed.push_back(t->name()); });
    s.c->changeText();
    // The refresher is shared by all controllers and captures a local vector, so it has to be
    // removed before the test ends.
    UpdateController::SetTextRefresher(nullptr);
    // In the screen's order, the missing ones skipped.
    EXPECT_EQ(refreshed, (std::vector<std::string>{"Log", "Title", "RepairText", "RepairTip"}));

    w.log->SetText("old");
    // The log line is emptied whatever message is passed in.
    s.c->setLog("shown?");
    EXPECT_EQ(w.log->text, "");

    s.c->showRepairView("", "body", "tip");
    EXPECT_FALSE(w.repairTitleGo->activeSelf());
    EXPECT_EQ(w.repairText->text, "body");
    EXPECT_EQ(w.repairTipText->text, "tip");
    EXPECT_TRUE(w.repairGo->activeSelf());
    EXPECT_FALSE(w.repairBtnGo->activeSelf());
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("CommonOpenUI"));
    // While the panel is open, asking for the button has no effect; closing the panel is what
    // brings it back.
    s.c->showRepairBtn();
    EXPECT_FALSE(w.repairBtnGo->activeSelf());
    s.c->hideRepairView();
    EXPECT_TRUE(w.repairBtnGo->activeSelf());
    EXPECT_FALSE(w.repairGo->activeSelf());
    EXPECT_EQ(w.repairTipText->text, "");
}

TEST_F(UpdateControllerTest, RepairButtonClickReachesTheHandlerFromItsFirstFrame) {
    int assetClicks = 0;
    Screen s(false);
    s.c->widgets.btnRepair = DialogButton("Repair", &assetClicks);
    // The button's own object is also the one that gets shown and hidden, so a single object fills
    // both widget slots.
    s.c->widgets.repairBtnGo = s.c->widgets.btnRepair->gameObject();
    s.Wake();
    // Waking the object is not enough: the handler is attached on the first frame, so this click
    // reaches only the asset's listener.
    s.c->widgets.btnRepair->onClick.Invoke();
    EXPECT_FALSE(s.c->isPaused());  // no handler before the first frame
    Frames(1);
    s.c->widgets.btnRepair->onClick.Invoke();
    EXPECT_TRUE(s.c->isPaused());
    EXPECT_TRUE(s.c->queryShown);
    engine::Object::Destroy(s.go);
    // Runs a frame with the object destroyed while the counter its listener points to is still in
    // scope.
    Frames(1);
}

}  // namespace update_controller_test
}  // namespace
