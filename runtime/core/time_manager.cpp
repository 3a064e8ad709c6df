/*
 * Advances four kinds of frame-driven callbacks and hands each caller a shared handle to the
 * registered item. New items enter a back list; Update swaps the back lists to the front, steps
 * each kind in turn and moves the items that have not ended back again. An item runs its callback
 * through CallGuarded, which pairs with the version counter that drop and resetCommon bump, so a
 * callback can cancel or reuse its own item. Ending an item just marks it, and the list lets go of
 * it in a later sweep.
 */
#include "runtime/core/time_manager.h"

#include <exception>

#include "engine/log_console.h"
#include "runtime/core/exception.h"
#include "runtime/core/frame_clock.h"

namespace Core::Manager {
namespace Impl {
namespace {

float FrameTime(bool unscaled, float scaledDelta, float unscaledDelta) { return unscaled ? unscaledDelta : scaledDelta; }

// Calls the callback taken out of its field, then puts it back unless the
// item was cancelled, reused or given another callback meanwhile (so a
// callback never destroys itself while it runs).
template <class F, class Call>
auto CallGuarded(F& field, unsigned& version, Call call) {
    F taken = std::move(field);
    // A moved-from std::function has an unspecified state, so the field is emptied explicitly; the
    // !field test in Restore depends on it.
    field = nullptr;
    unsigned before = version;
    struct Restore {
        F& field;
        F& taken;
        unsigned& version;
        unsigned before;
        ~Restore() {
            // Runs on a throw as well, which is how a failing callback keeps its place. The field
            // is still filled if the callback assigned a new function directly, and that one wins.
            if (version == before && !field) field = std::move(taken);
        }
    } restore{field, taken, version, before};
    // The result is formed before restore is destroyed, and restore goes before taken, so the
    // callback is still there to move back.
    return call(taken);
}

// A new item of a timed kind (never taken from the pool: see the header).
template <class T, class F>
std::shared_ptr<T> NewTimed(float T::*timeField, float time, F cb, bool unscaled) {
    auto t = std::make_shared<T>();
    t->pool = &T::queue;
    (*t).*timeField = time;
    t->callBack = std::move(cb);
    t->useUnscaledDelta = unscaled;
    return t;
}

}  // namespace

std::shared_ptr<Timer> Timer::GetItem(float time, std::function<void()> cb, bool unscaled) {
    return NewTimed(&Timer::delayTime, time, std::move(cb), unscaled);
}

void Timer::cancel() { drop(callBack); }

void Timer::reuse() {
    resetCommon(callBack);
    elapsed = 0;
    delayTime = 0;
    useUnscaledDelta = false;
}

void Timer::Update(float scaledDelta, float unscaledDelta) {
    if (isEnd || isPause) return;
    // An empty callback ends the item here; calling it would throw std::bad_function_call.
    if (!callBack) {
        isEnd = true;
        return;
    }
    elapsed += FrameTime(useUnscaledDelta, scaledDelta, unscaledDelta);
    if (elapsed >= delayTime) {
        // After a throw, elapsed stays at or above delayTime, so the next unpaused update calls
        // again.
        CallGuarded(callBack, version_, [](auto& cb) { cb(); });
        // Reached only when the callback returned: a throwing timer stays.
        drop(callBack);
    }
}

std::shared_ptr<Repeater> Repeater::GetItem(float time, std::function<void()> cb, bool unscaled) {
    return NewTimed(&Repeater::repeatTime, time, std::move(cb), unscaled);
}

void Repeater::cancel() { drop(callBack); }

void Repeater::reuse() {
    resetCommon(callBack);
    elapsed = 0;
    repeatTime = 0;
    useUnscaledDelta = false;
}

void Repeater::Update(float scaledDelta, float unscaledDelta) {
    if (isEnd || isPause) return;
    if (!callBack) {
        isEnd = true;
        return;
    }
    elapsed += FrameTime(useUnscaledDelta, scaledDelta, unscaledDelta);
    if (elapsed >= repeatTime) {
        // Subtracting keeps the remainder, so the rhythm does not drift: with repeatTime 1,
        // elapsed 0.75 and a frame of 0.5 give 1.25, one call and 0.25 carried over. Doing it
        // before the call means a throwing callback has used up its interval, and a reuse inside
        // the callback keeps its zeroed elapsed.
        elapsed -= repeatTime;
        CallGuarded(callBack, version_, [](auto& cb) { cb(); });
    }
}

std::shared_ptr<Polling> Polling::GetItem(float time, std::function<bool()> cb, bool unscaled) {
    return NewTimed(&Polling::repeatTime, time, std::move(cb), unscaled);
}

void Polling::cancel() { drop(callBack); }

void Polling::reuse() {
    resetCommon(callBack);
    elapsed = 0;
    repeatTime = 0;
    useUnscaledDelta = false;
}

void Polling::Update(float scaledDelta, float unscaledDelta) {
    if (isEnd || isPause) return;
    if (!callBack) {
        isEnd = true;
        return;
    }
    elapsed += FrameTime(useUnscaledDelta, scaledDelta, unscaledDelta);
    if (elapsed >= repeatTime) {
        elapsed -= repeatTime;
        // A throw skips the drop below, so the polling goes on and asks again after another
        // interval.
        bool done = CallGuarded(callBack, version_, [](auto& cb) { return cb(); });
        if (done) drop(callBack);
    }
}

std::shared_ptr<Updater> Updater::GetItem(std::function<void()> cb) {
    auto t = std::make_shared<Updater>();
    t->pool = &queue;
    t->callBack = std::move(cb);
    return t;
}

void Updater::cancel() { drop(callBack); }

void Updater::reuse() { resetCommon(callBack); }

void Updater::Update() {
    if (isEnd || isPause) return;
    if (!callBack) {
        isEnd = true;
        return;
    }
    CallGuarded(callBack, version_, [](auto& cb) { cb(); });
}

}  // namespace Impl

TimeManager* TimeManager::Instance() {
    // Never destroyed, so code running during process exit can still reach it.
    static auto* instance = new TimeManager;
    return instance;
}

std::shared_ptr<ICancel> TimeManager::timer(float time, std::function<void()> cb, bool unscaled) {
    auto item = Impl::Timer::GetItem(time, std::move(cb), unscaled);
    // The list holds its own reference, so letting go of the returned handle does not cancel the
    // timer.
    timersBack.push_back(item);
    return item;
}

std::shared_ptr<ICancel> TimeManager::repeater(float time, std::function<void()> cb, bool unscaled) {
    auto item = Impl::Repeater::GetItem(time, std::move(cb), unscaled);
    repeatersBack.push_back(item);
    return item;
}

std::shared_ptr<ICancel> TimeManager::updater(std::function<void()> cb) {
    auto item = Impl::Updater::GetItem(std::move(cb));
    updatersBack.push_back(item);
    return item;
}

std::shared_ptr<ICancel> TimeManager::polling(float repeatTime, std::function<bool()> cb, bool unscaled) {
    auto item = Impl::Polling::GetItem(repeatTime, std::move(cb), unscaled);
    pollingsBack.push_back(item);
    return item;
}

template <class Item, class Step>
void TimeManager::RunKind(std::vector<std::shared_ptr<Item>>& front, std::vector<std::shared_ptr<Item>>& back,
                          const char* kind, bool withStack, Step step) {
    for (size_t i = 0; i < front.size(); ++i) {
        // Registrations made by callbacks go to the back list, so front keeps its size and this
        // pointer stays owned during the step.
        Item* item = front[i].get();
        if (!item) continue;
        try {
            step(*item);
        } catch (...) {
            std::exception_ptr e = std::current_exception();
            std::string text = std::string("TimeManager - 执行") + kind + ": " + item->callName + " 失败!" +
                               Global::ExceptionMessage(e);
            if (withStack) text += " " + Global::ExceptionStackTrace(e);
            engine::LogConsole::Write(engine::LogType::Error, text);
        }
    }
    // Sweeping after the loop also drops items that a later callback of this kind cancelled.
    // Survivors land behind items registered during the loop: if A and B run and A registers C,
    // the next order is C, A, B.
    for (auto& item : front)
        if (item && !item->isEnd) back.push_back(std::move(item));
    front.clear();
}

void TimeManager::Update() {
    Global::IFrameClock& clock = Global::FrameClock::Current();
    float scaled = clock.deltaTime();
    float maxDelta = clock.maximumDeltaTime();
    float unscaled = clock.unscaledDeltaTime();
    // A long stall counts as one maximum step: 5 seconds with a maximum of 0.25 advances unscaled
    // items by 0.25.
    if (unscaled > maxDelta) unscaled = maxDelta;

    // All four swaps come before any callback, so an item registered by a callback, of whatever
    // kind, first runs in the next update.
    timersFront.swap(timersBack);
    repeatersFront.swap(repeatersBack);
    updatersFront.swap(updatersBack);
    pollingsFront.swap(pollingsBack);

    RunKind(timersFront, timersBack, "timer", true, [&](Impl::Timer& t) { t.Update(scaled, unscaled); });
    RunKind(repeatersFront, repeatersBack, "repeater", false, [&](Impl::Repeater& t) { t.Update(scaled, unscaled); });
    RunKind(updatersFront, updatersBack, "updater", false, [&](Impl::Updater& t) { t.Update(); });
    RunKind(pollingsFront, pollingsBack, "polling", false, [&](Impl::Polling& t) { t.Update(scaled, unscaled); });
}

}  // namespace Core::Manager
