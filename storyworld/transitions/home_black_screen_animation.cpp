/*
 * Covers and uncovers the screen by asking for an overlay through an event and then animating
 * properties of the material that comes back. Run and End build a variant object and chain a
 * coroutine step behind the previous one through a shared last step, so they take effect in call
 * order. A start leaves its overlay in a static slot, and the matching end takes it from there and
 * lets its tween close it. A step is done once its tween has been started, not when the tween
 * finishes. The night tint keeps its own instance outside that chain, and the text lines only
 * raise an event.
 */
#include "storyworld/transitions/home_black_screen_animation.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/tween.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {

namespace {

using Core::Event::GameEventDef;

constexpr std::string_view kBlackScreenStartPosition = "_StartPosition";
constexpr std::string_view kBlackScreenMaskArgs = "_MaskArgs";
constexpr std::string_view kBlackScreenColor = "_Color";
constexpr std::string_view kBlackScreenAlphaValue = "_AlphaValue";

// The hook is optional; while none is set the request is dropped.
void BlackScreenEnableSkip(bool enable) {
    if (TransitionCutsceneHooks::EnableSkipButton) TransitionCutsceneHooks::EnableSkipButton(enable);
}

bool BlackScreenKnownType(BlackScreenType type) {
    return type == BlackScreenType::Circle || type == BlackScreenType::FullScreen;
}

// Returns null for a type that is neither iris nor fade, which Run accepts and End must rule out
// beforehand. Only the iris takes the border, scaled by 100: 0.05 becomes 5.
std::shared_ptr<HomeBlackScreenAnimation> BlackScreenMake(BlackScreenType type, float duration, engine::Color color,
                                                          float circleBorder) {
    std::shared_ptr<HomeBlackScreenAnimation> anim;
    if (type == BlackScreenType::Circle) {
        anim = std::make_shared<HomeCircleBlackScreenAnimation>();
        anim->CircleBorder = circleBorder * 100;
    } else if (type == BlackScreenType::FullScreen) {
        anim = std::make_shared<HomeFullScreenBlackScreenAnimation>();
    } else {
        return nullptr;
    }
    anim->TargetFadeDuration = duration;
    anim->Color = color;
    return anim;
}

// A linear tween of value towards `to` that writes each step to the overlay.
// Tweens still running on the same overlay stop first, so a new start or
// end takes the material over instead of fighting the earlier tween.
void BlackScreenTween(const FullScreenRendererInfoPtr& info, float& value, float to, float seconds,
                      std::shared_ptr<void> keep, std::function<void(engine::Material&, float)> write, bool closeAtEnd) {
    // The overlay's address is the tween's key; SetTarget below uses the same one, which is how a
    // later call finds this tween.
    engine::Tweening::Kill(info.get());
    // slot points into the animation object. Both closures hold keep, its owner, so the object
    // lives as long as the tween does, even after the step that made it has ended.
    float* slot = &value;
    auto tween = engine::Tweening::To<float>(
        [slot, keep] { return *slot; },
        [slot, keep, info, write](float v) {
            *slot = v;
            // The value goes on changing when the overlay has been closed or lost its material;
            // only the write is left out.
            if (info->material && !info->IsClosed()) write(*info->material, v);
        },
        to, seconds);
    tween->SetEase(engine::Ease::Linear).SetTarget(info.get());
    if (closeAtEnd) tween->OnComplete([info] { info->Close(); });
}

Task<void> BlackScreenDone() { co_return; }

// Waits frame by frame until the interface gave the overlay its material,
// or until the request was given up.
Task<FullScreenRendererInfoPtr> BlackScreenAwaitMaterial(FullScreenRendererInfoPtr info) {
    while (!info->material && !info->IsAbandoned()) co_await Framework::Tasks::CoScheduler::YieldTask();
    // The loop also ends on a material, so getting here without one means the request was
    // abandoned. Callers receive null and must check for it.
    if (!info->material) {
        ZBDebug::LogWarning("The overlay of screen type " + std::to_string(info->screenType) +
                            " never arrived; the transition goes on without it");
        co_return nullptr;
    }
    co_return info;
}

}  // namespace

// --- shared steps ---

Task<void> HomeBlackScreenAnimation::Run(const BlackScreenAnimationData& animationData, engine::Vector3 centerPos,
                                         float duration, engine::Color color, float circleBorder) {
    // An unknown type leaves anim null, but the step still runs in its turn: it shows nothing,
    // switches the skip button off and records the type.
    auto anim = BlackScreenMake(animationData.type, duration, color, circleBorder);
    if (anim) anim->SetConterPos(centerPos);
    // The previous step moves into the new coroutine, which then becomes the last step itself.
    // Calling RunStep without storing its result would let the next start or end overtake it.
    _lastStep = RunStep(std::move(_lastStep), std::move(anim), animationData.type);
    return _lastStep;
}

Task<void> HomeBlackScreenAnimation::End(const BlackScreenAnimationData& animationData, engine::Vector3 centerPos,
                                         float duration, engine::Color color, float circleBorder, double) {
    // This check has to come before BlackScreenMake, whose null result would be dereferenced by
    // SetConterPos below. Nothing is queued, and the skip button and the recorded type stay as
    // they were.
    if (!BlackScreenKnownType(animationData.type)) {
        ZBDebug::LogError("HomeBlackScreenAnimation.End: black screen type " +
                          std::to_string(static_cast<int32_t>(animationData.type)) + " is out of range");
        return BlackScreenDone();
    }
    auto anim = BlackScreenMake(animationData.type, duration, color, circleBorder);
    anim->SetConterPos(centerPos);
    _lastStep = EndStep(std::move(_lastStep), std::move(anim), animationData.type);
    return _lastStep;
}

Task<void> HomeBlackScreenAnimation::RunStep(Task<void> previous, std::shared_ptr<HomeBlackScreenAnimation> anim,
                                             BlackScreenType type) {
    try {
        // The first step after a reset has an invalid predecessor. A completed one is not awaited
        // either, so a step whose overlay is answered at once finishes within the call.
        if (previous.IsValid() && !previous.IsCompleted()) co_await previous;
        if (anim) {
            // This must follow the wait: it compares with the type the previous step recorded, and
            // that step may also have just stored the overlay to be closed.
            ClearRendererInfo(type);
            auto run = anim->RunAsync(_mRendererInfo);
            // A given-up request yields null, which empties the slot, so the next end asks for an
            // overlay of its own.
            _mRendererInfo = co_await run;
        }
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("HomeBlackScreenAnimation.Run failed: ") + e.what());
    }
    // Outside the try block, so the button and the type are also updated after a failure.
    BlackScreenEnableSkip(false);
    _mBlackScreenType = type;
}

Task<void> HomeBlackScreenAnimation::EndStep(Task<void> previous, std::shared_ptr<HomeBlackScreenAnimation> anim,
                                             BlackScreenType type) {
    try {
        if (previous.IsValid() && !previous.IsCompleted()) co_await previous;
        ClearRendererInfo(type);
        auto end = anim->EndAsync(_mRendererInfo);
        co_await end;
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("HomeBlackScreenAnimation.End failed: ") + e.what());
    }
    BlackScreenEnableSkip(true);
    _mBlackScreenType = type;
    // Only the slot lets go here. The uncovering tween holds the overlay in its closures until it
    // closes it, while a new start already asks for a fresh one.
    _mRendererInfo.reset();
}

Task<FullScreenRendererInfoPtr> HomeBlackScreenAnimation::GetFullScreenRendererInfoAsync(int32_t screenType) {
    auto info = std::make_shared<FullScreenRendererInfo>(screenType);
    // Requests that were answered, abandoned or dropped are swept out on each new request, so the
    // list doesn't grow with finished ones. It holds weak pointers and keeps no request alive.
    std::erase_if(_pending, [](const std::weak_ptr<FullScreenRendererInfo>& w) {
        auto p = w.lock();
        return !p || p->material || p->IsAbandoned();
    });
    // Listed before the event goes out, so an observer that ends the pending requests while
    // handling it reaches this one too.
    _pending.push_back(info);
    Core::Event::EventManager::Instance()->DispatchEvent(GameEventDef::ShowFullScreen, info);
    return BlackScreenAwaitMaterial(std::move(info));
}

// A held iris survives another iris step and is reused, but a fade closes it first. With nothing
// held, the call does nothing.
void HomeBlackScreenAnimation::ClearRendererInfo(BlackScreenType type) {
    if (_mRendererInfo && type != _mBlackScreenType) {
        _mRendererInfo->Close();
        _mRendererInfo.reset();
    }
}

void HomeBlackScreenAnimation::EndPendingRequests() {
    // The list is taken out before the loop, so a request added while Abandon runs goes into the
    // emptied member and doesn't disturb the iteration.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& w : pending)
        if (auto p = w.lock(); p && !p->material) p->Abandon();
}

void HomeBlackScreenAnimation::ResetState() {
    EndPendingRequests();
    _mRendererInfo.reset();
    _mBlackScreenType = BlackScreenType::Circle;
    _lastStep = Task<void>();
    HomeFullScreenDayNightAnimation::ResetState();
}

void HomeBlackScreenAnimation::SetConterPos(engine::Vector3 worldPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Vector3 p = cam->WorldToScreenPoint(worldPos);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // Pixels become fractions of the screen: x 540 on a width of 1080 gives 0.5. A zero width or
    // height gives 0 instead of a division by zero, and the depth is dropped.
    CenterPos = {w > 0 ? p.x / w : 0, h > 0 ? p.y / h : 0, 0};
}

Task<FullScreenRendererInfoPtr> HomeBlackScreenAnimation::RunAsync(FullScreenRendererInfoPtr) {
    return Task<FullScreenRendererInfoPtr>::FromResult(nullptr);
}

Task<FullScreenRendererInfoPtr> HomeBlackScreenAnimation::EndAsync(FullScreenRendererInfoPtr) {
    return Task<FullScreenRendererInfoPtr>::FromResult(nullptr);
}

// --- iris ---

Task<FullScreenRendererInfoPtr> HomeCircleBlackScreenAnimation::InitRendererAsync(FullScreenRendererInfoPtr info) {
    // An overlay kept from an earlier step is used again, and no second ShowFullScreen goes out.
    if (info) co_return info;
    auto request = GetFullScreenRendererInfoAsync(FullScreenRendererInfo::CircleBlackScreen);
    co_return co_await request;
}

void HomeCircleBlackScreenAnimation::CalMaxDis(engine::Material& material) {
    // The open radius is the screen width wherever the centre lies.
    _maxDistance = static_cast<float>(engine::Screen::width());
    material.SetVector(kBlackScreenStartPosition, {CenterPos.x, CenterPos.y, 0, 0});
}

void HomeCircleBlackScreenAnimation::TweenRadius(const FullScreenRendererInfoPtr& info, float to, bool closeAtEnd) {
    const float border = CircleBorder;
    const bool always = !closeAtEnd;  // the covering tween writes the radius whether or not the material declared it
    BlackScreenTween(
        info, _currValue, to, FadeSeconds(FadeDuration), shared_from_this(),
        [border, always](engine::Material& m, float v) {
            if (always || m.HasProperty(kBlackScreenMaskArgs)) m.SetVector(kBlackScreenMaskArgs, {v, border, 0, 0});
        },
        closeAtEnd);
}

// With a width of 1080 and a border of 5, closing runs the radius from 1080 to -5 and keeps the
// overlay; opening runs from 0 to 1080 and then closes it.
void HomeCircleBlackScreenAnimation::Iris(const FullScreenRendererInfoPtr& info, bool closing) {
    engine::Material& m = *info->material;
    CalMaxDis(m);
    const float from = closing ? _maxDistance : 0;
    // The start value is written now because the tween makes its first write only on a later
    // update; until then the material would show its old radius.
    if (m.HasProperty(kBlackScreenMaskArgs)) m.SetVector(kBlackScreenMaskArgs, {from, CircleBorder, 0, 0});
    if (m.HasProperty(kBlackScreenColor)) m.SetColor(kBlackScreenColor, Color);
    // The tween reads its starting point from this field, so it must be set before TweenRadius.
    _currValue = from;
    TweenRadius(info, closing ? -CircleBorder : _maxDistance, !closing);
}

Task<FullScreenRendererInfoPtr> HomeCircleBlackScreenAnimation::RunAsync(FullScreenRendererInfoPtr info) {
    auto acquire = InitRendererAsync(std::move(info));
    FullScreenRendererInfoPtr got = co_await acquire;
    // The iris is only started here; the overlay is returned while the radius is still moving.
    if (got && got->material) Iris(got, true);
    co_return got;
}

Task<FullScreenRendererInfoPtr> HomeCircleBlackScreenAnimation::EndAsync(FullScreenRendererInfoPtr info) {
    auto acquire = InitRendererAsync(std::move(info));
    FullScreenRendererInfoPtr got = co_await acquire;
    if (got && got->material) Iris(got, false);
    co_return got;
}

// --- fade ---

Task<FullScreenRendererInfoPtr> HomeFullScreenBlackScreenAnimation::InitRendererAsync() {
    auto request = GetFullScreenRendererInfoAsync(FullScreenRendererInfo::FullScreenBlackScreen);
    FullScreenRendererInfoPtr got = co_await request;
    if (got && got->material) {
        // A fresh overlay starts out fully transparent, whatever the interface put into its
        // material. Fade then sets the real colour and start alpha.
        got->material->SetColor(kBlackScreenColor, engine::Color(0, 0, 0, 0));
        got->material->SetFloat(kBlackScreenAlphaValue, 0);
    }
    _currValue = 0;
    co_return got;
}

void HomeFullScreenBlackScreenAnimation::Fade(const FullScreenRendererInfoPtr& info, float from, float to, bool closeAtEnd) {
    engine::Material& m = *info->material;
    if (m.HasProperty(kBlackScreenAlphaValue)) m.SetFloat(kBlackScreenAlphaValue, from);
    if (m.HasProperty(kBlackScreenColor)) m.SetColor(kBlackScreenColor, Color);
    _currValue = from;
    BlackScreenTween(
        info, _currValue, to, FadeSeconds(FadeDuration), shared_from_this(),
        [](engine::Material& m, float v) {
            if (m.HasProperty(kBlackScreenAlphaValue)) m.SetFloat(kBlackScreenAlphaValue, v);
        },
        closeAtEnd);
}

// Three cases: no overlay asks for a new one, an overlay without a material is announced again,
// and a complete one is used as it is.
Task<FullScreenRendererInfoPtr> HomeFullScreenBlackScreenAnimation::RunAsync(FullScreenRendererInfoPtr info) {
    FullScreenRendererInfoPtr got;
    if (!info) {
        auto request = InitRendererAsync();
        got = co_await request;
    } else if (!info->material) {
        // The same info object goes out again, so the material arrives in the overlay the caller
        // already holds.
        Core::Event::EventManager::Instance()->DispatchEvent(GameEventDef::ShowFullScreen, info);
        auto wait = BlackScreenAwaitMaterial(info);
        got = co_await wait;
    } else {
        got = std::move(info);
    }
    if (got && got->material) Fade(got, 0, 1, false);
    co_return got;
}

Task<FullScreenRendererInfoPtr> HomeFullScreenBlackScreenAnimation::EndAsync(FullScreenRendererInfoPtr info) {
    FullScreenRendererInfoPtr got = std::move(info);
    if (!got) {
        auto request = InitRendererAsync();
        got = co_await request;
    }
    // The fade starts from alpha 1 even on an overlay requested just now, so an end without a
    // start uncovers from fully covered.
    if (got && got->material) Fade(got, 1, 0, true);
    co_return got;
}

// --- night tint ---

Task<void> HomeFullScreenDayNightAnimation::Run() {
    // A second call while a tint exists gets a completed task, not the one still waiting for the
    // overlay.
    if (_animationInstance) return BlackScreenDone();
    // The object must be owned by a shared_ptr before RunAsync starts, because that calls
    // shared_from_this on its first line.
    _animationInstance = std::make_shared<HomeFullScreenDayNightAnimation>();
    _animationInstance->_running = _animationInstance->RunAsync();
    return _animationInstance->_running;
}

Task<void> HomeFullScreenDayNightAnimation::RunAsync() {
    // Holds the object across the wait below, during which ResetState may drop the static
    // instance.
    auto keep = shared_from_this();
    auto request = HomeBlackScreenAnimation::GetFullScreenRendererInfoAsync(FullScreenRendererInfo::FullScreenMultiply);
    _rendererInfo = co_await request;
    _currValue = 0;
    // Without an overlay there is no tint, but the instance stays in place and blocks another Run
    // until End removes it.
    if (!_rendererInfo || !_rendererInfo->material) co_return;
    engine::Material& m = *_rendererInfo->material;
    if (m.HasProperty(kBlackScreenColor)) m.SetColor(kBlackScreenColor, MaskColor);
    if (m.HasProperty(kBlackScreenAlphaValue)) m.SetFloat(kBlackScreenAlphaValue, 0);
    BlackScreenTween(
        _rendererInfo, _currValue, MaxAlphaValue, FadeDuration, keep,
        [](engine::Material& mat, float v) {
            if (mat.HasProperty(kBlackScreenAlphaValue)) mat.SetFloat(kBlackScreenAlphaValue, v);
        },
        false);
}

Task<void> HomeFullScreenDayNightAnimation::End() {
    if (!_animationInstance || _animationInstance->_ending) return BlackScreenDone();
    // The instance stays visible while the end waits for the overlay; this flag turns further End
    // calls away during that time.
    _animationInstance->_ending = true;
    return EndStep(_animationInstance);
}

Task<void> HomeFullScreenDayNightAnimation::EndStep(std::shared_ptr<HomeFullScreenDayNightAnimation> anim) {
    auto end = anim->EndAsync();
    co_await end;
    // A reset and a new Run may have put another tint in place during the wait, and that one must
    // stay.
    if (_animationInstance == anim) _animationInstance.reset();
}

Task<void> HomeFullScreenDayNightAnimation::EndAsync() {
    auto keep = shared_from_this();
    // An end that comes while the tint's overlay is still on its way fades it once it is there.
    if (_running.IsValid() && !_running.IsCompleted()) co_await _running;
    if (!_rendererInfo || !_rendererInfo->material) co_return;
    // Starts from the alpha reached so far: an end at 0.25, halfway up, fades from 0.25 to 0 and
    // still takes the full 1.5 seconds. The rising tween on this overlay is stopped first.
    BlackScreenTween(
        _rendererInfo, _currValue, 0, FadeDuration, keep,
        [](engine::Material& mat, float v) { mat.SetFloat(kBlackScreenAlphaValue, v); }, true);
}

// --- text ---

void HomeBlackScreenTextAnimation::Run(BlackScreenTextType type, int32_t textId, engine::Color color) {
    auto* bus = Core::Event::EventManager::Instance();
    switch (type) {
        case BlackScreenTextType::Text:
            bus->DispatchEvent(GameEventDef::ShowFullScreenText, type, textId, color);
            return;
        // The fixed lines carry only their type; textId and color are ignored.
        case BlackScreenTextType::AMomentLater:
        case BlackScreenTextType::NewDay:
            bus->DispatchEvent(GameEventDef::ShowFullScreenText, type);
            return;
    }
    // Reached only by a value outside the three cases, such as one cast from an integer.
    throw std::out_of_range("type");
}

}  // namespace storyworld
