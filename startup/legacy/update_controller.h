#pragma once
// The update screen's controller over headless widget state: the log line,
// the progress bar and its easer, the question dialog with its buttons, the
// repair panel and the repair button. The screen's layout and art are the
// asset's; this holds what the update logic and the player can change.

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/vector.h"
#include "startup/legacy/update_view.h"

namespace engine {
class RectTransform;
class Sprite;
}  // namespace engine

class UpdateController : public engine::Component, public IUpdateController {
public:
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<UpdateController>(); }
    void setLog(const std::string&) override { logText.clear(); }
    void Pause() override { _isPaused = true; }
    void Resume() override { _isPaused = false; }
    bool isPaused() const override { return _isPaused; }
    void changeText() override { ++textRefreshes; }
    void sliderValue(float value) override { slider = value; }
    void percentValue(const std::string& value) override { percent = value; }
    void showQueryView(const std::string& title, const std::string& des, const std::string& doneBtnText,
                       const std::string& failureBtnText, std::function<void()> doneCallback,
                       std::function<void()> failureCallback) override;
    void showQueryView(const std::string& title, const std::string& des, const std::string& doneBtnText,
                       std::function<void()> doneCallback) override;
    void clearAllListener() override;
    void StopProgress() override;
    void hideQueryView() override { queryShown = false; }
    void showRepairView(const std::string& title, const std::string& des, const std::string& tip) override;
    void hideRepairView() override;
    void showRepairBtn() override;
    void hideRepairBtn() override;
    void ShowSlider() override { sliderShown = easerEnabled = true; }
    void HideSlider() override { sliderShown = easerEnabled = false; }
    // The easer's target: clamp01(fPercent + subPercent * clamp01(scale)).
    void setPercent(float fPercent, float subPercent, float scale) override;
    void Reset() override { target = current = 0; }
    void SetUserIdText(const std::string& userIdStr) override {
        userIdText = userIdStr.empty() ? userIdStr : "ID:" + userIdStr;
    }
    void ReloadLoadingText(const std::string&) override { loadingText.clear(); }

    // The easer's step: moves the shown progress to its target.
    void ForceSync();
    // The easer's progress callback: the bar and "50%".
    void setPercent(float precent);
    // Clicks, as the player makes them.
    void ClickDone();
    void ClickFailure();
    void ClickConfirm();
    void ClickRepair();

    // The screen's first frame: the logo, the repair button's handler, the loading row hidden.
    void Start() override;
    // When the screen goes: the repair button's handler is removed.
    void OnDestroy() override { repairListening = false; }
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

    std::string logText, percent, userIdText, loadingText;
    float slider = 0, target = 0, current = 0;
    bool sliderShown = true, easerEnabled = true;
    bool queryShown = false, titleShown = false, doneShown = false, failureShown = false, confirmShown = false;
    std::string title, des, doneText, failureText, confirmText;
    bool repairViewShown = false, repairTitleShown = false, repairBtnShown = true;
    std::string repairTitle, repairText, repairTip;
    int textRefreshes = 0;

private:
    bool _isPaused = false;
    bool _showRepairView = false;
    bool _showRepairBtn = true;
    std::function<void()> doneCallback_, failureCallback_, confirmCallback_;
};
