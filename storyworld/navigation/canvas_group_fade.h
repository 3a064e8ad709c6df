#pragma once
// Small interface fades the flow scripts drive: a canvas group, one image, or
// one text with its outline. Each tweens the opacity only; red, green and
// blue stay. Delays use the scaled one-shot timer of TimeManager. Main thread.

#include <functional>
#include <memory>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine
namespace Core::Manager {
class ICancel;
}
namespace Core {
class MyOutline;
}

namespace storyworld {

class CanvasGroupFade : public engine::Component {
public:
    float delay = 0;
    float duration = 0.5f;
    float start = 0;
    float end = 1;

    void exec(std::function<void()> cb);
    void set(float alpha);
    void Reset(float start, float end, float duration, float delay);
    void Cancel();

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::CanvasGroup* Group();
    engine::ObjectRef<engine::CanvasGroup> mCanvasGroup;
    std::function<void()> mCallback;
};

class ImageFade : public engine::Component {
public:
    float delay = 0;
    float duration = 0.5f;
    float start = 0;
    float end = 1;

    void Stop();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Core::Manager::ICancel> timer;
};

class TextFade : public engine::Component {
public:
    float duration = 1;
    float delay = 0.5f;
    float start = 0;
    float end = 1;  // not read: the text always fades to full opacity
    float endAlpha = 128.0f / 255.0f;

    void exec(std::function<void()> cb);
    void set(float alpha);
    void Cancel();

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<Core::Manager::ICancel> timer;
};

}  // namespace storyworld
