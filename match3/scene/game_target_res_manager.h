#pragma once
// The level's target objects: goal icons and the objects that fly to the goal
// panel. Target ids resolve to template paths through the target template
// tables (with A/B variants); copies are pooled per target id and template
// name under a hidden holder node of the user interface, and the pools the
// next level needs survive the end-of-level trim. The tables are read when
// the instance is created (after the host bridges are wired). Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/object.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/scene/game_res_manager.h"

namespace engine {
class Sprite;
}

namespace Core {

class GameTargetResManager {
public:
    struct TargetCache {
        InsertionOrderedMap<std::string, std::deque<engine::ObjectRef<engine::GameObject>>> caches;
        // The oldest queued object, null when none.
        engine::GameObject* Get(const std::string& name);
        bool TryGetValue(const std::string& name, engine::GameObject*& obj);
        int32_t Count(const std::string& name) const;
        int32_t Count() const;
        void Put(const std::string& name, engine::GameObject* obj);
    };
    using AssetRequest = GameResManager::AssetRequest;

    static GameTargetResManager& Instance();
    // The instance when it exists (creating it reads the tables).
    static GameTargetResManager* Existing();
    // Drops the instance and the holder node (tests).
    static void ResetForTests();

    GameTargetResManager();

    bool IsNeedLoad() const { return gameTargetDefaultResManager == nullptr; }
    void Init();
    void LoadTable();
    // False when a table is malformed (it is then empty: its ids have no target objects).
    bool ReadTable();

    // The template path of the target id for the active A/B issues, and its name.
    std::string GetPath(int32_t id, std::string& name) const;
    // The loaded template's request (retained once per call), null for an unknown id or a missing asset.
    AssetRequest* get(int32_t id);
    std::shared_ptr<const engine::Sprite> getTargetIcon(int32_t id);
    void releaseSpriteIcon(const std::shared_ptr<const engine::Sprite>&) {}
    engine::GameObject* getTargetGo(int32_t id);
    engine::GameObject* CreateOriTarget(int32_t id);
    // Only for targets whose default row shows the collection.
    engine::GameObject* CreateTarget(int32_t id);
    TargetCache& getObjectPool(int32_t targetId) { return gameObjectPools[targetId]; }
    void RecycleTargetGo(int32_t targetId, engine::GameObject* obj);
    int32_t GetCount(int32_t id);
    void clearCache() { Id2PrefabName.clear(); }
    // End of level: keeps the pools of the next level's targets, destroys the rest.
    void Clear();

    static engine::GameObject* cacheRoot();

    // Whether a target id belongs to the planned level (the preload plan installs it).
    std::function<bool(int32_t)> isTargetInCurLevelData;
    // The test scene keeps every pool while its view clearing is off.
    std::function<bool()> keepAllPools;

    std::unique_ptr<Id2Prefab> gameTargetDefaultResManager;
    std::unique_ptr<Id2Prefab> gameTargetResWinningDManager;
    std::unique_ptr<Id2Prefab> gameTargetResWinningD7Manager;
    std::unique_ptr<Id2Prefab> gameTargetResWinningD9Manager;

    // Kept for the scripts, which may read it; the core puts nothing in it.
    std::vector<std::pair<engine::GameObject*, AssetRequest*>> cacheGameObjects;
    std::map<int32_t, TargetCache> gameObjectPools;
    std::map<int32_t, TargetCache> gameObjectPools_2;
    std::map<std::string, std::optional<AssetRequest>> id2AssetRequest;
    std::unordered_map<int32_t, std::string> Id2PrefabName;
    std::unordered_map<std::string, std::string> prefabName2Path;

private:
    // (name, path) of the id; both empty for an unknown id.
    std::pair<std::string, std::string> resolve(int32_t id);
    Id2Prefab* tableForIssue(int32_t issue) const;
};

}  // namespace Core
