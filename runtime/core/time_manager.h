#pragma once
// Main-thread callbacks driven by frame time: one-shot timers, repeaters,
// per-frame updaters and pollings that stop themselves. Every registration
// returns a handle to cancel, pause and resume it, also from inside any
// callback. Advanced once per frame by TimerUpdateEnv (TimeManager::Instance()->Update()).
//
// A callback that throws is caught and logged per item and the update goes
// on; a throwing timer stays and is called again next frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/pools/pool.h"

namespace Core::Manager {

class ICancel {
public:
    virtual ~ICancel() = default;
    virtual void cancel() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

}  // namespace Core::Manager

namespace Core::Manager::Impl {

// Shared machinery of the four kinds: calling a callback that may cancel,
// reuse or replace its own item while it runs.
class ItemBase : public ICancel, public IReusable {
public:
    bool isEnd = false;
    bool isPause = false;
    std::string callName;

    void pause() override { isPause = true; }
    void resume() override { isPause = false; }

protected:
    // Ends the item and drops its callback (cancel, and the end of a timer).
    template <class F>
    void drop(F& callBack) {
        callBack = nullptr;
        isEnd = true;
        ++version_;
    }
    // The fields every kind resets on reuse.
    template <class F>
    void resetCommon(F& callBack) {
        isEnd = false;
        callBack = nullptr;
        callName.clear();
        isPause = false;
        ++version_;
    }

    // Bumped whenever the callback is dropped or replaced from outside, so a
    // callback taken out for its call is not put back over the change.
    unsigned version_ = 0;
};

class Timer final : public ItemBase {
public:
    float elapsed = 0;
    float delayTime = 0;
    std::function<void()> callBack;
    bool useUnscaledDelta = false;

    static Pool<Timer>& queue;
    static std::shared_ptr<Timer> GetItem(float time, std::function<void()> cb, bool useUnscaledDelta);
    static void Recycle(const std::shared_ptr<Timer>& item) { queue.recycle(item); }

    void cancel() override;
    void reuse() override;
    void Update(float scaledDelta, float unscaledDelta);
};

class Repeater final : public ItemBase {
public:
    float elapsed = 0;
    float repeatTime = 0;
    std::function<void()> callBack;
    bool useUnscaledDelta = false;

    static Pool<Repeater>& queue;
    static std::shared_ptr<Repeater> GetItem(float time, std::function<void()> cb, bool useUnscaledDelta);
    static void Recycle(const std::shared_ptr<Repeater>& item) { queue.recycle(item); }

    void cancel() override;
    void reuse() override;
    void Update(float scaledDelta, float unscaledDelta);
};

class Polling final : public ItemBase {
public:
    float elapsed = 0;
    float repeatTime = 0;
    std::function<bool()> callBack;
    bool useUnscaledDelta = false;

    static Pool<Polling>& queue;
    static std::shared_ptr<Polling> GetItem(float time, std::function<bool()> cb, bool useUnscaledDelta);
    static void Recycle(const std::shared_ptr<Polling>& item) { queue.recycle(item); }

    void cancel() override;
    void reuse() override;
    void Update(float scaledDelta, float unscaledDelta);
};

class Updater final : public ItemBase {
public:
    std::function<void()> callBack;

    static Pool<Updater>& queue;
    static std::shared_ptr<Updater> GetItem(std::function<void()> cb);
    static void Recycle(const std::shared_ptr<Updater>& item) { queue.recycle(item); }

    void cancel() override;
    void reuse() override;
    void Update();
};

// Never destroyed: items handed out may come back from a service torn down at exit.
inline Pool<Timer>& Timer::queue = *new Pool<Timer>;
inline Pool<Repeater>& Repeater::queue = *new Pool<Repeater>;
inline Pool<Polling>& Polling::queue = *new Pool<Polling>;
inline Pool<Updater>& Updater::queue = *new Pool<Updater>;

}  // namespace Core::Manager::Impl

namespace Core::Manager {

class TimeManager {
public:
    // The process-wide instance.
    static TimeManager* Instance();

    // Calls cb once, in the first update at which the item's time reaches `time` seconds.
    std::shared_ptr<ICancel> timer(float time, std::function<void()> cb, bool useUnscaledDelta = false);
    // Calls callBack every `time` seconds (at most once per frame) until cancelled.
    std::shared_ptr<ICancel> repeater(float time, std::function<void()> callBack, bool useUnscaledDelta = false);
    // Calls callBack once in every update until cancelled.
    std::shared_ptr<ICancel> updater(std::function<void()> callBack);
    // Calls the predicate every repeatTime seconds until it returns true or is cancelled.
    std::shared_ptr<ICancel> polling(float repeatTime, std::function<bool()> callBack, bool useUnscaledDelta = false);

    // Advances everything by one frame of the installed frame clock.
    void Update();

    // Items waiting for the next update (diagnostics).
    size_t TimerCount() const { return timersBack.size(); }
    size_t RepeaterCount() const { return repeatersBack.size(); }
    size_t UpdaterCount() const { return updatersBack.size(); }
    size_t PollingCount() const { return pollingsBack.size(); }

private:
    template <class Item, class Step>
    void RunKind(std::vector<std::shared_ptr<Item>>& front, std::vector<std::shared_ptr<Item>>& back,
                 const char* kind, bool withStack, Step step);

    std::vector<std::shared_ptr<Impl::Timer>> timersFront, timersBack;
    std::vector<std::shared_ptr<Impl::Repeater>> repeatersFront, repeatersBack;
    std::vector<std::shared_ptr<Impl::Updater>> updatersFront, updatersBack;
    std::vector<std::shared_ptr<Impl::Polling>> pollingsFront, pollingsBack;
};

}  // namespace Core::Manager
