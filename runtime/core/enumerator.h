#pragma once
// Frame routines: enumerators that the frame-routine runner advances once
// per frame. A step's Current says what it waits for: nothing (the next
// frame), a nested routine (run at once; the step resumes when it has
// ended), or a number of seconds.
//
// Routines are written as C++ coroutines returning Routine:
//
//     Framework::Tasks::Routine FadeOut(View* v) {
//         for (int i = 0; i < 10; ++i) { v->alpha -= 0.1f; co_yield nullptr; }
//         co_yield Framework::Tasks::WaitForSeconds{0.5f};
//         co_yield Cleanup(v);  // nested routine
//     }
//
// Write routines as functions (or lambdas that outlive them): a coroutine
// keeps references to the captures of the lambda that made it.

#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Framework::Tasks {

class IEnumerator;
using EnumeratorPtr = std::shared_ptr<IEnumerator>;

// Waits this many seconds of scaled frame time.
struct WaitForSeconds {
    float seconds = 0;
};
// Waits this many seconds of unscaled (real) time.
struct WaitForSecondsRealtime {
    float seconds = 0;
};

class YieldValue {
public:
    enum class Kind { None, Enumerator, WaitForSeconds, WaitForSecondsRealtime, Value };

    YieldValue() = default;
    YieldValue(std::nullptr_t) {}
    template <class E>
        requires std::is_convertible_v<E, EnumeratorPtr>
    YieldValue(E&& e) : kind_(Kind::Enumerator), enumerator_(static_cast<EnumeratorPtr>(std::forward<E>(e))) {}
    YieldValue(WaitForSeconds w) : kind_(Kind::WaitForSeconds), seconds_(w.seconds) {}
    YieldValue(WaitForSecondsRealtime w) : kind_(Kind::WaitForSecondsRealtime), seconds_(w.seconds) {}
    // Any other object: waits one frame, like nothing.
    static YieldValue Of(std::any v) {
        YieldValue y;
        y.kind_ = Kind::Value;
        y.value_ = std::move(v);
        return y;
    }

    Kind kind() const { return kind_; }
    bool IsEnumerator() const { return kind_ == Kind::Enumerator && enumerator_ != nullptr; }
    const EnumeratorPtr& enumerator() const { return enumerator_; }
    float seconds() const { return seconds_; }
    const std::any& value() const { return value_; }

private:
    Kind kind_ = Kind::None;
    EnumeratorPtr enumerator_;
    float seconds_ = 0;
    std::any value_;
};

class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Runs one step; false when the routine has ended. May throw.
    virtual bool MoveNext() = 0;
    virtual YieldValue Current() = 0;
    virtual void Reset() {}
};

// An enumerator whose steps are one callback: it returns whether the routine
// goes on and may set what the step waits for.
class FuncEnumerator final : public IEnumerator {
public:
    using Step = std::function<bool(YieldValue& current)>;
    explicit FuncEnumerator(Step step) : step_(std::move(step)) {}
    bool MoveNext() override {
        current_ = YieldValue();
        return step_(current_);
    }
    YieldValue Current() override { return current_; }

private:
    Step step_;
    YieldValue current_;
};

namespace detail {
class RoutineEnumerator;
}

// The return type of a frame-routine coroutine; converts to EnumeratorPtr.
class Routine {
public:
    struct promise_type {
        YieldValue current;
        std::exception_ptr exception;
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(YieldValue v) {
            current = std::move(v);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    operator EnumeratorPtr() const;
    EnumeratorPtr Enumerator() const { return *this; }

private:
    explicit Routine(std::shared_ptr<detail::RoutineEnumerator> e) : e_(std::move(e)) {}
    std::shared_ptr<detail::RoutineEnumerator> e_;
};

namespace detail {
class RoutineEnumerator final : public IEnumerator {
public:
    using Handle = std::coroutine_handle<Routine::promise_type>;
    explicit RoutineEnumerator(Handle h) : h_(h) {}
    ~RoutineEnumerator() override {
        if (h_) h_.destroy();
    }
    RoutineEnumerator(const RoutineEnumerator&) = delete;
    RoutineEnumerator& operator=(const RoutineEnumerator&) = delete;

    bool MoveNext() override {
        if (!h_ || h_.done()) return false;
        h_.promise().current = YieldValue();
        h_.resume();
        if (auto e = std::exchange(h_.promise().exception, nullptr)) std::rethrow_exception(e);
        return !h_.done();
    }
    YieldValue Current() override { return h_ ? h_.promise().current : YieldValue(); }

private:
    Handle h_;
};
}  // namespace detail

inline Routine Routine::promise_type::get_return_object() {
    return Routine(std::make_shared<detail::RoutineEnumerator>(
        std::coroutine_handle<promise_type>::from_promise(*this)));
}

inline Routine::operator EnumeratorPtr() const { return e_; }

}  // namespace Framework::Tasks
