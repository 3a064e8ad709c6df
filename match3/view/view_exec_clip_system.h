#pragma once
// The registry of the view's clip executors: one executor per clip kind,
// filled once from the scene's fixed table, and the per-item records of what
// an item's clips started (effect views, clip actions, runner actions), which
// the stop operations walk. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "match3/core/action_clip_enum.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Core {

class ActionClipTableCache;
class View;
class ViewDatabases;

// One executor serves every clip of its kind; it keeps no state between calls.
// A malformed string or a missing one throws out of Run; the registry logs it
// and skips the rest of that clip.
class IViewExecClip {
public:
    virtual ~IViewExecClip() = default;
    virtual void Run(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData) = 0;
};

// What an item's clips started. A copy shares the lists; they only grow.
struct ItemAniCacheData {
    std::shared_ptr<std::vector<int32_t>> effectCache = std::make_shared<std::vector<int32_t>>();
    std::shared_ptr<std::vector<int32_t>> viewClipActionCache = std::make_shared<std::vector<int32_t>>();
    std::shared_ptr<std::vector<int32_t>> animRunnerCache = std::make_shared<std::vector<int32_t>>();
};

// One row of the executor table: the kind an executor class declares and its maker.
struct ViewExecClipType {
    ActionClipEnum viewType;
    const char* name;
    std::unique_ptr<IViewExecClip> (*make)();
};

class ViewExecClipSystem {
public:
    // Inline: every data change the view plays asks for it twice.
    static ViewExecClipSystem& Instance() {
        static auto* s = new ViewExecClipSystem();
        return *s;
    }

    // Builds the kind map from the table, once; later calls change nothing.
    // Two rows of one kind are a programming error (std::logic_error).
    void InitSingleton(const ViewExecClipType* types, std::size_t count);
    bool IsInitialised() const { return initialised_; }

    // Nothing when the view skips timed clips (StopPlayLineOrNoFirstTimeClip)
    // and the clip has a start or a length, or when the kind has no executor.
    void Exec(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData);
    // Exec of each clip in turn.
    void ExecAll(View* view, const std::vector<const ActionClipTableCache*>& clips, const ViewDatabases& userData);
    IViewExecClip* Find(ActionClipEnum kind) const;

    void AddViewClipActionCache(int32_t itemHashCode, int32_t guid);
    void AddEffectCache(int32_t itemHashCode, int32_t effectHashCode);
    void AddAnimRunnerCache(int32_t itemHashCode, int32_t actionId);
    // The item's record, made (empty) when missing.
    ItemAniCacheData GetItemAniCacheData(int32_t itemHashCode);
    // The item's record, or null when its clips recorded nothing yet; valid
    // until Clear.
    const ItemAniCacheData* FindItemAniCacheData(int32_t itemHashCode) const;
    // Forgets every record (the level's views are gone).
    void Clear();

private:
    ViewExecClipSystem() = default;
    IViewExecClip* find(int32_t kind) const {
        if (kind < 0) return findNegative(kind);
        return static_cast<std::size_t>(kind) < byKind_.size() ? byKind_[static_cast<std::size_t>(kind)] : nullptr;
    }
    IViewExecClip* findNegative(int32_t kind) const;
    void execOne(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData);
    bool initialised_ = false;
    std::unordered_map<int32_t, std::unique_ptr<IViewExecClip>> typeEventMap_;
    // The executors of kinds 0.. by kind (null where none), so that a clip
    // finds its executor without a hash lookup; other kinds go to the map.
    std::vector<IViewExecClip*> byKind_;
    std::unordered_map<int32_t, ItemAniCacheData> ItemAniCacheDatas_;
};

class ClipViewUtility {
public:
    // The node below the object by name or "/"-separated path, else the object's own transform.
    static engine::Transform* FindNode(engine::GameObject* go, const std::string& nodeName);
    // The clip's first node (the root when the clip names none).
    static engine::Transform* FirstNode(View* view, const ActionClipTableCache& clip);
};

}  // namespace Core
