#pragma once
// The update screen as the update logic sees it: the controller interface,
// the empty controller that stands in when the screen is hidden, and the
// thin view that forwards to it with its inputs made safe.

#include <cmath>
#include <functional>
#include <memory>
#include <string>

class IUpdateController {
public:
    virtual ~IUpdateController() = default;
    virtual void setLog(const std::string& str) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool isPaused() const = 0;
    virtual void changeText() = 0;
    virtual void sliderValue(float value) = 0;
    virtual void percentValue(const std::string& value) = 0;
    virtual void showQueryView(const std::string& title, const std::string& des, const std::string& doneBtnText,
                               const std::string& failureBtnText, std::function<void()> doneCallback,
                               std::function<void()> failureCallback) = 0;
    virtual void showQueryView(const std::string& title, const std::string& des, const std::string& doneBtnText,
                               std::function<void()> doneCallback) = 0;
    virtual void clearAllListener() = 0;
    virtual void StopProgress() = 0;
    virtual void hideQueryView() = 0;
    virtual void showRepairView(const std::string& title, const std::string& des, const std::string& tip) = 0;
    virtual void hideRepairView() = 0;
    virtual void showRepairBtn() = 0;
    virtual void hideRepairBtn() = 0;
    virtual void ShowSlider() = 0;
    virtual void HideSlider() = 0;
    virtual void setPercent(float fPercent, float subPercent, float scale) = 0;
    virtual void Reset() = 0;
    virtual void SetUserIdText(const std::string& userIdStr) = 0;
    virtual void ReloadLoadingText(const std::string& text) = 0;
};

class UpdateControllerNil final : public IUpdateController {
public:
    void setLog(const std::string&) override {}
    void Pause() override {}
    void Resume() override {}
    bool isPaused() const override { return false; }
    void changeText() override {}
    void sliderValue(float) override {}
    void percentValue(const std::string&) override {}
    void showQueryView(const std::string&, const std::string&, const std::string&, const std::string&,
                       std::function<void()>, std::function<void()>) override {}
    void showQueryView(const std::string&, const std::string&, const std::string&, std::function<void()>) override {}
    void clearAllListener() override {}
    void StopProgress() override {}
    void hideQueryView() override {}
    void showRepairView(const std::string&, const std::string&, const std::string&) override {}
    void hideRepairView() override {}
    void showRepairBtn() override {}
    void hideRepairBtn() override {}
    void ShowSlider() override {}
    void HideSlider() override {}
    void setPercent(float, float, float) override {}
    void Reset() override {}
    void SetUserIdText(const std::string&) override {}
    void ReloadLoadingText(const std::string&) override {}
};

namespace engine {
class GameObject;
}

class UpdateView {
public:
    static constexpr const char* UpdateRootAsset = "Update/UI/UpdateRoot";
    static constexpr const char* UpdateViewPath = "Canvas/UpdateView";

    // A hidden view answers every call through the empty controller.
    explicit UpdateView(std::shared_ptr<IUpdateController> controller, bool hideUpdateView = false)
        : controller(hideUpdateView || !controller ? std::make_shared<UpdateControllerNil>() : std::move(controller)) {
        this->controller->changeText();
    }
    // The screen from the built-in resources (the empty controller when hidden,
    // or when the asset or its controller is missing).
    static std::unique_ptr<UpdateView> onCreate(bool hideUpdateView);
    // Registers UpdateRootAsset as built from the built-in resource of that
    // name, an object tree (engine/object_tree.h); without the resource, or
    // with one that does not check, the screen stays missing and says why.
    static void RegisterScreen();
    UpdateView(const UpdateView&) = delete;
    UpdateView& operator=(const UpdateView&) = delete;
    // Destroys the instantiated screen, if any.
    void destroy();
    engine::GameObject* UpdateRoot = nullptr;
    engine::GameObject* updateUI = nullptr;
    void setLog(const std::string& str) { controller->setLog(str); }
    void setSlider(float value) { controller->sliderValue(value < 0 ? 0 : (value > 1 ? 1 : value)); }
    void setPercent(float percent, float subPercent, float scale) {
        controller->setPercent(percent, subPercent, std::isfinite(scale) ? scale : 0);
    }
    void changeText() { controller->changeText(); }
    void ReloadLoadingText(const std::string& text) { controller->ReloadLoadingText(text); }
    void Reset() { controller->Reset(); }

    std::shared_ptr<IUpdateController> controller;
};
