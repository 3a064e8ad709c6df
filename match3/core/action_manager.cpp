#include "match3/core/action_manager.h"

#include <algorithm>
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
    List& list = actionRelationDic_[key];
    // Only a tied action can be in a list, so an untied one needs no search.
    if (action->linkedRegistry != nullptr) [[unlikely]] {
        refuseTied(action, list, key);
        return;
    }
    list.push_back(action);
    action->linkedRegistry = this;
    action->linkedKey = key;
    action->relationObj = o;
    action->hasRelationObj = true;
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

void ActionRelationRegistry::refuseTied(GameAction* action, const List& list, int32_t key) {
    if (std::find(list.begin(), list.end(), action) != list.end()) {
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
    if (List* list = actionRelationDic_.find(action->linkedKey)) {
        // A key holds an action once and its lists are short: a plain walk and
        // shift, where the library's unrolled search and memmove cost more.
        GameAction** const end = list->data() + list->size();
        for (GameAction** at = list->data(); at != end; ++at) {
            if (*at != action) continue;
            for (GameAction** next = at + 1; next != end; ++next) next[-1] = *next;
            list->pop_back();
            break;
        }
    }
    action->linkedRegistry = nullptr;
    action->linkedKey = 0;
}

void ActionRelationRegistry::UnlinkRelationObjByKey(int32_t key) {
    const List* list = actionRelationDic_.find(key);
    if (list == nullptr || list->empty()) return;
    // A copy: each setDestroyed removes its action from the key's list. The
    // scratch list is reused; a nested unlink of another key gets its own copy.
    std::vector<GameAction*> copy;
    copy.swap(scratch_);
    copy.assign(list->begin(), list->end());
    for (GameAction* a : copy) a->setDestroyed();
    copy.clear();
    if (scratch_.capacity() < copy.capacity()) scratch_.swap(copy);
}

void ActionRelationRegistry::UnlinkRelationObjByKeyAndObj(int32_t key, const HashObject* o) {
    const List* list = actionRelationDic_.find(key);
    if (list == nullptr || list->empty()) return;
    std::vector<GameAction*> copy;
    copy.swap(scratch_);
    copy.assign(list->begin(), list->end());
    for (GameAction* a : copy)
        if (a->relationObj == o) a->setDestroyed();
    copy.clear();
    if (scratch_.capacity() < copy.capacity()) scratch_.swap(copy);
}

std::size_t ActionRelationRegistry::CountByKey(int32_t key) const {
    const List* list = actionRelationDic_.find(key);
    return list == nullptr ? 0 : list->size();
}

}  // namespace Core
