/*
 * Runs each routine as a stack of enumerators, where the top one steps and those below wait for
 * it. Starting a routine calls Advance at once, which loops until the routine waits, ends, is
 * stopped or throws; Update calls Advance again once the wait is over. The done flag is the shared
 * signal: whatever ends a routine sets it, and Update drops done entries at the end of its pass.
 */
#include "runtime/core/coroutine_runner.h"

#include <algorithm>

#include "engine/log_console.h"
#include "runtime/core/exception.h"
#include "runtime/core/frame_clock.h"

namespace Framework::Tasks {

CoroutineRunner::~CoroutineRunner() { StopAllCoroutines(); }

std::shared_ptr<Coroutine> CoroutineRunner::StartCoroutine(EnumeratorPtr routine,
                                                           std::function<void(std::exception_ptr)> onFailed) {
    auto c = std::make_shared<Coroutine>();
    c->onFailed_ = std::move(onFailed);
    // A null routine gives a handle that is already done and is not listed; its callback is not
    // called.
    if (!routine) {
        c->done_ = true;
        return c;
    }
    c->stack_.push_back(std::move(routine));
    // Listed before the first step, so StopAllCoroutines called inside that step reaches it too.
    running_.push_back(c);
    Advance(c);
    return c;
}

void CoroutineRunner::StopCoroutine(const std::shared_ptr<Coroutine>& c) {
    if (!c || c->done_) return;
    c->done_ = true;
    c->stack_.clear();
}

void CoroutineRunner::StopAllCoroutines() {
    auto all = std::move(running_);
    running_.clear();
    for (auto& c : all) StopCoroutine(c);
}

void CoroutineRunner::Advance(const std::shared_ptr<Coroutine>& c) {
    c->stepTick_ = tick_;
    while (!c->done_) {
        // This copy keeps the enumerator alive while its own step stops the routine and clears the
        // stack.
        EnumeratorPtr top = c->stack_.back();
        bool more;
        YieldValue y;
        try {
            more = top->MoveNext();
            if (c->done_) return;  // stopped inside its own step
            if (more) y = top->Current();
        } catch (...) {
            std::exception_ptr e = std::current_exception();
            c->done_ = true;
            c->stack_.clear();
            engine::LogConsole::Write(engine::LogType::Exception, Global::ExceptionText(e));
            // Moved out, the callback runs at most once, and it sees the routine already done.
            if (auto failed = std::move(c->onFailed_)) failed(e);
            return;
        }
        // Current() can stop the routine too; a push or a wait set after that would belong to a
        // finished routine.
        if (c->done_) return;
        if (!more) {
            c->stack_.pop_back();
            if (c->stack_.empty()) {
                c->done_ = true;
                return;
            }
            continue;  // the parent resumes at once
        }
        switch (y.kind()) {
            case YieldValue::Kind::Enumerator:
                if (y.enumerator()) {
                    c->stack_.push_back(y.enumerator());
                    continue;
                }
                c->wait_ = Coroutine::Wait::NextFrame;
                return;
            case YieldValue::Kind::WaitForSeconds:
                c->wait_ = Coroutine::Wait::ScaledTime;
                // At time 10 with 0.5 seconds, until_ is 10.5, and the first pass at or after 10.5
                // resumes the routine.
                c->until_ = static_cast<double>(Global::FrameClock::Current().time()) + y.seconds();
                return;
            case YieldValue::Kind::WaitForSecondsRealtime:
                c->wait_ = Coroutine::Wait::RealTime;
                c->until_ = Global::FrameClock::Current().realtimeSinceStartup() + y.seconds();
                return;
            default:
                c->wait_ = Coroutine::Wait::NextFrame;
                return;
        }
    }
}

void CoroutineRunner::Update() {
    ++tick_;
    // Steps may start or stop routines and so change running_; the pass walks a copy, and routines
    // started during it take their next step in a later pass.
    snapshot_ = running_;
    Global::IFrameClock& clock = Global::FrameClock::Current();
    for (auto& c : snapshot_) {
        if (c->done_ || c->stepTick_ >= tick_) continue;
        bool ready = true;
        if (c->wait_ == Coroutine::Wait::ScaledTime) ready = clock.time() >= c->until_;
        else if (c->wait_ == Coroutine::Wait::RealTime) ready = clock.realtimeSinceStartup() >= c->until_;
        if (ready) Advance(c);
    }
    snapshot_.clear();
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](auto& c) { return c->done_; }),
                   running_.end());
}

}  // namespace Framework::Tasks
