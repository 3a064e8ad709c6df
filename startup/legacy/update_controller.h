#pragma once
// The update screen's controller over headless widget state: the log line,
// the progress bar and its easer, the question dialog with its buttons, the
// repair panel and the repair button. The screen's layout and art are the
// asset's; this holds what the update logic and the player can change.

#include <functional>
#include <string>

#include "startup/legacy/update_view.h"

class UpdateController : public IUpdateController {
public:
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
