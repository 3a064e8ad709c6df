/*
 * Maps a clip's kind to the executor that runs it, and keeps lists of started ids per item hash
 * code. InitSingleton has to come first: until then the lookup finds nothing and Exec silently
 * runs no clip. Exec and ExecAll share execOne, which applies the view's skip rule, looks the
 * executor up and logs what it throws, so one malformed clip does not stop the rest of its group.
 * The Add methods write through GetItemAniCacheData; Clear drops those records and leaves the
 * executors in place.
 */
#include "match3/view/view_exec_clip_system.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/game_object.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/view/view.h"
#include "runtime/motion/engine_utility.h"

namespace Core {

// Builds into a local map first, so a duplicate kind throws before any member changes. The
// duplicate check runs ahead of the initialised_ test: a later call with a duplicate row still
// throws, while a valid table is built and then discarded.
void ViewExecClipSystem::InitSingleton(const ViewExecClipType* types, std::size_t count) {
    std::unordered_map<int32_t, std::unique_ptr<IViewExecClip>> map;
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t kind = static_cast<int32_t>(types[i].viewType);
        if (map.count(kind) != 0)
            throw std::logic_error(std::string("two view clip executors for kind ") + std::to_string(kind) + ": " +
                                   types[i].name);
        map.emplace(kind, types[i].make());
    }
    if (initialised_) return;
    typeEventMap_ = std::move(map);
    // Starting at -1 gives an empty byKind_ when the table has no kind from 0 up. With kinds 2 and
    // 5, top is 5 and byKind_ gets six slots, of which 0, 1, 3 and 4 stay null. The raw pointers
    // stay valid because typeEventMap_ owns the executors and is not changed after this.
    int32_t top = -1;
    for (const auto& [kind, exec] : typeEventMap_) top = std::max(top, kind);
    byKind_.assign(static_cast<std::size_t>(top + 1), nullptr);
    for (const auto& [kind, exec] : typeEventMap_)
        if (kind >= 0) byKind_[static_cast<std::size_t>(kind)] = exec.get();
    initialised_ = true;
}

namespace {
// Out of the way of the clips that run.
[[gnu::noinline, gnu::cold]] void LogSkippedViewClip(int32_t kind, int32_t itemHashCode, const char* what) {
    Match3LogBridge::LogError("view clip " + std::to_string(kind) + " of item " + std::to_string(itemHashCode) +
                              " skipped: " + what);
}
}  // namespace

// In both entries: a group's clips run without a call each.
[[gnu::always_inline]] inline void ViewExecClipSystem::execOne(View* view, const ActionClipTableCache& clip,
                                                               const ViewDatabases& userData) {
    // A clip whose start and length are both 0 still runs on a view that skips timed clips, and a
    // null view skips nothing.
    if (view != nullptr && view->StopPlayLineOrNoFirstTimeClip && (clip.LastTime() > 0 || clip.StartTime() > 0))
        return;
    const int32_t kind = clip.ActionClipEnum();
    IViewExecClip* exec = find(kind);
    if (exec == nullptr) return;
    try {
        exec->Run(view, clip, userData);
    } catch (const std::exception& e) {
        // What the clip scheduled before the fault stays scheduled.
        LogSkippedViewClip(kind, userData.itemHashCode, e.what());
    }
}

void ViewExecClipSystem::Exec(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) {
    execOne(view, clip, userData);
}

void ViewExecClipSystem::ExecAll(View* view, const std::vector<const ActionClipTableCache*>& clips,
                                 const ViewDatabases& userData) {
    for (const ActionClipTableCache* clip : clips) execOne(view, *clip, userData);
}

IViewExecClip* ViewExecClipSystem::Find(ActionClipEnum kind) const { return find(static_cast<int32_t>(kind)); }

IViewExecClip* ViewExecClipSystem::findNegative(int32_t kind) const {
    auto it = typeEventMap_.find(kind);
    return it != typeEventMap_.end() ? it->second.get() : nullptr;
}

// GetItemAniCacheData returns a copy, yet the push reaches the stored record because the copy
// shares its lists.
void ViewExecClipSystem::AddViewClipActionCache(int32_t itemHashCode, int32_t guid) {
    GetItemAniCacheData(itemHashCode).viewClipActionCache->push_back(guid);
}

void ViewExecClipSystem::AddEffectCache(int32_t itemHashCode, int32_t effectHashCode) {
    GetItemAniCacheData(itemHashCode).effectCache->push_back(effectHashCode);
}

void ViewExecClipSystem::AddAnimRunnerCache(int32_t itemHashCode, int32_t actionId) {
    GetItemAniCacheData(itemHashCode).animRunnerCache->push_back(actionId);
}

ItemAniCacheData ViewExecClipSystem::GetItemAniCacheData(int32_t itemHashCode) {
    auto it = ItemAniCacheDatas_.find(itemHashCode);
    if (it == ItemAniCacheDatas_.end()) it = ItemAniCacheDatas_.emplace(itemHashCode, ItemAniCacheData{}).first;
    return it->second;
}

const ItemAniCacheData* ViewExecClipSystem::FindItemAniCacheData(int32_t itemHashCode) const {
    auto it = ItemAniCacheDatas_.find(itemHashCode);
    return it != ItemAniCacheDatas_.end() ? &it->second : nullptr;
}

void ViewExecClipSystem::Clear() { ItemAniCacheDatas_.clear(); }

// A name that matches nothing falls back to the root transform, just like an empty one.
engine::Transform* ClipViewUtility::FindNode(engine::GameObject* go, const std::string& nodeName) {
    if (go == nullptr) return nullptr;
    if (!nodeName.empty())
        if (engine::Transform* t = Engine::Utility::FindChildByPath(go->transform(), nodeName)) return t;
    return go->transform();
}

engine::Transform* ClipViewUtility::FirstNode(View* view, const ActionClipTableCache& clip) {
    engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
    if (go == nullptr) return nullptr;
    return FindNode(go, clip.NodesLength() > 0 ? clip.Nodes(0) : std::string());
}

}  // namespace Core
