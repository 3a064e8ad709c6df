/*
 * Keeps registered tweens in one shared registry and moves them forward on frame and manual
 * updates. A new tween waits in pending, joins active at the start of a later pass, and is swept
 * out once it is killed or placed in a sequence. Advance uses up the delay, runs Startup once,
 * lets Step move the value, then fires the callbacks. Sequences drive their children through the
 * same Advance, passing on the time a finished child left over.
 */
#include "engine/tween.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/time.h"

namespace engine {

namespace {
struct Registry {
    std::vector<TweenPtr> active;
    std::vector<TweenPtr> pending;  // created since the last update
    // While set, a nested Update returns at once, and ManualUpdate, KillAll and DropAll leave both
    // lists as they are.
    bool updating = false;
    bool manualUpdating = false;
};
Registry& Reg() {
    static Registry r;
    return r;
}

void RunAll(std::vector<std::function<void()>>& cbs) {
    // Callbacks may add callbacks; index loop over a stable copy.
    auto copy = cbs;
    for (auto& cb : copy) cb();
}
}  // namespace

float Tween::Advance(float dt) {
    // A tween that is already over uses none of the time, so a sequence can hand all of dt to the
    // next child.
    if (killed_ || completed_) return dt;
    // With 0.2 s of delay left and a dt of 0.5, the tween starts in this call and plays 0.3 s.
    if (delayLeft_ > 0) {
        if (dt < delayLeft_) {
            delayLeft_ -= dt;
            return 0;
        }
        dt -= delayLeft_;
        delayLeft_ = 0;
    }
    if (!started_) {
        started_ = true;
        Startup();
    }
    bool finished = false;
    float left = Step(dt, finished);
    if (!onUpdate_.empty()) RunAll(onUpdate_);
    // A setter or update callback may have killed the tween during this step; it then does not
    // complete as well.
    if (finished && !killed_) {
        completed_ = true;
        FireComplete();
        // Inside a sequence the child only becomes completed, which is what Sequence::Step looks
        // for before moving on.
        if (!inSequence_) {
            killed_ = true;
            FireKill();
        }
        return left;
    }
    return 0;
}

float Tween::Step(float dt, bool& finished) {
    elapsed_ += dt;
    // Frame times summed in float can end a rounding error short of the
    // duration they add up to (48 frames of 1/60 s for 0.8 s): a tween that
    // close to its end ends on this frame, not on the next.
    if (duration_ <= 0 || elapsed_ >= duration_ - dt * 1e-3f) {
        // A step that ends 0.1 s past the duration returns 0.1; one that falls short within the
        // tolerance returns 0, not a negative time.
        float left = duration_ <= 0 ? dt : std::max(0.0f, elapsed_ - duration_);
        elapsed_ = duration_;
        Apply(1.0f);
        finished = true;
        return left;
    }
    Apply(EvaluateEase(ease_, elapsed_ / duration_));
    return 0;
}

void Tween::JumpToEnd() {
    // A tween that never ran still needs its start value: a relative one works out its end value
    // from it.
    if (!started_) {
        started_ = true;
        Startup();
    }
    delayLeft_ = 0;
    elapsed_ = duration_;
    Apply(1.0f);
}

void Tween::FireComplete() { RunAll(onComplete_); }

void Tween::FireKill() {
    // Moved out first, so a second FireKill finds nothing to run, as when a completion callback
    // kills its own tween and Advance then fires again.
    auto cbs = std::move(onKill_);
    onKill_.clear();
    for (auto& cb : cbs) cb();
}

void Tween::Complete() {
    if (killed_ || completed_) return;
    // Keeps the tween alive while callbacks run, as they may release the last other reference.
    auto self = shared_from_this();
    JumpToEnd();
    completed_ = true;
    FireComplete();
    if (!inSequence_) {
        killed_ = true;
        FireKill();
    }
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    auto self = shared_from_this();
    if (complete && !completed_) {
        JumpToEnd();
        completed_ = true;
        FireComplete();
    } else {
        KillChildren();
    }
    killed_ = true;
    FireKill();
}

Sequence& Sequence::Append(const TweenPtr& t) {
    if (!t) return *this;
    // The flag makes the update passes skip the tween and sweep it from the registry; from then on
    // the sequence holds it and advances it.
    t->inSequence_ = true;
    children_.push_back(t);
    return *this;
}

namespace {
class IntervalTween : public Tween {
public:
    explicit IntervalTween(float d) : Tween(d) {}

protected:
    void Apply(float) override {}
};
// With zero duration it finishes on its first step and hands the whole dt on, so the next child
// can start in the same frame.
class CallbackTween : public Tween {
public:
    explicit CallbackTween(std::function<void()> cb) : Tween(0) { OnComplete(std::move(cb)); }

protected:
    void Apply(float) override {}
};
}  // namespace

Sequence& Sequence::AppendInterval(float seconds) { return Append(std::make_shared<IntervalTween>(seconds)); }

Sequence& Sequence::AppendCallback(std::function<void()> cb) {
    return Append(std::make_shared<CallbackTween>(std::move(cb)));
}

float Sequence::Duration() const {
    float d = 0;
    for (const auto& c : children_) d += c->Delay() + c->Duration();
    return d;
}

// With children of 0.3 s and 0.5 s, a step of 0.4 ends the first, and the 0.1 left over plays the
// second in the same call. An empty sequence finishes on its first step.
float Sequence::Step(float dt, bool& finished) {
    elapsed_ += dt;
    while (current_ < children_.size()) {
        auto& child = children_[current_];
        float left = child->Advance(dt);
        if (!child->completed_ && !child->killed_) return 0;
        ++current_;
        dt = left;
    }
    finished = true;
    return dt;
}

void Sequence::JumpToEnd() {
    // Children jump in order, so a later one that reads its start value here sees where the
    // earlier ones ended.
    for (; current_ < children_.size(); ++current_) {
        auto& c = children_[current_];
        if (c->killed_ || c->completed_) continue;
        c->JumpToEnd();
        c->completed_ = true;
        c->FireComplete();
    }
    started_ = true;
}

void Sequence::KillChildren() {
    for (auto& c : children_) {
        // Children that completed are not yet marked killed, so their kill callbacks run here too.
        if (!c->killed_) {
            c->KillChildren();
            c->killed_ = true;
            c->FireKill();
        }
    }
}

SequencePtr Tweening::NewSequence() {
    auto s = std::make_shared<Sequence>();
    Register(s);
    return s;
}

namespace {
// Advances the tweens once per frame, after the scripts that started them.
class TweenRunner final : public Component {
public:
    int executionOrder() const override { return 10000; }

protected:
    void Update() override { Tweening::Update(Time::deltaTime(), Time::unscaledDeltaTime()); }
};

ObjectRef<TweenRunner>& Runner() {
    static ObjectRef<TweenRunner> runner;
    return runner;
}

void EnsureRunner() {
    if (Runner()) return;
    GameObject* go = GameObject::Create("[Tweening]");
    Object::DontDestroyOnLoad(go);
    Runner() = go->AddComponent<TweenRunner>();
}
}  // namespace

void Tweening::Register(const TweenPtr& t) {
    Reg().pending.push_back(t);
    EnsureRunner();
}

// A throw from a child arrives here with its top-level sequence as t, so the whole sequence stops.
void Tweening::AdvanceOne(const TweenPtr& t, float dt) {
    try {
        t->Advance(dt);
    } catch (const std::exception& e) {
        LogConsole::Write(LogType::Exception, std::string("Tween update failed: ") + e.what());
        t->killed_ = true;
    } catch (...) {
        LogConsole::Write(LogType::Exception, "Tween update failed");
        t->killed_ = true;
    }
}

void Tweening::Update(float deltaTime, float unscaledDeltaTime) {
    Registry& r = Reg();
    if (r.updating) return;
    r.updating = true;
    for (auto& t : r.pending) r.active.push_back(std::move(t));
    r.pending.clear();
    // Index loop: callbacks may register new tweens (they go to pending).
    for (size_t i = 0; i < r.active.size(); ++i) {
        TweenPtr t = r.active[i];
        if (!t->IsActive() || t->InSequence() || t->manualUpdate_) continue;
        AdvanceOne(t, t->ignoreTimeScale_ ? unscaledDeltaTime : deltaTime);
    }
    // Swept after the loop, since erasing during it would shift the indexes.
    std::erase_if(r.active, [](const TweenPtr& t) { return !t->IsActive() || t->InSequence(); });
    r.updating = false;
}

void Tweening::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    Registry& r = Reg();
    if (r.manualUpdating) return;
    r.manualUpdating = true;
    // Inside a frame update the lists belong to it: only advance.
    const bool own = !r.updating;
    if (own) {
        for (auto& t : r.pending) r.active.push_back(std::move(t));
        r.pending.clear();
    }
    for (size_t i = 0; i < r.active.size(); ++i) {
        // The copy keeps the tween alive if a callback calls KillAll, which clears the list during
        // a manual pass.
        TweenPtr t = r.active[i];
        if (!t->IsActive() || t->InSequence() || !t->manualUpdate_) continue;
        AdvanceOne(t, t->ignoreTimeScale_ ? unscaledDeltaTime : deltaTime);
    }
    if (own) std::erase_if(r.active, [](const TweenPtr& t) { return !t->IsActive() || t->InSequence(); });
    r.manualUpdating = false;
}

void Tweening::DropAll() {
    Registry& r = Reg();
    if (r.updating || r.manualUpdating) return;
    r.active.clear();
    r.pending.clear();
}

size_t Tweening::ActiveCount() {
    Registry& r = Reg();
    size_t n = 0;
    for (auto* list : {&r.active, &r.pending})
        for (auto& t : *list)
            if (t->IsActive() && !t->InSequence()) ++n;
    return n;
}

void Tweening::KillAll(bool complete) {
    Registry& r = Reg();
    auto all = r.active;
    all.insert(all.end(), r.pending.begin(), r.pending.end());
    for (auto& t : all)
        if (!t->InSequence()) t->Kill(complete);
    // During a frame update the killed tweens stay listed until the sweep at its end.
    if (!r.updating) {
        r.active.clear();
        r.pending.clear();
    }
}

namespace {
// Kills the live top-level tweens whose target passes the test.
template <class Match>
size_t KillMatching(const Match& match, bool complete) {
    Registry& r = Reg();
    // Kill callbacks may start tweens: walk a copy.
    std::vector<TweenPtr> hit;
    for (auto* list : {&r.active, &r.pending})
        for (auto& t : *list)
            if (t->IsActive() && !t->InSequence() && t->Target() != nullptr && match(t->Target())) hit.push_back(t);
    for (auto& t : hit) t->Kill(complete);
    return hit.size();
}

void CollectTargets(const GameObject* go, bool includeInactive, std::unordered_set<const void*>& out) {
    // An inactive object cuts off everything below it, even children that are active themselves.
    if (go == nullptr || (!includeInactive && !go->activeSelf())) return;
    out.insert(go);
    out.insert(go->transform());
    for (Component* c : go->GetAllComponents()) out.insert(c);
    for (Transform* child : go->transform()->children()) CollectTargets(child->gameObject(), includeInactive, out);
}
}  // namespace

size_t Tweening::Kill(const void* target, bool complete) {
    if (target == nullptr) return 0;
    return KillMatching([target](const void* t) { return t == target; }, complete);
}

size_t Tweening::KillTargetsOf(const GameObject* go, bool includeInactive, bool complete) {
    // Gathered once as plain addresses, so each tween costs one lookup however large the hierarchy
    // is.
    std::unordered_set<const void*> targets;
    CollectTargets(go, includeInactive, targets);
    if (targets.empty()) return 0;
    return KillMatching([&targets](const void* t) { return targets.count(t) != 0; }, complete);
}

}  // namespace engine
