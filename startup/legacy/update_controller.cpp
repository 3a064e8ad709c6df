#include "startup/legacy/update_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "net/login/help_class.h"
#include "runtime/core/config.h"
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
float Clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// A dialog over the start video lets the player skip it.
void ApplyVideoSkip() {
    if (Global::Singleton::IsCreateInstance<CgLoginController>())
        Global::Singleton::GetInstance<CgLoginController>()->ApplySkip();
}
}  // namespace

void UpdateController::showQueryView(const std::string& t, const std::string& d, const std::string& doneBtnText,
                                     const std::string& failureBtnText, std::function<void()> doneCallback,
                                     std::function<void()> failureCallback) {
    ApplyVideoSkip();
    clearAllListener();
    titleShown = !t.empty();
    title = t;
    des = d;
    queryShown = doneShown = failureShown = true;
    confirmShown = false;
    doneText = doneBtnText;
    failureText = failureBtnText;
    doneCallback_ = std::move(doneCallback);
    failureCallback_ = std::move(failureCallback);
}

void UpdateController::showQueryView(const std::string& t, const std::string& d, const std::string& doneBtnText,
                                     std::function<void()> doneCallback) {
    ApplyVideoSkip();
    clearAllListener();
    titleShown = !t.empty();
    title = t;
    des = d;
    queryShown = confirmShown = true;
    doneShown = failureShown = false;
    confirmText = doneBtnText;
    confirmCallback_ = std::move(doneCallback);
}

void UpdateController::clearAllListener() {
    // An old dialog's answers never run once another dialog is shown.
    doneCallback_ = failureCallback_ = confirmCallback_ = nullptr;
    ForceSync();
}

void UpdateController::StopProgress() { ForceSync(); }

void UpdateController::showRepairView(const std::string& t, const std::string& d, const std::string& tip) {
    _showRepairView = true;
    repairTitleShown = !t.empty();
    repairTitle = t;
    repairBtnShown = false;
    repairText = d;
    repairTip = tip;
    repairViewShown = true;
}

void UpdateController::hideRepairView() {
    _showRepairView = false;
    if (_showRepairBtn) repairBtnShown = true;
    repairViewShown = false;
    repairTip.clear();
}

void UpdateController::showRepairBtn() {
    _showRepairBtn = true;
    if (!_showRepairView) repairBtnShown = true;
}

void UpdateController::hideRepairBtn() {
    _showRepairBtn = false;
    repairBtnShown = false;
}

void UpdateController::setPercent(float fPercent, float subPercent, float scale) {
    target = Clamp01(fPercent + subPercent * Clamp01(scale));
}

void UpdateController::ForceSync() {
    current = target;
    setPercent(current);
}

void UpdateController::setPercent(float precent) {
    sliderValue(precent);
    percentValue(std::to_string(static_cast<int>(std::lround(precent * 100))) + "%");
}

void UpdateController::ClickDone() {
    if (auto cb = doneCallback_) cb();
}
void UpdateController::ClickFailure() {
    if (auto cb = failureCallback_) cb();
}
void UpdateController::ClickConfirm() {
    if (auto cb = confirmCallback_) cb();
}

void UpdateController::ClickRepair() {
    if (repairBtnShown && repairListening) OnBtnRepairClicked();
}

void UpdateController::Start() {
    SetLogo();
    repairListening = true;
    loadingShown = false;
}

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
    const int language = hooks.getLanguage ? hooks.getLanguage() : 0;
    const bool ios = engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer;
    // A missing texture leaves the logo hidden; the texts are still set.
    if (auto texture = engine::Resources::LoadTexture(LogoTextureName(language, ios))) {
        const auto w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        logoSprite = engine::Sprite::Create(texture, engine::Rect(0, 0, w, h), engine::Vector2{0.5f, 0.5f});
        logoSize = {w, h};
        logoShown = true;
    }
    SetUserIdText(HelpClass::ReadHelpUserId());
    versionText = Config::Version();
}

void UpdateController::SetNotch(engine::RectTransform* own) {
    auto* activity = Core::EngineMainActivity::Instance();
    if (!own || !activity->isNotch()) return;
    const engine::RectTransform* parent = own->parentRect();
    const int screenWidth = engine::Screen::width();
    if (!parent || screenWidth <= 0) return;
    const float inset = parent->sizeDelta.x / static_cast<float>(screenWidth) *
                        static_cast<float>(activity->getSafeInsetLeft());
    own->SetOffsetMin({inset, 0});
    own->SetOffsetMax({-inset, 0});
}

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
            Core::PlatformTool::Instance()->Exit(1);
        },
        [this] {
            Resume();
            hideQueryView();
        });
}

std::unique_ptr<UpdateView> UpdateView::onCreate(bool hideUpdateView) {
    if (hideUpdateView) return std::make_unique<UpdateView>(nullptr, true);
    engine::GameObject* root = engine::Resources::Instantiate(UpdateRootAsset);
    engine::Transform* found = root ? root->transform()->Find(UpdateViewPath) : nullptr;
    UpdateController* controller = found ? found->gameObject()->GetComponent<UpdateController>() : nullptr;
    if (!controller) {
        ZBDebug::LogError(std::string("UpdateView - no update screen in ") + UpdateRootAsset);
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
    if (!UpdateRoot) return;
    engine::Object::Destroy(UpdateRoot);
    UpdateRoot = nullptr;
    updateUI = nullptr;
    // The controller went with the screen.
    controller = std::make_shared<UpdateControllerNil>();
}
