#pragma once
// Registries that tie actions to objects by the object's hash code, so that
// removing the object cancels its actions. ActionManager belongs to the logic
// thread, ActionMainThreadManager to the main thread; neither locks.

#include <cstdint>
#include <utility>
#include <vector>

#include "match3/core/flat_hash_map.h"

namespace Core {

class GameAction;
class HashObject;

class ActionRelationRegistry {
public:
    explicit ActionRelationRegistry(bool rethrowWithLog) : rethrowWithLog_(rethrowWithLog) {}

    void LinkRelationObj(GameAction* action, const HashObject* o);
    void UnlinkRelationObjByAction(GameAction* action);
    void UnlinkRelationObjByKey(int32_t key);
    // Cancels only the actions under the key whose relation object is o.
    void UnlinkRelationObjByKeyAndObj(int32_t key, const HashObject* o);

    // Forgets every tie (a new level starts with none). An action tied before
    // keeps its mark: it counts as tied elsewhere, as it did before.
    void Clear() {
        dense_.clear();
        sparse_.clear();
        ++epoch_;
    }

    // Tests and diagnostics.
    std::size_t CountByKey(int32_t key) const;
    bool HasKey(int32_t key) const { return find(key) != nullptr; }

private:
    // The actions under one key, oldest first, chained through the actions
    // themselves, so a tie or an untie touches no list of its own. A key
    // stays (seen, maybe empty) until Clear.
    struct Chain {
        GameAction* head = nullptr;
        GameAction* tail = nullptr;
        bool seen = false;
    };
    // Keys are mostly ids counted from 1 in each level: those index a flat
    // table; any other key (an identity hash) goes to the map.
    static constexpr uint32_t kDenseKeys = 1u << 16;
    const Chain* find(int32_t key) const {
        const auto k = static_cast<uint32_t>(key);
        if (k < kDenseKeys) return k < dense_.size() && dense_[k].seen ? &dense_[k] : nullptr;
        return sparse_.find(key);
    }
    Chain* find(int32_t key) { return const_cast<Chain*>(std::as_const(*this).find(key)); }
    // The key's chain, made when new; valid until the next key is made.
    Chain& chainFor(int32_t key) {
        const auto k = static_cast<uint32_t>(key);
        if (k < dense_.size()) [[likely]] {
            dense_[k].seen = true;
            return dense_[k];
        }
        return newChainFor(key);
    }
    [[gnu::noinline]] Chain& newChainFor(int32_t key);
    void link(GameAction* action, const HashObject* o);
    // A tied action again: logged when already under this key, else thrown.
    [[gnu::cold, gnu::noinline]] void refuseTied(GameAction* action, int32_t key);
    std::vector<Chain> dense_;
    FlatHashMap<int32_t, Chain> sparse_;
    // Counts the Clears: a mark made before the last one points at no chain.
    uint32_t epoch_ = 1;
    bool rethrowWithLog_;
};

// The registries are made on first use and never destroyed (actions may be
// dropped during exit); in line, as every tie asks for one.
class ActionManager {
public:
    static ActionRelationRegistry& Registry() {
        static auto* const r = new ActionRelationRegistry(false);
        return *r;
    }
    static void LinkRelationObj(GameAction* action, const HashObject* o) { Registry().LinkRelationObj(action, o); }
    static void UnlinkRelationObjByAction(GameAction* action) { Registry().UnlinkRelationObjByAction(action); }
    static void UnlinkRelationObjByKey(int32_t key) { Registry().UnlinkRelationObjByKey(key); }
};

class ActionMainThreadManager {
public:
    static ActionRelationRegistry& Registry() {
        static auto* const r = new ActionRelationRegistry(true);
        return *r;
    }
    static void LinkRelationObj(GameAction* action, const HashObject* o) { Registry().LinkRelationObj(action, o); }
    static void UnlinkRelationObjByAction(GameAction* action) { Registry().UnlinkRelationObjByAction(action); }
    static void UnlinkRelationObjByKey(int32_t key) { Registry().UnlinkRelationObjByKey(key); }
};

}  // namespace Core
