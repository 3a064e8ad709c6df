#include "startup/legacy/update_controller.h"

#include <algorithm>
#include <cmath>

namespace {
float Clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

void UpdateController::showQueryView(const std::string& t, const std::string& d, const std::string& doneBtnText,
                                     const std::string& failureBtnText, std::function<void()> doneCallback,
                                     std::function<void()> failureCallback) {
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
