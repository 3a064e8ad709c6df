#include "match3/view/key_frame_action.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "match3/core/logic_time.h"
#include "match3/view/view_tweens.h"

namespace Core {

namespace {

template <class T>
std::shared_ptr<ViewAction> Make(float seconds, BaseState* state, View* view, float value) {
    return T::GetAction(seconds, state, view, value);
}

std::shared_ptr<ViewAction> MakeZOrder(float seconds, BaseState* state, View* view, float value) {
    return ZOrderTo::GetAction(seconds, state, view, static_cast<int32_t>(value));
}

// GetAction of an exact class, here so the pool's take and the class's init
// (called without a virtual lookup) are compiled into the frame loop.
template <class T, class V>
std::shared_ptr<ViewAction> Take(float seconds, BaseState* state, View* view, V value) {
    std::shared_ptr<T> a = T::ObjectPool().getItem();
    a->T::init(seconds, state, view, value);
    return a;
}

// The same choice as ActionConstructor, without a call through a pointer per frame.
std::shared_ptr<ViewAction> MakeTween(KeyFrameType type, float seconds, BaseState* state, View* view, float value) {
    switch (type) {
        case KeyFrameType::MoveByX: return Take<MoveByX>(seconds, state, view, value);
        case KeyFrameType::MoveByY: return Take<MoveByY>(seconds, state, view, value);
        case KeyFrameType::ScaleTo: return Take<ScaleTo>(seconds, state, view, value);
        case KeyFrameType::ScaleToX: return Take<ScaleToX>(seconds, state, view, value);
        case KeyFrameType::ScaleToY: return Take<ScaleToY>(seconds, state, view, value);
        case KeyFrameType::OpacityBy: return Take<OpacityBy>(seconds, state, view, value);
        case KeyFrameType::RotationBy: return Take<RotationBy>(seconds, state, view, value);
        case KeyFrameType::OpacityTo: return Take<OpacityTo>(seconds, state, view, value);
        case KeyFrameType::RotationTo: return Take<RotationTo>(seconds, state, view, value);
        case KeyFrameType::MoveToX: return Take<MoveToX>(seconds, state, view, value);
        case KeyFrameType::MoveToY: return Take<MoveToY>(seconds, state, view, value);
        case KeyFrameType::ZOrderTo: return Take<ZOrderTo>(seconds, state, view, static_cast<int32_t>(value));
        default: return nullptr;
    }
}

// Each frame type makes exactly its own class, so its step calls that class's
// hooks directly.
inline void StepTween(KeyFrameType type, ViewAction* t) {
    switch (type) {
        case KeyFrameType::MoveByX: return static_cast<MoveByX*>(t)->stepAs<MoveByX>();
        case KeyFrameType::MoveByY: return static_cast<MoveByY*>(t)->stepAs<MoveByY>();
        case KeyFrameType::ScaleTo: return static_cast<ScaleTo*>(t)->stepAs<ScaleTo>();
        case KeyFrameType::ScaleToX: return static_cast<ScaleToX*>(t)->stepAs<ScaleToX>();
        case KeyFrameType::ScaleToY: return static_cast<ScaleToY*>(t)->stepAs<ScaleToY>();
        case KeyFrameType::OpacityBy: return static_cast<OpacityBy*>(t)->stepAs<OpacityBy>();
        case KeyFrameType::RotationBy: return static_cast<RotationBy*>(t)->stepAs<RotationBy>();
        case KeyFrameType::OpacityTo: return static_cast<OpacityTo*>(t)->stepAs<OpacityTo>();
        case KeyFrameType::RotationTo: return static_cast<RotationTo*>(t)->stepAs<RotationTo>();
        case KeyFrameType::MoveToX: return static_cast<MoveToX*>(t)->stepAs<MoveToX>();
        case KeyFrameType::MoveToY: return static_cast<MoveToY*>(t)->stepAs<MoveToY>();
        case KeyFrameType::ZOrderTo: return static_cast<ZOrderTo*>(t)->stepAs<ZOrderTo>();
        default: return t->step();
    }
}

// The loop stops ended tweens through ViewAction::stop: none may have a stop of its own.
template <class... T>
constexpr bool NoOwnStop = (std::is_same_v<decltype(&T::stop), void (ViewAction::*)()> && ...);
static_assert(NoOwnStop<MoveByX, MoveByY, ScaleTo, ScaleToX, ScaleToY, OpacityBy, RotationBy, OpacityTo, RotationTo,
                        MoveToX, MoveToY, ZOrderTo>);

}  // namespace

KeyFrameAction::Constructor KeyFrameAction::ActionConstructor(KeyFrameType type) {
    switch (type) {
        case KeyFrameType::MoveByX: return &Make<MoveByX>;
        case KeyFrameType::MoveByY: return &Make<MoveByY>;
        case KeyFrameType::ScaleTo: return &Make<ScaleTo>;
        case KeyFrameType::ScaleToX: return &Make<ScaleToX>;
        case KeyFrameType::ScaleToY: return &Make<ScaleToY>;
        case KeyFrameType::OpacityBy: return &Make<OpacityBy>;
        case KeyFrameType::RotationBy: return &Make<RotationBy>;
        case KeyFrameType::OpacityTo: return &Make<OpacityTo>;
        case KeyFrameType::RotationTo: return &Make<RotationTo>;
        case KeyFrameType::MoveToX: return &Make<MoveToX>;
        case KeyFrameType::MoveToY: return &Make<MoveToY>;
        case KeyFrameType::ZOrderTo: return &MakeZOrder;
        default: return nullptr;
    }
}

MainThreadCommonPool<KeyFrameAction>& KeyFrameAction::ObjectPool() {
    static auto* p = new MainThreadCommonPool<KeyFrameAction>();
    return *p;
}

std::shared_ptr<KeyFrameAction> KeyFrameAction::GetAction(BaseState* state, View* view,
                                                          std::shared_ptr<KeyFrameArray> frames) {
    auto a = ObjectPool().getItem();
    a->init(state, view, std::move(frames));
    return a;
}

std::shared_ptr<KeyFrameAction> KeyFrameAction::GetAction(BaseState* state, View* view,
                                                          std::shared_ptr<OneKeyFrameDataList> list) {
    auto a = ObjectPool().getItem();
    a->init(state, view, std::move(list));
    return a;
}

const KeyFrameArray* KeyFrameAction::frames() const {
    if (keyFrames != nullptr) return keyFrames.get();
    if (keyFrameDataList != nullptr) return &keyFrameDataList->frames();
    return nullptr;
}

void KeyFrameAction::init(BaseState* state, View* v, std::shared_ptr<KeyFrameArray> data) {
    keyFrames = std::move(data);
    float length = 0;
    if (keyFrames != nullptr && !keyFrames->empty()) {
        OneKeyFrameData::InitArrData(*keyFrames);
        length = keyFrames->back()->total;
    }
    ViewAction::init(length, state, v);
    initActions();
}

void KeyFrameAction::init(BaseState* state, View* v, std::shared_ptr<OneKeyFrameDataList> list) {
    keyFrameDataList = std::move(list);
    float length = 0;
    if (keyFrameDataList != nullptr && !keyFrameDataList->frames().empty()) {
        keyFrameDataList->initData();
        length = keyFrameDataList->frames().back()->total;
    }
    ViewAction::init(length, state, v);
    initActions();
}

void KeyFrameAction::initActions() {
    const KeyFrameArray* list = frames();
    if (list == nullptr) return;
    for (const auto& f : *list) {
        if (f == nullptr || f->type == KeyFrameType::None) continue;
        if (f->type < KeyFrameType::MoveByX || f->type > KeyFrameType::ZOrderTo)
            throw std::out_of_range("key-frame type " + std::to_string(static_cast<int32_t>(f->type)) +
                                    " has no view action");
        std::shared_ptr<ViewAction> tween = MakeTween(f->type, f->dur, state, view, f->v);
        if (f->ease.size() >= 4) {
            auto bezier = CubeBezier::GetItem();
            bezier->SetCurve(f->ease[0], f->ease[1], f->ease[2], f->ease[3]);
            tween->ease = std::move(bezier);
        }
        actions.push_back(TimedTween{f->t, f->type, std::move(tween)});
    }
}

void KeyFrameAction::addDuration(int32_t frameCount) { durationTime += LogicTime::OriFrameToTime(frameCount); }

void KeyFrameAction::step() { stepAs<KeyFrameAction>(); }

void KeyFrameAction::stepLogic(float, float) {
    // Ended tweens are dropped in place: the live ones keep their order and
    // are moved only when one before them has gone.
    // A tween's step never adds to or drops from this list, so its storage stays put.
    std::size_t kept = 0;
    const std::size_t count = actions.size();
    TimedTween* const items = actions.data();
    for (std::size_t i = 0; i < count; ++i) {
        ViewAction* tween = items[i].tween.get();
        if (!tween->isEnd) {
            if (elapsedTime >= items[i].start) StepTween(items[i].type, tween);
            if (!tween->isEnd) {
                if (kept != i) items[kept] = std::move(items[i]);
                ++kept;
                continue;
            }
        }
        // No tween class has a stop of its own: the view action's is called directly.
        tween->ViewAction::stop();
        // The list holds the tween, so that reference goes back to the pool
        // instead of a new one (only the scale's own parts need its destroy).
        if (items[i].type == KeyFrameType::ScaleTo || tween->pool == nullptr)
            tween->destroy();
        else
            tween->pool->recycle(std::move(items[i].tween));
    }
    if (kept != actions.size()) actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(kept), actions.end());
}

void KeyFrameAction::dropActions() {
    for (auto& a : actions) a.tween->destroy();
    actions.clear();
}

void KeyFrameAction::releaseFrames() {
    if (keyFrameDataList != nullptr) std::exchange(keyFrameDataList, nullptr)->destroy();
    if (keyFrames != nullptr) {
        // Shared, cached frames are not recycled: no call for them.
        for (auto& f : *keyFrames)
            if (f != nullptr && f->needRecycle) f->destroy();
        keyFrames.reset();
    }
}

void KeyFrameAction::stop() {
    // Unfinished tweens stop where they are, without their final values.
    for (auto& a : actions)
        if (!a.tween->destroyed) a.tween->stop();
    dropActions();
    releaseFrames();
    ViewAction::stop();
}

void KeyFrameAction::onLoop() {
    dropActions();
    initActions();
    ViewAction::onLoop();
}

void KeyFrameAction::reuse() {
    // An action cancelled without a stop hands back its tweens and data here.
    dropActions();
    releaseFrames();
    ViewAction::reuse();
}

}  // namespace Core
