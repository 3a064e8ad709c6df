#pragma once
// Runs frame routines the way the engine does for its components: a started
// routine takes its first step at once; each later step comes when what the
// previous step waited for is over (the next frame, a nested routine's end,
// or some seconds); a nested routine starts at once and its parent resumes
// in the same pass when it ends. Update() is one frame's pass (main thread).
//
// A routine whose step throws is reported in the engine's log and ended,
// with every routine waiting on it; its failure callback (if any) is told.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/enumerator.h"

namespace Framework::Tasks {

class Coroutine {
public:
    bool IsDone() const { return done_; }

private:
    friend class CoroutineRunner;
    enum class Wait { NextFrame, ScaledTime, RealTime };
    std::vector<EnumeratorPtr> stack_;
    Wait wait_ = Wait::NextFrame;
    double until_ = 0;
    uint64_t stepTick_ = 0;
    bool done_ = false;
    std::function<void(std::exception_ptr)> onFailed_;
};

class CoroutineRunner {
public:
    ~CoroutineRunner();

    // Starts the routine and runs its first step now. `onFailed` is called
    // when a step throws. Returns the running routine (already done when it
    // ended in its first step).
    std::shared_ptr<Coroutine> StartCoroutine(EnumeratorPtr routine,
                                              std::function<void(std::exception_ptr)> onFailed = nullptr);
    // Ends a routine; allowed inside its own step.
    void StopCoroutine(const std::shared_ptr<Coroutine>& coroutine);
    void StopAllCoroutines();

    // One frame's pass.
    void Update();

    size_t Count() const { return running_.size(); }

private:
    void Advance(const std::shared_ptr<Coroutine>& c);
    std::vector<std::shared_ptr<Coroutine>> running_;
    std::vector<std::shared_ptr<Coroutine>> snapshot_;
    uint64_t tick_ = 1;
};

}  // namespace Framework::Tasks
