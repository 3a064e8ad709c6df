/*
 * Waits out the delay on a shared timer, then runs one tween from 0 to 1 whose value is written as
 * alpha. Start looks up the components once, and each later step reuses them. The steps go through
 * an object reference, because the timer and the tween can outlive the component.
 */
#include "ui/effects/fade_text.h"

#include <functional>
#include <typeinfo>

#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "runtime/core/time_manager.h"

namespace {

// The object's own shadow effect (an outline is a shadow too, so the exact class).
engine::Shadow* PlainShadow(const engine::GameObject* go) {
    for (auto* s : go->GetComponents<engine::Shadow>())
        if (typeid(*s) == typeid(engine::Shadow)) return s;
    return nullptr;
}

void After(float delay, float duration, std::function<void(float)> step) {
    Core::Manager::TimeManager::Instance()->timer(delay, [duration, step = std::move(step)] {
        engine::Tweening::To<float>(step, 0.0f, 1.0f, duration);
    });
}

}  // namespace

void FadeText::Start() {
    text_ = GetComponent<engine::Text>();
    shadow_ = PlainShadow(gameObject());
    outline_ = GetComponent<Core::MyOutline>();
    if (text_) color_ = text_->color;
    engine::ObjectRef<FadeText> self(this);
    After(delay, duration, [self](float v) {
        if (FadeText* f = self.get()) f->Step(v);
    });
}

void FadeText::Step(float value) {
    if (text_) {
        // Red, green and blue are those read in Start, so a colour set elsewhere during the fade
        // is overwritten at the next step. The last step leaves alpha at 1.
        text_->color = {color_.r, color_.g, color_.b, value};
        text_->SetVerticesDirty();
    }
    if (shadow_) shadow_->effectColor.a = value;
    if (outline_) outline_->effectColor.a = value;
}

void FadeTextTmp::Start() {
    engine::ObjectRef<engine::CanvasGroup> group(GetComponent<engine::CanvasGroup>());
    After(delay, duration, [group](float v) {
        if (engine::CanvasGroup* g = group.get()) g->alpha = v;
    });
}
