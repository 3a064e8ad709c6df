#include "match3/core/action_manager.h"

#include <exception>
#include <string>

#include "match3/core/game_action.h"
#include "match3/core/hash_object.h"
#include "match3/core/match3_exception.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core {

// In line in both forms of LinkRelationObj: every tie passes here.
[[gnu::always_inline]] inline void ActionRelationRegistry::link(GameAction* action, const HashObject* o) {
    if (action == nullptr || o == nullptr) return;
    const int32_t key = o->GetHashCode();
    Chain& chain = chainFor(key);
    // Only a tied action can be in a chain, so an untied one needs no search.
    if (action->linkedRegistry != nullptr) [[unlikely]] {
        refuseTied(action, key);
        return;
    }
    action->linkPrev = chain.tail;
    action->linkNext = nullptr;
    if (chain.tail != nullptr)
        chain.tail->linkNext = action;
    else
        chain.head = action;
    chain.tail = action;
    action->linkedRegistry = this;
    action->linkedKey = key;
    action->linkedEpoch = epoch_;
    action->relationObj = o;
    action->hasRelationObj = true;
}

ActionRelationRegistry::Chain& ActionRelationRegistry::newChainFor(int32_t key) {
    const auto k = static_cast<uint32_t>(key);
    Chain* c;
    if (k < kDenseKeys) {
        dense_.resize(k + 1);
        c = &dense_[k];
    } else {
        c = &sparse_[key];
    }
    c->seen = true;
    return *c;
}

void ActionRelationRegistry::LinkRelationObj(GameAction* action, const HashObject* o) {
    if (!rethrowWithLog_) {
        link(action, o);
        return;
    }
    try {
        link(action, o);
    } catch (const std::exception& e) {
        Match3LogBridge::LogError(e.what());
        throw;
    }
}

void ActionRelationRegistry::refuseTied(GameAction* action, int32_t key) {
    if (action->linkedRegistry == this && action->linkedEpoch == epoch_ && action->linkedKey == key) {
        std::string msg = "出现重复添加的action:";
        msg += action->TypeName();
        msg += "   o:";
        msg += std::to_string(key);
        Match3LogBridge::LogError(msg);
        return;
    }
    // Tied under another key already: refused before anything changes.
    throw Match3Exception("An item with the same key has already been added. Key: action " +
                          std::to_string(action->guid));
}

void ActionRelationRegistry::UnlinkRelationObjByAction(GameAction* action) {
    if (action == nullptr || action->linkedRegistry != this) return;
    if (action->linkedEpoch == epoch_) {
        Chain& chain = *find(action->linkedKey);
        GameAction* const prev = action->linkPrev;
        GameAction* const next = action->linkNext;
        if (prev != nullptr)
            prev->linkNext = next;
        else
            chain.head = next;
        if (next != nullptr)
            next->linkPrev = prev;
        else
            chain.tail = prev;
    }
    action->linkPrev = nullptr;
    action->linkNext = nullptr;
    action->linkedRegistry = nullptr;
    action->linkedKey = 0;
}

// Each setDestroyed unties only its own action (no other code runs), so the
// walk keeps the next one before it.
void ActionRelationRegistry::UnlinkRelationObjByKey(int32_t key) {
    const Chain* chain = find(key);
    if (chain == nullptr) return;
    for (GameAction* a = chain->head; a != nullptr;) {
        GameAction* const next = a->linkNext;
        a->setDestroyed();
        a = next;
    }
}

void ActionRelationRegistry::UnlinkRelationObjByKeyAndObj(int32_t key, const HashObject* o) {
    const Chain* chain = find(key);
    if (chain == nullptr) return;
    for (GameAction* a = chain->head; a != nullptr;) {
        GameAction* const next = a->linkNext;
        if (a->relationObj == o) a->setDestroyed();
        a = next;
    }
}

std::size_t ActionRelationRegistry::CountByKey(int32_t key) const {
    const Chain* chain = find(key);
    std::size_t n = 0;
    for (const GameAction* a = chain != nullptr ? chain->head : nullptr; a != nullptr; a = a->linkNext) ++n;
    return n;
}

}  // namespace Core
