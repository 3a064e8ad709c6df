/*
 * Runs the update screen: its question dialogs, progress bar, repair panel and logo. Most calls
 * store their state in the controller's public fields and then mirror it to a widget if there is
 * one, so the logic also works with no screen at all. Progress takes a loop: the three-argument
 * setPercent gives the easer a target, and the easer's callback, wired in Awake, calls the
 * one-argument setPercent, which moves the bar value and the text. Dialog buttons lead through
 * Listen and Answer to callbacks that last until the next dialog. RegisterKinds and RegisterScreen
 * have to run before UpdateView::onCreate, which builds the screen from the registered template.
 */
#include "startup/legacy/update_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/template_check.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "net/login/help_class.h"
#include "runtime/core/config.h"
#include "runtime/core/global_definition.h"
#include "runtime/core/progress_simulator.h"
#include "runtime/core/runtime_kinds.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/platform_tool.h"
#include "services/device/device_info_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/config/update_return_code.h"
#include "startup/legacy/update_logic.h"
#include "startup/video/cg_players.h"

namespace {
// NaN needs its own case because std::clamp would hand it back unchanged; it becomes 0 here.
// Otherwise 1.3 gives 1 and -0.2 gives 0.
float Clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// One refresher shared by all controllers, empty until SetTextRefresher fills it. The
// function-local static is built on first use, so installing it does not depend on the start-up
// order of globals.
std::function<void(engine::Text*)>& TextRefresher() {
    static std::function<void(engine::Text*)> refresh;
    return refresh;
}

void SetText(engine::Text* widget, const std::string& text) {
    if (widget) widget->SetText(text);
}

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// A button's label is the plain text of its child "Text".
void SetLabel(engine::Button* button, const std::string& text) {
    if (!button) return;
    if (engine::Transform* child = button->transform()->Find("Text"))
        SetText(child->gameObject()->GetComponent<engine::Text>(), text);
}

void SetButtonShown(engine::Button* button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

// The animator of a panel sits on its child "ui".
engine::Animator* PanelAnimator(engine::GameObject* panel) {
    // A missing panel, "ui" child or animator ends in null, which PlayOpen ignores: the panel then
    // opens without its animation.
    if (!panel) return nullptr;
    engine::Transform* ui = panel->transform()->Find("ui");
    return ui ? ui->gameObject()->GetComponent<engine::Animator>() : nullptr;
}

void PlayOpen(engine::Animator* animator) {
    if (animator) animator->Play(Global::GlobalDefinition::CommonOpenUIHash());
}

// A dialog over the start video lets the player skip it.
void ApplyVideoSkip() {
    // Asked first, so that showing a dialog while no video controller exists does not fetch one.
    if (Global::Singleton::IsCreateInstance<CgLoginController>())
        Global::Singleton::GetInstance<CgLoginController>()->ApplySkip();
}
}  // namespace

void UpdateController::showQueryView(const std::string& t, const std::string& d, const std::string& doneBtnText,
                                     const std::string& failureBtnText, std::function<void()> doneCallback,
                                     std::function<void()> failureCallback) {
    ApplyVideoSkip();
    // Has to run before the new callbacks are stored below: it empties all three and strips the
    // buttons, so a later call would wipe this dialog's own answers.
    clearAllListener();
    // An empty title hides the title object. The widget then keeps its old text out of sight,
    // while the title field does become empty.
    titleShown = !t.empty();
    SetActive(widgets.titleTextGo, titleShown);
    title = t;
    if (titleShown) SetText(widgets.titleText, t);
    des = d;
    SetText(widgets.desText, d);
    doneShown = failureShown = true;
    confirmShown = false;
    SetQueryShown(true);
    SetButtonShown(widgets.doneButton, true);
    SetButtonShown(widgets.failureButton, true);
    SetButtonShown(widgets.confirmBtn, false);
    doneText = doneBtnText;
    failureText = failureBtnText;
    SetLabel(widgets.doneButton, doneBtnText);
    SetLabel(widgets.failureButton, failureBtnText);
    doneCallback_ = std::move(doneCallback);
    failureCallback_ = std::move(failureCallback);
    Listen(widgets.doneButton, &UpdateController::AnswerDone);
    Listen(widgets.failureButton, &UpdateController::AnswerFailure);
    PlayOpen(_animator);
}

// The one-answer dialog uses the confirm button alone, so doneBtnText and doneCallback end up in
// confirmText and confirmCallback_. doneText and failureText keep what an earlier dialog left;
// doneShown and failureShown tell whether they count.
void UpdateController::showQueryView(const std::string& t, const std::string& d, const std::string& doneBtnText,
                                     std::function<void()> doneCallback) {
    ApplyVideoSkip();
    clearAllListener();
    titleShown = !t.empty();
    SetActive(widgets.titleTextGo, titleShown);
    title = t;
    if (titleShown) SetText(widgets.titleText, t);
    des = d;
    SetText(widgets.desText, d);
    confirmShown = true;
    doneShown = failureShown = false;
    SetQueryShown(true);
    SetButtonShown(widgets.doneButton, false);
    SetButtonShown(widgets.failureButton, false);
    SetButtonShown(widgets.confirmBtn, true);
    confirmText = doneBtnText;
    SetLabel(widgets.confirmBtn, doneBtnText);
    confirmCallback_ = std::move(doneCallback);
    Listen(widgets.confirmBtn, &UpdateController::AnswerConfirm);
    PlayOpen(_animator);
}

// The listener names an Answer method instead of holding the callback, so the callback is looked
// up at the moment of the click. It keeps this and button as plain pointers and must not outlive
// either.
void UpdateController::Listen(engine::Button* button, void (UpdateController::*click)()) {
    if (!button) return;
    button->onClick.AddListener([this, button, click] {
        if (auto* audio = button->GetComponent<engine::AudioSource>()) audio->Play();
        (this->*click)();
    });
}

// When the callback opens another dialog, clearAllListener empties the very member this reference
// names. Called directly, the function would lose its captures while still running. An empty
// callback does nothing.
void UpdateController::Answer(const std::function<void()>& callback) {
    // A copy: the answer may open the next dialog.
    if (auto cb = callback) cb();
}

// The order matters: callbacks are dropped and code-added listeners removed before the Invoke, so
// that Invoke can neither run an old answer nor play the click sound set by Listen.
void UpdateController::clearAllListener() {
    // An old dialog's answers never run once another dialog is shown.
    doneCallback_ = failureCallback_ = confirmCallback_ = nullptr;
    for (engine::Button* button : {widgets.doneButton, widgets.failureButton, widgets.confirmBtn}) {
        if (!button) continue;
        button->onClick.RemoveAllListeners();
        // Only the listeners set on the screen asset hear this one.
        button->onClick.Invoke();
    }
    // Opening a dialog also makes the bar jump to its target instead of easing on behind it.
    SyncProgress();
}

void UpdateController::StopProgress() {
    if (!_progress) return;
    _progress->ForceSync();
    _progress->Clear();
}

void UpdateController::SyncProgress() {
    if (_progress) _progress->ForceSync();
}

void UpdateController::SetQueryShown(bool shown) {
    queryShown = shown;
    SetActive(widgets.query, shown);
}

// Answering does not hide a dialog by itself, because Answer only runs the callback; a callback
// that wants it gone calls this, as the decline answer in OnBtnRepairClicked does. Callbacks and
// listeners stay in place until clearAllListener.
void UpdateController::hideQueryView() { SetQueryShown(false); }

void UpdateController::SetRepairBtnShown(bool shown) {
    repairBtnShown = shown;
    SetActive(widgets.repairBtnGo, shown);
}

// The argument is ignored: each call blanks the log field and its widget.
void UpdateController::setLog(const std::string&) {
    logText.clear();
    SetText(widgets.log, "");
}

void UpdateController::SetTextRefresher(std::function<void(engine::Text*)> refresh) {
    TextRefresher() = std::move(refresh);
}

// The count rises before the refresher is looked up, so it counts requests, not refreshed texts.
// Only the six texts collected in Awake are visited; before Awake they are all null and get
// skipped.
void UpdateController::changeText() {
    ++textRefreshes;
    const auto& refresh = TextRefresher();
    if (!refresh) return;
    for (engine::Text* text : _texts)
        if (text) refresh(text);
}

// The percent row follows the slider row only when sliderGo is set. The easer is switched along
// with them, so a hidden bar does not go on easing.
void UpdateController::ShowSliderRows(bool shown) {
    sliderShown = easerEnabled = shown;
    if (widgets.sliderGo) {
        widgets.sliderGo->SetActive(shown);
        SetActive(widgets.percentGo, shown);
    }
    if (_progress) _progress->SetEnabled(shown);
}

// Target and current value both go to 0, which leaves the easer no distance to cover. The slider
// and percent fields are not written here; they follow through the easer's callback.
void UpdateController::Reset() {
    target = 0;
    if (!_progress) return;
    _progress->SetTarget(0);
    _progress->SetCur(0);
}

// "42" is shown as "ID:42"; an empty id stays empty, so no bare "ID:" appears.
void UpdateController::SetUserIdText(const std::string& userIdStr) {
    userIdText = userIdStr.empty() ? userIdStr : "ID:" + userIdStr;
    SetText(widgets.userIdText, userIdText);
}

void UpdateController::ReloadLoadingText(const std::string&) {
    loadingText.clear();
    if (widgets.LoadingGo) SetText(widgets.LoadingGo->GetComponent<engine::Text>(), "");
}

// The widgets must be set before this runs, because the pointers are copied into _texts and the
// animators are looked up once. A text assigned later is missed by changeText.
void UpdateController::Awake() {
    _progress = GetComponent<Global::ProgressSimulator>();
    // The one-argument overload is the right one here: it moves the bar. The three-argument one
    // would feed the easer's output back in as its next target.
    if (_progress) _progress->OnProgressAction = [this](float value) { setPercent(value); };
    engine::Text* texts[6] = {widgets.log,        widgets.desText,         widgets.titleText,
                              widgets.repairText, widgets.repairTitleText, widgets.repairTipText};
    std::copy(std::begin(texts), std::end(texts), std::begin(_texts));
    _animator = PanelAnimator(widgets.query);
    _repairUIAnim = PanelAnimator(widgets.repairGo);
}

// Clearing the flag does for a screen without a repair button what removing the listeners does for
// one with it: ClickRepair no longer reaches the handler.
void UpdateController::OnDestroy() {
    repairListening = false;
    if (widgets.btnRepair) widgets.btnRepair->onClick.RemoveAllListeners();
}

void UpdateController::showRepairView(const std::string& t, const std::string& d, const std::string& tip) {
    _showRepairView = true;
    repairTitleShown = !t.empty();
    SetActive(widgets.repairTitleGo, repairTitleShown);
    repairTitle = t;
    if (repairTitleShown) SetText(widgets.repairTitleText, t);
    // Hides the button without touching _showRepairBtn, which keeps the wish for hideRepairView to
    // restore.
    SetRepairBtnShown(false);
    repairText = d;
    repairTip = tip;
    SetText(widgets.repairText, d);
    SetText(widgets.repairTipText, tip);
    repairViewShown = true;
    SetActive(widgets.repairGo, true);
    PlayOpen(_repairUIAnim);
}

// The button returns only if it is still wanted. After showRepairView and then hideRepairBtn,
// closing the panel leaves it hidden; with showRepairBtn called in between instead, it comes back
// now.
void UpdateController::hideRepairView() {
    _showRepairView = false;
    if (_showRepairBtn) SetRepairBtnShown(true);
    repairViewShown = false;
    SetActive(widgets.repairGo, false);
    repairTip.clear();
    SetText(widgets.repairTipText, "");
}

// While the repair panel is open the wish is only recorded, and hideRepairView carries it out.
void UpdateController::showRepairBtn() {
    _showRepairBtn = true;
    if (!_showRepairView) SetRepairBtnShown(true);
}

void UpdateController::hideRepairBtn() {
    _showRepairBtn = false;
    SetRepairBtnShown(false);
}

// With fPercent 0.4, subPercent 0.2 and scale 0.5 the target is 0.5; a scale of 3 counts as 1 and
// gives 0.6. fPercent and subPercent are not limited on their own, only the sum is. Without an
// easer just target changes and the bar value stays.
void UpdateController::setPercent(float fPercent, float subPercent, float scale) {
    target = Clamp01(fPercent + subPercent * Clamp01(scale));
    if (_progress) _progress->SetTarget(target);
}

// The text is rounded to whole percents, so 0.456 shows "46%", while the bar keeps the exact
// value. Nothing is clamped here; the range comes from the target set earlier.
void UpdateController::setPercent(float precent) {
    sliderValue(precent);
    percentValue(std::to_string(static_cast<int>(std::lround(precent * 100))) + "%");
}

void UpdateController::percentValue(const std::string& value) {
    percent = value;
    SetText(widgets.percent, value);
}

// A player's click goes through the button when the screen has one, so its
// sound plays; without one the answer runs directly.
void UpdateController::ClickDone() {
    // With a button, AnswerDone is reached through the listener that showQueryView added;
    // listeners set on the screen asset run as well.
    if (widgets.doneButton) widgets.doneButton->onClick.Invoke();
    else AnswerDone();
}
void UpdateController::ClickFailure() {
    if (widgets.failureButton) widgets.failureButton->onClick.Invoke();
    else AnswerFailure();
}
void UpdateController::ClickConfirm() {
    if (widgets.confirmBtn) widgets.confirmBtn->onClick.Invoke();
    else AnswerConfirm();
}

void UpdateController::ClickRepair() {
    // A hidden repair button takes no clicks, for example while the repair panel is open.
    if (!repairBtnShown) return;
    // Without a button, repairListening stands in for the listener: clicks count from Start until
    // OnDestroy in both cases.
    if (widgets.btnRepair) widgets.btnRepair->onClick.Invoke();
    else if (repairListening) OnBtnRepairClicked();
}

void UpdateController::Start() {
    SetLogo();
    repairListening = true;
    if (widgets.btnRepair) widgets.btnRepair->onClick.AddListener([this] { OnBtnRepairClicked(); });
    loadingShown = false;
    SetActive(widgets.LoadingGo, false);
}

// Only the default depends on the platform: 5 gives "Logo/logoJP" with ios true or false, while 0
// gives "Logo/logoEN_Ios" or "Logo/logoEN_Android".
std::string UpdateController::LogoTextureName(int language, bool ios) {
    switch (language) {
        case 4: return "Logo/logoCN";
        case 5: return "Logo/logoJP";
        case 8: return "Logo/logoTW";
        case 13: return "Logo/logoKR";
        case 15: return "Logo/logoAR";
        default: return ios ? "Logo/logoEN_Ios" : "Logo/logoEN_Android";
    }
}

void UpdateController::SetLogo() {
    const auto hooks = BootContentHooks::Current();
    // Without a language hook the number is 0, which selects the default logo.
    const int language = hooks.getLanguage ? hooks.getLanguage() : 0;
    const bool ios = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
    // A missing texture leaves the logo hidden; the texts are still set.
    if (auto texture = engine::Resources::LoadTexture(LogoTextureName(language, ios))) {
        const auto w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // The rectangle covers the whole texture, and logoSize repeats its width and height, so
        // the image is laid out at the texture's own proportions.
        logoSprite = engine::Sprite::Create(texture, engine::Rect(0, 0, w, h), engine::Vector2{0.5f, 0.5f});
        logoSize = {w, h};
        // A logo root without an image leaves the logo hidden.
        auto* image = widgets.LogoRootGo ? widgets.LogoRootGo->GetComponent<engine::Image>() : nullptr;
        // With no logo root at all, logoShown still becomes true, since the sprite is ready and
        // there is no widget to fail; only a root lacking an image makes it false.
        logoShown = !widgets.LogoRootGo || image;
        if (image) {
            image->sprite = logoSprite;
            if (auto* rect = widgets.LogoRootGo->GetComponent<engine::RectTransform>()) rect->sizeDelta = logoSize;
            widgets.LogoRootGo->SetActive(true);
        }
    }
    SetUserIdText(HelpClass::ReadHelpUserId());
    versionText = Config::Version();
    SetText(widgets.versionText, versionText);
}

void UpdateController::SetNotch(engine::RectTransform* own) {
    auto* activity = Core::EngineMainActivity::Instance();
    if (!own || !activity->isNotch()) return;
    const engine::RectTransform* parent = own->parentRect();
    const int screenWidth = engine::Screen::width();
    if (!parent || screenWidth <= 0) return;
    // Turns the cut-out from screen pixels into the parent's units: a parent 1920 wide on a 2400
    // pixel screen with an inset of 100 gives 1920 / 2400 * 100 = 80. The width check above keeps
    // the division from meeting zero.
    const float inset = parent->sizeDelta.x / static_cast<float>(screenWidth) *
                        static_cast<float>(activity->getSafeInsetLeft());
    // The left inset is applied on both sides, +80 and -80 in that example, so the content stays
    // centred. The vertical offsets are set to 0.
    own->SetOffsetMin({inset, 0});
    own->SetOffsetMax({-inset, 0});
}

// The pause comes before either dialog, and the update goes on only through an answer: confirming
// the no-network message or declining the repair. Accepting does not resume, because the
// application exits.
void UpdateController::OnBtnRepairClicked() {
    Pause();
    if (DeviceInfoManager::Instance().GetNetworkState() == NetworkStateManager::NetworkState::NotReachable) {
        showQueryView(UpdateLogic::GetUpdateText(3), UpdateLogic::GetUpdateText(165), UpdateLogic::GetUpdateText(1),
                      [this] { Resume(); });
        return;
    }
    showQueryView(
        "", UpdateLogic::GetUpdateText(2903), UpdateLogic::GetUpdateText(1), UpdateLogic::GetUpdateText(2),
        [] {
            // The next start repairs the content.
            UpdateLogic::SetRepairCode(static_cast<int32_t>(UpdateRepairCode::LoginManual), true);
            // Comes last, because nothing after an exit can be relied on to run; the repair code
            // must already be set for the next start.
            Core::PlatformTool::Instance()->Exit(1);
        },
        [this] {
            Resume();
            hideQueryView();
        });
}

// The result is never null: a hidden or failed screen yields a view built without a controller. On
// success the shared_ptr is made from an empty owner, so it counts no references and never deletes
// the controller, whose lifetime is that of the screen object.
std::unique_ptr<UpdateView> UpdateView::onCreate(bool hideUpdateView) {
    if (hideUpdateView) return std::make_unique<UpdateView>(nullptr, true);
    engine::GameObject* root = engine::Resources::Instantiate(UpdateRootAsset);
    engine::Transform* found = root ? root->transform()->Find(UpdateViewPath) : nullptr;
    UpdateController* controller = found ? found->gameObject()->GetComponent<UpdateController>() : nullptr;
    if (!controller) {
        ZBDebug::LogError(std::string("UpdateView - no update screen in ") + UpdateRootAsset);
        // A screen that was built but has no controller at the expected path is removed again, so
        // it does not stay on display with nothing driving it.
        if (root) engine::Object::Destroy(root);
        return std::make_unique<UpdateView>(nullptr, true);
    }
    // The screen object owns its controller; the view only borrows it.
    auto view = std::make_unique<UpdateView>(std::shared_ptr<IUpdateController>(std::shared_ptr<void>(), controller));
    view->UpdateRoot = root;
    view->updateUI = found->gameObject();
    return view;
}

void UpdateView::destroy() {
    // Makes a second call harmless, as the first one sets UpdateRoot to null. The Nil controller
    // put in place below matters because the old pointer only borrowed an object that goes with
    // the screen; calls through the view still find a valid target.
    if (!UpdateRoot) return;
    engine::Object::Destroy(UpdateRoot);
    UpdateRoot = nullptr;
    updateUI = nullptr;
    // The controller went with the screen.
    controller = std::make_shared<UpdateControllerNil>();
}

void UpdateController::DescribeUI(nlohmann::json& node) const {
    // Two decimals are enough for the dump: 0.4567 is written as about 0.46, so tiny easing steps
    // do not show up as changes.
    node["slider"] = std::round(slider * 100) / 100;
    node["percent"] = percent;
    node["log"] = logText;
}

namespace {
// A widget of the screen, set from a node path of its object tree.
template <class P>
void WidgetField(const char* name, P* UpdateController::Widgets::*member) {
    using C = engine::field_detail::Codec<P*>;
    // Builds the three handlers for one widget: check for a template value, apply to read it into
    // the member, and copy for cloning. The member pointer is captured by value, so the handlers
    // stay valid after this function returns.
    engine::ComponentField b;
    b.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>& nodes,
                 const std::function<bool(std::string_view)>& sprites) { C::check(v, nodes, sprites); };
    b.apply = [member](engine::Component& c, const nlohmann::json& v, const engine::FieldContext& ctx) {
        if (auto* u = dynamic_cast<UpdateController*>(&c)) u->widgets.*member = C::read(v, ctx);
    };
    // CloneComponent returns a controller with empty widgets, so this handler is what carries them
    // to the clone. It goes through the codec with the context instead of assigning the source's
    // pointer directly.
    b.copy = [member](const engine::Component& from, engine::Component& to, const engine::FieldContext& ctx) {
        const auto* f = dynamic_cast<const UpdateController*>(&from);
        auto* t = dynamic_cast<UpdateController*>(&to);
        if (f != nullptr && t != nullptr) t->widgets.*member = C::copy(f->widgets.*member, ctx);
    };
    engine::ComponentFields::Register("UpdateController", name, std::move(b));
}
}  // namespace

void UpdateController::RegisterKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<engine::RectTransform>("RectTransform");
    ComponentRegistry::Register<engine::Canvas>("Canvas");
    ComponentRegistry::Register<engine::Image>("Image");
    ComponentRegistry::Register<engine::Text>("Text");
    ComponentRegistry::Register<engine::Button>("Button");
    // The bar's smoothing component with its settings.
    RegisterRuntimeComponentKinds();
    // This kind name must equal the one WidgetField registers its fields under, or the fields
    // would belong to no component.
    ComponentRegistry::Register<UpdateController>("UpdateController");
    ComponentFields::Add("Text", "text", &engine::Text::text);
    using W = Widgets;
    // The strings are the field names a template uses, so renaming one breaks the templates that
    // set it. A widget added to Widgets needs a line here too; otherwise it stays null on a screen
    // built from a template.
    WidgetField("log", &W::log);
    WidgetField("percent", &W::percent);
    WidgetField("query", &W::query);
    WidgetField("titleTextGo", &W::titleTextGo);
    WidgetField("titleText", &W::titleText);
    WidgetField("doneButton", &W::doneButton);
    WidgetField("failureButton", &W::failureButton);
    WidgetField("confirmBtn", &W::confirmBtn);
    WidgetField("desText", &W::desText);
    WidgetField("repairGo", &W::repairGo);
    WidgetField("repairTitleGo", &W::repairTitleGo);
    WidgetField("repairTitleText", &W::repairTitleText);
    WidgetField("repairText", &W::repairText);
    WidgetField("repairTipText", &W::repairTipText);
    WidgetField("repairBtnGo", &W::repairBtnGo);
    WidgetField("btnRepair", &W::btnRepair);
    WidgetField("sliderGo", &W::sliderGo);
    WidgetField("percentGo", &W::percentGo);
    WidgetField("LogoRootGo", &W::LogoRootGo);
    WidgetField("LoadingGo", &W::LoadingGo);
    WidgetField("userIdText", &W::userIdText);
    WidgetField("versionText", &W::versionText);
}

// Registers a builder under the same key that onCreate instantiates. The text is loaded when the
// builder runs, not now, so a missing resource is logged only then and gives null, which onCreate
// turns into a view without a screen.
void UpdateView::RegisterScreen() {
    engine::Resources::RegisterTemplate(UpdateRootAsset, []() -> engine::GameObject* {
        const auto text = engine::Resources::LoadText(UpdateRootAsset);
        if (!text) {
            ZBDebug::LogError(std::string("UpdateView - no built-in resource ") + UpdateRootAsset);
            return nullptr;
        }
        // Building looks up component kinds and fields by name, so RegisterKinds must have run by
        // this time. Faults are logged with the asset's name.
        return engine::BuildTemplateText(*text, [](const std::string& fault) {
            ZBDebug::LogError(std::string("UpdateView - ") + UpdateRootAsset + ": " + fault);
        });
    });
}
