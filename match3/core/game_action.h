#pragma once
// The timed action of the match-3 engine: a countdown in whole milliseconds
// that its state advances by one 16 ms logic frame per step, with hooks for
// the first step, every step and the end, an optional repeat, chained end
// callbacks, a pool and an optional tie to an object.

#include <cstdint>
#include <memory>
#include <type_traits>

#include "match3/core/action_manager.h"
#include "match3/core/base_state.h"
#include "match3/core/hash_object.h"
#include "match3/core/logic_time.h"
#include "runtime/pools/main_thread_pool.h"
#include "runtime/pools/pool.h"
#include "match3/core/void_fun.h"

namespace Core {

class BaseState;

class GameAction : public IReusable {
public:
    GameAction() = default;
    ~GameAction() override = default;
    GameAction(const GameAction&) = delete;
    GameAction& operator=(const GameAction&) = delete;

    // Pools of plain actions: one for the move states, one for the logic runner.
    static ActionPool<GameAction>& ObjectPool();
    static ActionPool<GameAction>& AniObjectPool();

    // A plain action from the pool that matches the state, initialised.
    static std::shared_ptr<GameAction> getAction(int32_t durationMs, BaseState* state, bool isLoop);
    // Inline: every pooled action passes here on its way out and back.
    void init(int32_t durationMs, BaseState* s, bool loop) {
        guid = s->GenGUID();
        duration_ = durationMs;
        state = s;
        isLoop = loop;
        hasRelationObj = false;
    }

    int32_t tag = 0;
    VoidFun endHandler;
    VoidFun loopHandler;
    BaseState* state = nullptr;
    int32_t guid = 0;
    int32_t elapsed = 0;
    bool isStart = false;
    bool isEnd = false;
    bool isLoop = false;
    bool destroyed = false;
    bool hasRelationObj = false;

private:
    // Set on the pool's plain actions, whose hooks are the empty ones here:
    // their step needs no hook lookups.
    bool plainHooks_ = false;

public:
    const HashObject* relationObj = nullptr;
    // The state whose list holds it: told when it is cancelled, so a pass
    // with nothing to drop need not look at every action.
    BaseState* holder = nullptr;

    // IReusable.
    void reuse() override {
        endHandler.clear();
        loopHandler.clear();
        state = nullptr;
        tag = 0;
        duration_ = 0;
        elapsed = 0;
        isStart = isEnd = isLoop = destroyed = false;
    }

    // Plain accessors: called on every step and placement, never overridden.
    void setDuration(int32_t ms) { duration_ = ms; }
    int32_t getDuration() const { return duration_; }
    virtual float progress() const;
    virtual void calcTime() { elapsed += LogicTime::_taskDelayTime; }
    virtual void step();
    // The same step for an action whose own class is T: its hooks are called
    // without a virtual lookup, so T declares all five final.
    template <class T>
    [[gnu::always_inline]] inline void stepAs();
    virtual void stepLogicStart() {}
    virtual void stepLogic() {}
    virtual void stepLogicEnd() {}
    // An override calls this one: it marks the action cancelled and tells its holder.
    virtual void stop();
    virtual void onLoop();
    // Back to the pool (which calls reuse); an action without a pool stays as it is.
    virtual void destroy();
    // destroy for the last reference of the list that drops it: the pool takes
    // that one instead of a new one made from the action. Taken by reference,
    // so the list's slot is passed on without a copy; it is left empty.
    virtual void destroyHeld(std::shared_ptr<GameAction>&& self);
    virtual const char* TypeName() const { return "GameAction"; }

    void enableLoop() { isLoop = true; }
    void disableLoop() { isLoop = false; }
    // Cancels silently: no end callbacks; unlinks it from the registry holding it.
    // In line: every dropped action passes here.
    void setDestroyed() {
        destroyed = true;
        if (holder != nullptr) holder->noteDroppable();
        if (linkedRegistry != nullptr) linkedRegistry->UnlinkRelationObjByAction(this);
    }
    void setRelationObj(const HashObject* o) {
        relationObj = o;
        hasRelationObj = true;
        if (o == nullptr && holder != nullptr) holder->noteDroppable();
    }
    bool IsLostRelationObj() const { return hasRelationObj && relationObj == nullptr; }

    // Bookkeeping of the registry that ties this action to a key (the
    // registry's map from actions to keys, kept on the action itself).
    ActionRelationRegistry* linkedRegistry = nullptr;
    // Its neighbours under the key, oldest first.
    GameAction* linkPrev = nullptr;
    GameAction* linkNext = nullptr;
    int32_t linkedKey = 0;
    uint32_t linkedEpoch = 0;

protected:
    int32_t duration_ = 0;
};

template <class T>
inline void GameAction::stepAs() {
    constexpr bool exact = !std::is_same_v<T, GameAction>;
    T& self = static_cast<T&>(*this);
    const auto start = [&] {
        if constexpr (exact) self.T::stepLogicStart(); else stepLogicStart();
    };
    const auto logic = [&] {
        if constexpr (exact) self.T::stepLogic(); else stepLogic();
    };
    const auto end = [&] {
        if constexpr (exact) self.T::stepLogicEnd(); else stepLogicEnd();
    };
    const auto loop = [&] {
        if constexpr (exact) self.T::onLoop(); else onLoop();
    };
    if constexpr (exact) self.T::calcTime(); else calcTime();
    if (!isStart) {
        isStart = true;
        start();
    }
    if (elapsed < getDuration()) {
        logic();
        if (isEnd) {
            if (isLoop)
                loop();
            else
                end();
        }
        return;
    }
    isEnd = true;
    logic();
    if (isLoop) {
        loop();
    } else if (isEnd) {
        end();
    } else {
        loop();
    }
}

}  // namespace Core
