#pragma once
// The engine's tweening library, headless: tweens of a value through a getter
// and a setter over a duration, eases, start delays, completion callbacks,
// sequences, kill and complete. Tweens are updated once per frame by
// Tweening::Update, which a persistent runner object calls in its Update
// (created with the first tween of a fresh engine); a tween created during a
// frame starts with the next update and reads its start value then. Tweens in
// manual update mode are advanced only by whoever calls ManualUpdate.
//
// Main thread only. Callbacks and setters that throw are logged to the
// console and their tween is killed; the other tweens go on.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween_ease.h"
#include "engine/color.h"
#include "engine/vector.h"

namespace engine {

class GameObject;
class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    // Waits this long (seconds) before starting.
    Tween& SetDelay(float seconds) {
        delay_ = delayLeft_ = seconds > 0 ? seconds : 0;
        return *this;
    }
    // true: advanced by unscaled time (ignores the time scale).
    Tween& SetUpdate(bool ignoreTimeScale) {
        ignoreTimeScale_ = ignoreTimeScale;
        return *this;
    }
    // true: advanced only by Tweening::ManualUpdate, never by the frame update.
    Tween& SetManualUpdate(bool manual = true) {
        manualUpdate_ = manual;
        return *this;
    }
    bool IsManualUpdate() const { return manualUpdate_; }
    // Appends to the completion callbacks (run in the order added).
    Tween& OnComplete(std::function<void()> cb) {
        if (cb) onComplete_.push_back(std::move(cb));
        return *this;
    }
    // Called after every update that changed the value.
    Tween& OnUpdate(std::function<void()> cb) {
        if (cb) onUpdate_.push_back(std::move(cb));
        return *this;
    }
    // Called once when the tween dies (after completion or when killed).
    Tween& OnKill(std::function<void()> cb) {
        if (cb) onKill_.push_back(std::move(cb));
        return *this;
    }

    // The object the tween animates (the shortcuts set it), so that
    // Tweening::Kill can stop every tween of one object.
    Tween& SetTarget(const void* target) {
        target_ = target;
        return *this;
    }
    const void* Target() const { return target_; }

    // Stops the tween; with complete it first jumps to the end and runs the
    // completion callbacks.
    void Kill(bool complete = false);
    // Jumps to the end value, runs the completion callbacks, then dies.
    void Complete();

    bool IsActive() const { return !killed_; }
    bool IsComplete() const { return completed_; }
    bool IsStarted() const { return started_; }
    Ease ease() const { return ease_; }
    float Delay() const { return delay_; }
    // Play time without the delay.
    virtual float Duration() const { return duration_; }
    float Elapsed() const { return elapsed_; }
    bool InSequence() const { return inSequence_; }

    // Advances by dt seconds; returns the time left over after completing
    // within this step (0 otherwise). Used by the manager and by sequences.
    float Advance(float dt);

protected:
    explicit Tween(float duration) : duration_(duration > 0 ? duration : 0) {}
    // First step after the delay: read start values.
    virtual void Startup() {}
    // Move the value to eased progress p (1 means exactly the end).
    virtual void Apply(float p) = 0;
    // Advance play time; returns leftover time, sets finished when done.
    virtual float Step(float dt, bool& finished);
    // Jump to the end without callbacks of its own (sequences complete children).
    virtual void JumpToEnd();
    virtual void KillChildren() {}

    void FireComplete();
    void FireKill();

    float duration_ = 0;
    float delay_ = 0;
    float delayLeft_ = 0;
    float elapsed_ = 0;
    Ease ease_ = Ease::Unset;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool ignoreTimeScale_ = false;
    bool manualUpdate_ = false;
    bool inSequence_ = false;
    const void* target_ = nullptr;
    std::vector<std::function<void()>> onComplete_;
    std::vector<std::function<void()>> onUpdate_;
    std::vector<std::function<void()>> onKill_;

    friend class Sequence;
    friend class Tweening;
};

// Interpolation of a tweened value type; p may leave [0, 1] for overshooting eases.
template <class T>
struct TweenLerp {
    static T Lerp(const T& a, const T& b, float p) { return a + (b - a) * p; }
    static T Add(const T& a, const T& b) { return a + b; }
};
template <>
struct TweenLerp<uint32_t> {
    static uint32_t Lerp(uint32_t a, uint32_t b, float p) {
        double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * p;
        if (v <= 0) return 0;
        if (v >= 4294967295.0) return 0xFFFFFFFFu;
        return static_cast<uint32_t>(std::lround(v));
    }
    static uint32_t Add(uint32_t a, uint32_t b) { return a + b; }
};
template <>
struct TweenLerp<Color> {
    static Color Lerp(const Color& a, const Color& b, float p) { return Color::LerpUnclamped(a, b, p); }
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};

template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Tweener(Getter g, Setter s, T end, float duration)
        : Tween(duration), getter_(std::move(g)), setter_(std::move(s)), end_(end) {}
    Tweener(Setter s, T start, T end, float duration)
        : Tween(duration), setter_(std::move(s)), start_(start), end_(end), fixedStart_(true) {}

    // The end value is added to the start value read at start-up.
    Tweener& SetRelative(bool relative = true) {
        relative_ = relative;
        return *this;
    }
    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }
    // A new end value; once started, with snapStartValue the tween restarts
    // from the current value over its whole duration.
    Tweener& ChangeEndValue(T end, bool snapStartValue) {
        end_ = end;
        if (started_) {
            relative_ = false;
            if (snapStartValue) {
                if (getter_) start_ = getter_();
                elapsed_ = 0;
            }
        }
        return *this;
    }

protected:
    void Startup() override {
        if (!fixedStart_ && getter_) start_ = getter_();
        if (relative_) end_ = TweenLerp<T>::Add(start_, end_);
    }
    void Apply(float p) override {
        if (setter_) setter_(p == 1.0f ? end_ : TweenLerp<T>::Lerp(start_, end_, p));
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_{};
    bool fixedStart_ = false;
    bool relative_ = false;
};

// Plays appended tweens one after the other. The sequence's own ease is not
// applied; each child keeps its own ease and delay.
class Sequence : public Tween {
public:
    Sequence() : Tween(0) {}
    Sequence& Append(const TweenPtr& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> cb);
    float Duration() const override;
    size_t ChildCount() const { return children_.size(); }

protected:
    void Apply(float) override {}
    float Step(float dt, bool& finished) override;
    void JumpToEnd() override;
    void KillChildren() override;

private:
    std::vector<TweenPtr> children_;
    size_t current_ = 0;
};

class Tweening {
public:
    template <class T>
    static std::shared_ptr<Tweener<T>> To(std::function<T()> getter, std::function<void(T)> setter, T end,
                                          float duration) {
        auto t = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
        Register(t);
        return t;
    }
    // Setter-only tween from a given start value.
    template <class T>
    static std::shared_ptr<Tweener<T>> To(std::function<void(T)> setter, T start, T end, float duration) {
        auto t = std::make_shared<Tweener<T>>(std::move(setter), start, end, duration);
        Register(t);
        return t;
    }
    static SequencePtr NewSequence();

    // Advances every playing tween; called once per frame.
    static void Update(float deltaTime, float unscaledDeltaTime);
    static void Update(float deltaTime) { Update(deltaTime, deltaTime); }
    // Advances every playing tween in manual update mode (and only those).
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);
    // Tweens alive at top level (not counting those inside sequences).
    static size_t ActiveCount();
    static void KillAll(bool complete = false);
    // Forgets every tween without running a callback: the world they moved is
    // being reset, and their targets and callers may be gone.
    static void DropAll();
    // Kills the live top-level tweens whose target is target (a tween inside
    // a sequence goes with its sequence); returns how many.
    static size_t Kill(const void* target, bool complete = false);
    // The same for every target on the object and below it: the objects, their
    // transforms and components (inactive objects only with includeInactive).
    static size_t KillTargetsOf(const GameObject* go, bool includeInactive = false, bool complete = false);

    static void Register(const TweenPtr& t);

private:
    static void AdvanceOne(const TweenPtr& t, float dt);
};

}  // namespace engine
