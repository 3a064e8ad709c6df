/*
 * Runs linear opacity tweens whose setters hold an ObjectRef and test it on every write, since the
 * component may be destroyed while a tween or a timer is still pending. Each tween is given a
 * target, which is what a later Kill finds it by. CanvasGroupFade starts its tween at once and
 * stops it through its game object, while the image fade and the text's outline wait on a
 * TimeManager timer whose handle is kept so that the wait can be cancelled.
 */
#include "storyworld/navigation/canvas_group_fade.h"

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "runtime/core/time_manager.h"

namespace storyworld {

using Core::Manager::TimeManager;

namespace {
// Tweens a value from a to b over d seconds into set; the tween is not registered under any object.
engine::TweenPtr Fade(float a, float b, float d, std::function<void(float)> set) {
    auto t = engine::Tweening::To<float>(std::move(set), a, b, d);
    t->SetEase(engine::Ease::Linear);
    return t;
}
}  // namespace

// ---- CanvasGroupFade ----

engine::CanvasGroup* CanvasGroupFade::Group() {
    if (!mCanvasGroup) mCanvasGroup = GetComponent<engine::CanvasGroup>();
    return mCanvasGroup.get();
}

void CanvasGroupFade::exec(std::function<void()> cb) {
    engine::CanvasGroup* group = Group();
    // Returns before the callback is stored, so without a canvas group it is never called.
    if (!group) return;
    mCallback = std::move(cb);
    engine::ObjectRef<engine::CanvasGroup> g(group);
    engine::ObjectRef<CanvasGroupFade> self(this);
    auto t = Fade(start, end, duration, [g](float v) {
        if (g) g->alpha = v;
    });
    t->SetTarget(gameObject());
    t->OnComplete([self] {
        if (!self || !self->mCallback) return;
        // The callback is moved out and the member emptied before the call, so a callback that
        // starts another fade does not have its new callback wiped afterwards.
        auto cb = std::move(self->mCallback);
        self->mCallback = nullptr;
        cb();
    });
}

void CanvasGroupFade::set(float alpha) {
    if (engine::CanvasGroup* group = Group()) group->alpha = alpha;
}

void CanvasGroupFade::Reset(float s, float e, float d, float dl) {
    start = s;
    end = e;
    duration = d;
    delay = dl;
}

void CanvasGroupFade::Cancel() {
    // The fade runs under this object, so cancelling stops it too.
    if (engine::Tweening::Kill(gameObject()) > 0 && mCallback) mCallback();
}

void CanvasGroupFade::OnDisable() {
    // Cancel has to come first, as it still needs the callback that the next line drops.
    Cancel();
    mCallback = nullptr;
}

// Destruction stops the fade without calling back.
void CanvasGroupFade::OnDestroy() { engine::Tweening::Kill(gameObject()); }

// ---- ImageFade ----

void ImageFade::Start() {
    engine::ObjectRef<engine::Image> image(GetComponent<engine::Image>());
    // The fields are copied here, so values set after Start do not reach this fade.
    float s = start, e = end, d = duration;
    timer = TimeManager::Instance()->timer(delay, [image, s, e, d] {
        if (!image) return;
        Fade(s, e, d, [image](float v) {
            if (image) image->color.a = v;
        })->SetTarget(image.get());
    });
}

void ImageFade::Stop() {
    if (timer) timer->cancel();
    timer.reset();
}

void ImageFade::OnDestroy() { Stop(); }

// ---- TextFade ----

void TextFade::exec(std::function<void()> cb) {
    engine::ObjectRef<engine::Text> text(GetComponent<engine::Text>());
    engine::ObjectRef<Core::MyOutline> outline(GetComponent<Core::MyOutline>());
    if (text) {
        auto t = Fade(start, 1, duration, [text](float v) {
            if (text) text->color.a = v;
        });
        t->SetTarget(text.get());
        if (cb) t->OnComplete(std::move(cb));
    } else if (cb) {
        // With no text to fade, the caller is still told at once that it is done.
        cb();
    }
    // The outline starts late but ends with the text: by default it waits 0.5 s and fades for 1 -
    // 0.5 = 0.5 s.
    float s = start, e = endAlpha, d = duration - delay;
    // A repeated exec replaces an outline fade that is still waiting.
    if (timer) timer->cancel();
    timer = TimeManager::Instance()->timer(delay, [outline, s, e, d] {
        if (!outline) return;
        Fade(s, e, d, [outline](float v) {
            if (outline) outline->effectColor.a = v;
        })->SetTarget(outline.get());
    });
}

void TextFade::set(float alpha) {
    if (auto* text = GetComponent<engine::Text>()) text->color.a = alpha;
    if (auto* outline = GetComponent<Core::MyOutline>()) outline->effectColor.a = alpha;
}

void TextFade::Cancel() {
    if (timer) timer->cancel();
    timer.reset();
}

void TextFade::OnDestroy() { Cancel(); }

}  // namespace storyworld
