#include "match3/core/base_state.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "match3/core/action_manager.h"
#include "match3/core/game_action.h"
#include "match3/core/logic_time.h"

namespace Core {

BaseState::BaseState(StateName name) : stateName(name) {}

BaseState::~BaseState() { ReleaseAllActions(); }

void BaseState::enter() {
    _stateType = 0;
    if (announceHook != nullptr) announceHook(this, true);
    _stateType = 1;
}

void BaseState::leave() {
    _stateType = 2;
    if (announceHook != nullptr) announceHook(this, false);
}

void BaseState::ReleaseAllActions() {
    for (auto* list : {&actions_, &lateAdditions_}) {
        for (auto& a : *list) {
            if (a->holder == this) a->holder = nullptr;
            a->setDestroyed();
            a->destroy();
        }
        list->clear();
    }
    byId_.clear();
    forgottenIds_ = 0;
}

std::size_t BaseState::idSlot(int32_t id) const {
    // Halving without branches: drops come in time order, not id order, so
    // a branching search mispredicts about every other step.
    const std::pair<int32_t, GameAction*>* const first = byId_.data();
    const std::pair<int32_t, GameAction*>* base = first;
    std::size_t n = byId_.size();
    if (n == 0) return 0;
    while (n > 1) {
        const std::size_t half = n / 2;
        base = base[half].first < id ? base + half : base;
        n -= half;
    }
    return static_cast<std::size_t>(base - first) + (base->first < id ? 1 : 0);
}

GameAction* BaseState::findAction(int32_t id) const {
    if (ownIdsOnly_) {
        // A slot is empty only while a pass drops or places actions.
        for (const auto* list : {&actions_, &lateAdditions_})
            for (const std::shared_ptr<GameAction>& a : *list)
                if (a != nullptr && a->guid == id) return a.get();
        return nullptr;
    }
    const std::size_t i = idSlot(id);
    return i < byId_.size() && byId_[i].first == id ? byId_[i].second : nullptr;
}

void BaseState::forgetSearched(int32_t id) {
    const std::size_t at = idSlot(id);
    if (at < byId_.size() && byId_[at].first == id && byId_[at].second != nullptr) forgetAt(at);
}

void BaseState::startIdIndex() {
    ownIdsOnly_ = false;
    // Every action held has an id of its own: the index holds each once.
    for (const auto* list : {&actions_, &lateAdditions_})
        for (const std::shared_ptr<GameAction>& a : *list)
            if (a != nullptr) byId_.emplace_back(a->guid, a.get());
    std::sort(byId_.begin(), byId_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    byId_.erase(std::unique(byId_.begin(), byId_.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                byId_.end());
    forgottenIds_ = 0;
    forgetHint_ = 0;
}

void BaseState::indexId(GameAction* action) {
    if (byId_.empty() || byId_.back().first < action->guid) {
        byId_.emplace_back(action->guid, action);  // ids mostly grow
        return;
    }
    const auto it = byId_.begin() + static_cast<std::ptrdiff_t>(idSlot(action->guid));
    if (it != byId_.end() && it->first == action->guid) {
        if (it->second == nullptr) --forgottenIds_;
        it->second = action;
    } else {
        byId_.insert(it, {action->guid, action});
    }
}

void BaseState::compactIds() {
    std::erase_if(byId_, [](const std::pair<int32_t, GameAction*>& e) { return e.second == nullptr; });
    forgottenIds_ = 0;
    forgetHint_ = 0;
}

// In line in addAction: nearly every action added is placed there, most at the end.
[[gnu::always_inline]] inline void BaseState::place(std::shared_ptr<GameAction>&& action) {
    if (actions_.empty()) {
        maxPlacedGuid_ = action->guid;
        actions_.push_back(std::move(action));
        return;
    }
    const int32_t r = action->getDuration() - action->elapsed;
    const int32_t r1 = actions_.front()->getDuration() - actions_.front()->elapsed;
    const bool newest = action->guid > maxPlacedGuid_;
    if (newest) maxPlacedGuid_ = action->guid;
    if (r1 > r) {
        actions_.insert(actions_.begin() + 1, std::move(action));
    } else if (r1 < r || newest) {
        actions_.push_back(std::move(action));
    } else {
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (actions_[i]->guid >= action->guid) {
                actions_.insert(actions_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(action));
                return;
            }
        }
        actions_.push_back(std::move(action));
    }
}

GameAction* BaseState::addAction(std::shared_ptr<GameAction> action, std::function<void()> callback,
                                 const HashObject* o) {
    if (action == nullptr) return nullptr;
    if (stopped_) {
        action->destroy();
        return nullptr;
    }
    // An id another state gave may be one of this state's own.
    if (ownIdsOnly_ && action->state != this) [[unlikely]]
        startIdIndex();
    if (!ownIdsOnly_) indexId(action.get());
    if (action->holder != nullptr) {
        action->holder->lookAlways_ = true;
        lookAlways_ = true;
    }
    action->holder = this;
    if (action->destroyed || action->IsLostRelationObj()) dropCheck_ = true;
    action->endHandler.add(std::move(callback));
    GameAction* raw = action.get();
    if (stepping_)
        lateAdditions_.push_back(std::move(action));
    else
        place(std::move(action));
    // Every tie ignores a null object: most actions have none, so no call.
    if (o != nullptr) LinkRelationObj(raw, o);
    return raw;
}

void BaseState::placeLateAdditions() {
    for (auto& a : lateAdditions_) place(std::move(a));
    lateAdditions_.clear();
}

GameAction* BaseState::delay(float seconds, std::function<void()> callback, const HashObject* o) {
    const int32_t ms = LogicTime::TimeToMsTime(seconds);
    if (ms == 0) {
        if (callback) callback();
        return nullptr;
    }
    return addAction(GameAction::getAction(ms, this, false), std::move(callback), o);
}

GameAction* BaseState::repeat(float seconds, std::function<void()> callback, const HashObject* o) {
    std::shared_ptr<GameAction> a = GameAction::getAction(LogicTime::TimeToMsTime(seconds), this, true);
    a->loopHandler.add(std::move(callback));
    return addAction(std::move(a), {}, o);
}

void BaseState::updateAction() {
    // A quiet state has nothing to drop or step: no pass, no guard. A call from
    // inside a pass still runs one, as that ends the outer pass's late adding.
    if (actions_.empty() && !dropCheck_ && !lookAlways_ && !stepping_ && lateAdditions_.empty()) return;
    updatePass();
}

void BaseState::updatePass() {
    // 1. Drop what was cancelled or lost its object since the last pass; when
    // no held action said so, there is nothing to find.
    if (dropCheck_ || lookAlways_) {
        dropCheck_ = false;
        const auto droppable = [](const GameAction* a) { return a->destroyed || a->IsLostRelationObj(); };
        std::size_t keep = 0;
        while (keep < actions_.size() && !droppable(actions_[keep].get())) ++keep;
        // The list is read again after every drop, as a drop runs the action's own code.
        for (std::size_t i = keep;;) {
            std::shared_ptr<GameAction>* const data = actions_.data();
            std::shared_ptr<GameAction>* const end = std::to_address(actions_.end());
            std::shared_ptr<GameAction>* slot = data + i;
            // Kept ones move down over the empty slots left by the drops.
            while (slot < end && !droppable(slot->get())) {
                data[keep].swap(*slot);
                ++keep;
                ++slot;
            }
            if (slot >= end) break;
            i = static_cast<std::size_t>(slot - data) + 1;
            GameAction* a = slot->get();
            if (!ownIdsOnly_) forget(a->guid);
            // Let go first: its own cancel below is no news for the next pass.
            if (a->holder == this) a->holder = nullptr;
            a->setDestroyed();
            a->destroyHeld(std::move(*slot));
        }
        actions_.resize(keep);
    }

    // 2. Step the rest; late additions join after the pass, also when a hook throws.
    struct PassGuard {
        BaseState* s;
        ~PassGuard() {
            s->stepping_ = false;
            if (!s->lateAdditions_.empty()) s->placeLateAdditions();
        }
    } guard{this};
    stepping_ = true;
    for (std::size_t i = 0;; ++i) {
        // Read again after every step: a step may release all the actions.
        const std::shared_ptr<GameAction>* const slot = actions_.data() + i;
        if (slot >= std::to_address(actions_.end())) break;
        GameAction* a = slot->get();
        if (a->destroyed) continue;
        if (a->isEnd) {
            a->stop();
            continue;
        }
        a->step();
        if (a->isEnd) a->stop();
    }
}

void BaseState::StopAction(GameAction* action) {
    if (action == nullptr || action->destroyed) return;
    action->endHandler.clear();
    action->stop();
}

void BaseState::StopAllActions() {
    stopped_ = true;
    for (std::size_t i = 0; i < actions_.size(); ++i) actions_[i]->stop();
}

void BaseState::LinkRelationObj(GameAction* action, const HashObject* o) { ActionManager::LinkRelationObj(action, o); }

void BaseState::setMatchRect(int32_t minRow, int32_t maxRow, int32_t minCol, int32_t maxCol) {
    matchMinRow = minRow;
    matchMaxRow = maxRow;
    matchMinCol = minCol;
    matchMaxCol = maxCol;
}

}  // namespace Core
