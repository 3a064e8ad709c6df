#pragma once
// Frame routines of the Lua scripts. This is the seam to the Lua host: it
// binds Lua functions to the three callback fields of Scheduler; each step
// of a routine started with LuaStartCoroutine calls moveNextCallback, where
// Lua does one step of its coroutine, sets Current to what the step waits for
// (nothing: the next frame; or a wait object) and returns whether the
// routine goes on. No native code starts these routines.
//
// Scheduler is an engine component (kind "Scheduler"): the engine calls
// Update() once per frame and OnDestroy() when it is destroyed. The Lua host
// keeps one on a persistent object for its machine.

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "runtime/core/coroutine_runner.h"
#include "runtime/core/enumerator.h"

namespace Framework::Tasks {

class LuaEnumerator;

class Scheduler : public engine::Component {
public:
    Scheduler() = default;
    ~Scheduler() override;

    std::function<void()> onDestroy;
    std::function<bool(int taskId, int level, LuaEnumerator& enumerator)> moveNextCallback;
    std::function<std::string(int taskId, int level)> getCallBack;

    // Starts a routine bound to the task id and level on this component.
    std::shared_ptr<Coroutine> LuaStartCoroutine(int taskId, int level);

    // One frame of the routines.
    void Update() override { runner_.Update(); }
    // Ends the routines and tells onDestroy, once.
    void OnDestroy() override;

private:
    CoroutineRunner runner_;
    bool destroyed_ = false;
};

class LuaEnumerator final : public IEnumerator {
public:
    void Init(int taskId, int level, Scheduler* scheduler);
    // One step through moveNextCallback; a scheduler without it fails the step.
    bool MoveNext() override;
    YieldValue Current() override { return current_; }
    void Current(YieldValue value) { current_ = std::move(value); }
    void Reset() override {}
    // What getCallBack gives for this routine's task id and level (empty without it).
    std::string GetCallBack() const;

private:
    int _taskId = 0;
    int _level = 0;
    Scheduler* _scheduler = nullptr;
    YieldValue current_;
};

}  // namespace Framework::Tasks
