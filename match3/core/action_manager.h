#pragma once
// Registries that tie actions to objects by the object's hash code, so that
// removing the object cancels its actions. ActionManager belongs to the logic
// thread, ActionMainThreadManager to the main thread; neither locks.

#include <cstdint>
#include <vector>

#include "match3/core/flat_hash_map.h"
#include "match3/core/small_vector.h"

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

    // Forgets every tie (a new level starts with none).
    void Clear() {
        actionRelationDic_.clear();
        scratch_.clear();
    }

    // Tests and diagnostics.
    std::size_t CountByKey(int32_t key) const;
    bool HasKey(int32_t key) const { return actionRelationDic_.contains(key); }

private:
    void link(GameAction* action, const HashObject* o);
    // A tied action again: logged when already under this key, else thrown.
    using List = SmallVector<GameAction*, 4>;
    [[gnu::cold, gnu::noinline]] void refuseTied(GameAction* action, const List& list, int32_t key);
    // Looked up on every tie and untie; a key stays (with an empty list) until Clear.
    // A key holds a few actions at a time, and keys are mostly new objects.
    FlatHashMap<int32_t, List> actionRelationDic_;
    std::vector<GameAction*> scratch_;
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
