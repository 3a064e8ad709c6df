#pragma once
// The update screen's controller over headless widget state: the log line,
// the progress bar and its easer, the question dialog with its buttons, the
// repair panel and the repair button. The screen's layout and art are the
// asset's; this holds what the update logic and the player can change.

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ui_tree_dump.h"
#include "engine/vector.h"
#include "startup/legacy/update_view.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace Global {
class ProgressSimulator;
}

class UpdateController : public engine::Component, public IUpdateController, public engine::IUITreeDescribed {
public:
    // The component kinds and widget fields the update screen's object tree
    // names, so content can describe the screen (once, on the main thread).
    static void RegisterKinds();
    std::string UIKind() const override { return "UpdateController"; }
    // The bar's value and the line the screen tells the player.
    void DescribeUI(nlohmann::json& node) const override;
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<UpdateController>(); }
    void setLog(const std::string&) override;
    void Pause() override { _isPaused = true; }
    void Resume() override { _isPaused = false; }
    bool isPaused() const override { return _isPaused; }
    void changeText() override;
    void sliderValue(float value) override { slider = value; }
    void percentValue(const std::string& value) override;
    void showQueryView(const std::string& title, const std::string& des, const std::string& doneBtnText,
                       const std::string& failureBtnText, std::function<void()> doneCallback,
                       std::function<void()> failureCallback) override;
    void showQueryView(const std::string& title, const std::string& des, const std::string& doneBtnText,
                       std::function<void()> doneCallback) override;
    void clearAllListener() override;
    void StopProgress() override;
    void hideQueryView() override;
    void showRepairView(const std::string& title, const std::string& des, const std::string& tip) override;
    void hideRepairView() override;
    void showRepairBtn() override;
    void hideRepairBtn() override;
    void ShowSlider() override { ShowSliderRows(true); }
    void HideSlider() override { ShowSliderRows(false); }
    // The easer's target: clamp01(fPercent + subPercent * clamp01(scale)).
    void setPercent(float fPercent, float subPercent, float scale) override;
    void Reset() override;
    void SetUserIdText(const std::string& userIdStr) override;
    void ReloadLoadingText(const std::string&) override;

    // The easer's progress callback: the bar and "50%".
    void setPercent(float precent);
    // Clicks, as the player makes them.
    void ClickDone();
    void ClickFailure();
    void ClickConfirm();
    void ClickRepair();

    // Takes the easer on the same object (its steps drive the bar), the
    // texts the language refresh goes over and the two panels' animators.
    void Awake() override;
    // The screen's first frame: the logo, the repair button's handler, the loading row hidden.
    void Start() override;
    // When the screen goes: the repair button's handler is removed.
    void OnDestroy() override;
    // How a text widget re-applies the current language's font and size
    // (the interface kit installs it; without it only the count moves).
    static void SetTextRefresher(std::function<void(engine::Text*)> refresh);
    // The built-in logo texture of a language number ("Logo/logoCN", ...).
    static std::string LogoTextureName(int language, bool ios);
    // The logo for the player's language, then the help-desk user id and the app version.
    void SetLogo();
    // Insets the screen's rectangle by the display cut-out (the screen asset may call it).
    void SetNotch(engine::RectTransform* own);
    // Offers to restart with a content repair (no network: says so).
    void OnBtnRepairClicked();

    std::shared_ptr<engine::Sprite> logoSprite;
    bool logoShown = false;
    engine::Vector2 logoSize{};
    std::string versionText;
    bool loadingShown = true;
    bool repairListening = false;

    // The widgets the screen asset sets; each may be missing.
    struct Widgets {
        engine::Text* log = nullptr;
        engine::Text* percent = nullptr;
        engine::GameObject* query = nullptr;
        engine::GameObject* titleTextGo = nullptr;
        engine::Text* titleText = nullptr;
        engine::Button* doneButton = nullptr;
        engine::Button* failureButton = nullptr;
        engine::Button* confirmBtn = nullptr;
        engine::Text* desText = nullptr;
        engine::GameObject* repairGo = nullptr;
        engine::GameObject* repairTitleGo = nullptr;
        engine::Text* repairTitleText = nullptr;
        engine::Text* repairText = nullptr;
        engine::Text* repairTipText = nullptr;
        engine::GameObject* repairBtnGo = nullptr;
        engine::Button* btnRepair = nullptr;
        engine::GameObject* sliderGo = nullptr;
        engine::GameObject* percentGo = nullptr;
        engine::GameObject* LogoRootGo = nullptr;
        engine::GameObject* LoadingGo = nullptr;
        engine::Text* userIdText = nullptr;
        engine::Text* versionText = nullptr;
    } widgets;

    std::string logText, percent, userIdText, loadingText;
    // The bar's value, and the easer's last target asked for.
    float slider = 0, target = 0;
    bool sliderShown = true, easerEnabled = true;
    bool queryShown = false, titleShown = false, doneShown = false, failureShown = false, confirmShown = false;
    std::string title, des, doneText, failureText, confirmText;
    bool repairViewShown = false, repairTitleShown = false, repairBtnShown = true;
    std::string repairTitle, repairText, repairTip;
    int textRefreshes = 0;

private:
    void ShowSliderRows(bool shown);
    // The easer jumps to its target (none: nothing moves).
    void SyncProgress();
    void SetQueryShown(bool shown);
    void SetRepairBtnShown(bool shown);
    // Wires a dialog button: its own sound, then the answer.
    void Listen(engine::Button* button, void (UpdateController::*click)());
    void AnswerDone() { Answer(doneCallback_); }
    void AnswerFailure() { Answer(failureCallback_); }
    void AnswerConfirm() { Answer(confirmCallback_); }
    void Answer(const std::function<void()>& callback);

    Global::ProgressSimulator* _progress = nullptr;
    engine::Text* _texts[6] = {};
    engine::Animator* _animator = nullptr;
    engine::Animator* _repairUIAnim = nullptr;
    bool _isPaused = false;
    bool _showRepairView = false;
    bool _showRepairBtn = true;
    std::function<void()> doneCallback_, failureCallback_, confirmCallback_;
};
