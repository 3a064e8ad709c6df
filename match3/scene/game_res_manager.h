#pragma once
// The level's view object factory: view ids resolve to template paths through
// the view template tables (with A/B variants), templates come from the
// host's asset loader, copies are pooled by view id, template name and level
// of detail, and every object hangs below one node per drawing order under
// the game layer. Main thread only, except ReadTable (a loader worker, before
// any other use).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/level_view_com.h"  // OrderFixedCom
#include "match3/view/object_table.h"

namespace Core {

// The drawing order of a parent node.
class ZOrderComponent : public engine::Component {
public:
    int32_t zOrder = 0;
};

// One view template table: id -> (template asset path, show-collect flag).
class Id2Prefab {
public:
    void LoadTable(const std::string& configName);
    // False for bytes that are not a table or repeat an id; no bytes is an empty table.
    bool ReadTable();
    std::string get(int32_t id) const;
    bool isShowCollect(int32_t id) const;
    size_t size() const { return dic.size(); }

    std::optional<std::vector<uint8_t>> bytes;
    std::unordered_map<int32_t, std::pair<std::string, bool>> dic;
    std::string name;
};

class GameResManager : public IViewFactory {
public:
    static constexpr int32_t SortingShift = 0x8000;

    using PooledQueue = std::deque<engine::ObjectRef<engine::GameObject>>;
    struct LodCache {
        std::map<int32_t, PooledQueue> caches;
    };
    struct PrefabCache {
        InsertionOrderedMap<std::string, LodCache> caches;
        // The queue of the name and LOD, or null when none was ever filed.
        PooledQueue* Find(const std::string& name, int32_t lod);
        // The queue the object went to; grew tells that the name is new.
        PooledQueue& Put(const std::string& name, int32_t lod, engine::GameObject* obj, bool& grew);
        int32_t Count(const std::string& name, int32_t lod) const;
        int32_t Count() const;
    };
    struct AssetRequest {
        std::string path;
        int32_t refs = 0;
    };

    // The view cells read the orders straight from zOrderMapping (see IViewFactory::zOrderOf).
    GameResManager() { zOrders_ = &zOrderMapping; }
    GameResManager(const GameResManager&) = delete;
    GameResManager& operator=(const GameResManager&) = delete;

    static GameResManager& Instance();
    // Drops the instance (tests): pools, tables and mappings.
    static void ResetForTests();

    bool IsNeedLoad() const { return gameDefaultResManager == nullptr; }
    void Init();
    void LoadTable();
    bool ReadTable();

    // IViewFactory.
    void setGameLayer(engine::GameObject* layer) override { _gameLayer = layer; }
    engine::GameObject* gameLayer() const override { return _gameLayer; }
    engine::GameObject* getParentNodeByZorder(int32_t zOrder) override;
    engine::GameObject* getView(EngineViewId id, int32_t lod) override;
    engine::GameObject* createView(EngineViewId id, int32_t lod) override;
    bool hasView(EngineViewId id, int32_t lod) override;
    int32_t getViewCount(EngineViewId id, int32_t lod) override;
    void recycle(engine::GameObject* obj, int32_t lod) override;
    void setZOrder(engine::GameObject* obj, int32_t zOrder) override;
    int32_t getZOrder(engine::GameObject* obj) final;
    void clear() override;
    void clear(int32_t rate) override;
    void clearCache() override {
        Id2PrefabName.clear();
        resolved_.clear();
        resolvedBySlot_.clear();
    }

    // The template path of the view id for the active A/B issues, and its name.
    std::string GetPath(int32_t id, std::string& name) const;
    static std::string LodPath(const std::string& path, int32_t lod);
    EngineViewId getViewId(const engine::GameObject* obj) const;
    void setSortingOrder(engine::GameObject* obj, int32_t zOrder);
    PrefabCache& getObjectPool(EngineViewId id) { return gameObjectPools[static_cast<int32_t>(id)]; }
    // Which pooled view ids survive the end-of-level trim (the next level's plan).
    std::function<bool(EngineViewId)> isInCurLevelData;
    // The test scene keeps every pool while its view clearing is off.
    std::function<bool()> keepAllPools;
    // Told when getView had to make a copy because none was pooled (the test
    // harness's preload check): view id, LOD, template name.
    std::function<void(EngineViewId, int32_t, const std::string&)> onViewMadeInGet;

    std::unique_ptr<Id2Prefab> gameDefaultResManager;
    std::unique_ptr<Id2Prefab> gameResWinningDManager;
    std::unique_ptr<Id2Prefab> gameResWinningD2Manager;
    std::unique_ptr<Id2Prefab> gameResWinningD4Manager;
    std::unique_ptr<Id2Prefab> gameResWinningD7Manager;
    std::unique_ptr<Id2Prefab> gameResWinningD9Manager;

    std::map<int32_t, engine::GameObject*> parentNodes;
    ObjectZOrders zOrderMapping;
    ObjectTable<EngineViewId> viewIdMapping;
    std::map<int32_t, PrefabCache> gameObjectPools;
    std::map<std::string, std::optional<AssetRequest>> id2AssetRequest;
    std::unordered_map<int32_t, std::string> Id2PrefabName;
    std::unordered_map<std::string, std::string> prefabName2Path;

private:
    struct Resolved {
        std::string name;
        std::string path;
        // The pool queue of the id's objects at this LOD, once one was filed:
        // a view taken or handed back skips the pool's map and name lookups.
        mutable PooledQueue* pooled = nullptr;
    };
    // The name and path of the id at the LOD; both empty for an unknown id.
    // Kept until the names are forgotten, so a view asked for again builds no text.
    // In line: nearly every ask finds the entry already made.
    const Resolved& resolve(int32_t id, int32_t lod) {
        if (const Resolved* known = findResolved(id, lod)) return *known;
        return resolveNew(id, lod);
    }
    // The entry resolve makes for an id and LOD it has not met.
    const Resolved& resolveNew(int32_t id, int32_t lod);
    // The entry resolve made for the id and LOD, else null; makes none.
    Resolved* findResolved(int32_t id, int32_t lod) {
        const size_t slot = resolvedSlot(id, lod);
        if (slot != kNoResolvedSlot) return slot < resolvedBySlot_.size() ? resolvedBySlot_[slot] : nullptr;
        return findResolvedByKey(id, lod);
    }
    // findResolved past the slots.
    Resolved* findResolvedByKey(int32_t id, int32_t lod);
    // Small ids and LODs (every view id) find their entry by index instead of hashing.
    static constexpr size_t kNoResolvedSlot = static_cast<size_t>(-1);
    static size_t resolvedSlot(int32_t id, int32_t lod) {
        return id >= 0 && id < 4096 && lod >= 0 && lod < 4 ? static_cast<size_t>(id) * 4 + static_cast<size_t>(lod)
                                                           : kNoResolvedSlot;
    }
    // Forgets the pool queues the resolved names point at.
    void forgetPooledQueues() {
        for (auto& [key, r] : resolved_) r.pooled = nullptr;
    }
    AssetRequest* get(int32_t id, int32_t lod);
    void destroyPooled(engine::GameObject* obj, AssetRequest* request);
    Id2Prefab* tableForIssue(int32_t issue) const;

    engine::GameObject* _gameLayer = nullptr;
    // By view id (high half) and LOD (low half).
    std::unordered_map<uint64_t, Resolved> resolved_;
    // resolved_'s entries by resolvedSlot; null where none was made.
    std::vector<Resolved*> resolvedBySlot_;
};

}  // namespace Core
