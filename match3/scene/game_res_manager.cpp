/*
 * Supplies the board's view objects by view id and LOD, from pools where it can. LoadTable fetches
 * the raw tables and ReadTable parses them; an id then resolves to a template name and path, which
 * resolved_ remembers. getView takes a parked copy or has createView make one, setZOrder hangs it
 * under the node of its z order, and recycle parks it under its object name. Asset requests count
 * the copies made per path, and both clear methods destroy parked copies. Object names and node
 * names serve as keys here, so other code must not change them.
 */
#include "match3/scene/game_res_manager.h"

#include <algorithm>
#include <charconv>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/animator.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/issue_registry.h"
#include "match3/config/game_res_table_generated.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/init_view_com.h"

namespace Core {

namespace {

std::unique_ptr<GameResManager>& gameResManagerInstanceSlot() {
    static std::unique_ptr<GameResManager> instance;
    return instance;
}

// Cuts the directories and the last extension: "a/b/Cell.prefab" gives "Cell", and
// "Cell.v2.prefab" gives "Cell.v2".
std::string gameResManagerFileStem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) file.resize(dot);
    return file;
}

// Undoes the suffix LodPath adds, but only for the same LOD: "Cell_lod2" with lod 2 gives "Cell",
// with lod 1 it stays as it is.
std::string stripLod(const std::string& name, int32_t lod) {
    if (lod <= 0) return name;
    const std::string suffix = "_lod" + std::to_string(lod);
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return name.substr(0, name.size() - suffix.size());
    }
    return name;
}

bool hasOrderFixed(engine::GameObject* obj) { return obj->GetComponent<OrderFixedCom>() != nullptr; }

// Moves the renderers by the same amount, so their order among themselves inside the object is
// kept.
void shiftSortingOrders(engine::GameObject* obj, int32_t delta) {
    obj->ForEachComponentInChildren<engine::Renderer>(true, [delta](engine::Renderer* r) { r->sortingOrder += delta; });
}

// Reads the z order back from the parent's name, which getParentNodeByZorder writes as a plain
// number. The whole name must parse: "900" gives 900, while "12a", "Board" or no parent at all
// gives 0.
int32_t parentZ(engine::GameObject* obj) {
    engine::Transform* parent = obj->transform()->parent();
    if (parent == nullptr) return 0;
    const std::string& n = parent->gameObject()->name();
    int32_t value = 0;
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
    return ec == std::errc() && p == n.data() + n.size() ? value : 0;
}

}  // namespace

// ---- Id2Prefab ---------------------------------------------------------------------

void Id2Prefab::LoadTable(const std::string& configName) {
    name = configName;
    // Only fetches the bytes; get finds none of the new rows until ReadTable has parsed them.
    bytes = Match3ConfigBridge::ReadConfig("InLevelViewConfig/" + configName);
}

// Uses up the bytes, so each call needs a LoadTable before it: a second call in a row empties dic
// and still returns true. No bytes counts as an empty table, not as a failure.
bool Id2Prefab::ReadTable() {
    dic.clear();
    if (!bytes) return true;
    const std::vector<uint8_t> data = std::move(*bytes);
    bytes.reset();
    // FlatBuffers accessors follow the offsets in the data without checking them, so the buffer
    // must pass the verifier before the first row is read.
    if (!config::FlatBufferVerifier::Verify<InLevelViewConfig::GameResTable>(data, nullptr, {})) {
        Match3LogBridge::LogError("GameResManager: malformed table " + name);
        return false;
    }
    const auto* rows = InLevelViewConfig::GetGameResTable(data.data())->Data();
    if (rows == nullptr) return true;
    dic.reserve(rows->size());
    for (const auto* row : *rows) {
        // A row without a path is kept with an empty one. GetPath treats that like a missing row
        // and turns to the default table.
        std::string path = row->Prefab() != nullptr ? row->Prefab()->str() : std::string();
        // A template path from the table never leaves the asset root.
        if (!path.empty() && !Match3ConfigBridge::IsSafeRelativeName(path)) {
            Match3LogBridge::LogError("GameResManager: unsafe template path in " + name + " id " +
                                      std::to_string(row->ID()));
            path.clear();
        }
        // One repeated id rejects the whole table, whereas an unsafe path above only blanks its
        // own row.
        if (!dic.emplace(row->ID(), std::make_pair(std::move(path), row->IsShowCollect())).second) {
            Match3LogBridge::LogError("GameResManager: id " + std::to_string(row->ID()) + " repeated in " + name);
            dic.clear();
            return false;
        }
    }
    return true;
}

std::string Id2Prefab::get(int32_t id) const {
    auto it = dic.find(id);
    return it == dic.end() ? std::string() : it->second.first;
}

bool Id2Prefab::isShowCollect(int32_t id) const {
    auto it = dic.find(id);
    return it != dic.end() && it->second.second;
}

// ---- pools ---------------------------------------------------------------------------

namespace {

// The first live object of the queue; the dead ones before it leave with it.
engine::GameObject* gameResManagerTakeLive(GameResManager::PooledQueue& queue) {
    while (!queue.empty()) {
        engine::GameObject* obj = queue.front().get();
        queue.pop_front();
        // An object whose destruction has been requested can still be reached through its
        // reference, so it needs its own test before it is handed out again.
        if (obj != nullptr && !obj->destroyRequested()) return obj;
    }
    return nullptr;
}

}  // namespace

GameResManager::PooledQueue* GameResManager::PrefabCache::Find(const std::string& name, int32_t lod) {
    LodCache* cache = caches.find(name);
    if (cache == nullptr) return nullptr;
    auto it = cache->caches.find(lod);
    return it == cache->caches.end() ? nullptr : &it->second;
}

// Files the object at the back of its queue, while getView takes from the front, so the copy
// parked longest is used first. grew reports a new name only; a new LOD under a known name leaves
// it false.
GameResManager::PooledQueue& GameResManager::PrefabCache::Put(const std::string& name, int32_t lod,
                                                              engine::GameObject* obj, bool& grew) {
    LodCache* cache = caches.find(name);
    grew = cache == nullptr;
    if (grew) {
        caches.set(name, LodCache{});
        cache = caches.find(name);
    }
    PooledQueue& queue = cache->caches[lod];
    queue.emplace_back(obj);
    return queue;
}

// Counts references, including those whose object has died since, because dead ones leave the
// queue only when getView or a clear reaches them.
int32_t GameResManager::PrefabCache::Count(const std::string& name, int32_t lod) const {
    const LodCache* cache = caches.find(name);
    if (cache == nullptr) return 0;
    auto it = cache->caches.find(lod);
    return it == cache->caches.end() ? 0 : static_cast<int32_t>(it->second.size());
}

int32_t GameResManager::PrefabCache::Count() const {
    int32_t n = 0;
    for (const auto& [name, cache] : caches)
        for (const auto& [lod, queue] : cache.caches) n += static_cast<int32_t>(queue.size());
    return n;
}

// ---- the manager -----------------------------------------------------------------------

GameResManager& GameResManager::Instance() {
    auto& slot = gameResManagerInstanceSlot();
    if (!slot) slot = std::make_unique<GameResManager>();
    return *slot;
}

void GameResManager::ResetForTests() { gameResManagerInstanceSlot().reset(); }

void GameResManager::Init() {
    gameDefaultResManager = std::make_unique<Id2Prefab>();
    gameResWinningDManager = std::make_unique<Id2Prefab>();
    gameResWinningD2Manager = std::make_unique<Id2Prefab>();
    gameResWinningD4Manager = std::make_unique<Id2Prefab>();
    gameResWinningD7Manager = std::make_unique<Id2Prefab>();
    gameResWinningD9Manager = std::make_unique<Id2Prefab>();
}

void GameResManager::LoadTable() {
    // A missing default table means nothing usable is loaded. ReadTable drops it on failure, so
    // the next LoadTable comes through here and replaces all the tables with new ones.
    if (!gameDefaultResManager) Init();
    gameDefaultResManager->LoadTable("GameRes_Element");
    gameResWinningDManager->LoadTable("GameRes_Element_WinningD");
    gameResWinningD2Manager->LoadTable("GameRes_Element_WinningD2");
    gameResWinningD4Manager->LoadTable("GameRes_Element_WinningD4");
    gameResWinningD7Manager->LoadTable("GameRes_Element_WinningD7");
    gameResWinningD9Manager->LoadTable("GameRes_Element_WinningD9");
}

bool GameResManager::ReadTable() {
    if (!gameDefaultResManager) return false;
    // The default table must be there; the variants are optional.
    const bool hadDefault = gameDefaultResManager->bytes.has_value();
    bool ok = gameDefaultResManager->ReadTable() && hadDefault;
    for (Id2Prefab* t : {gameResWinningDManager.get(), gameResWinningD2Manager.get(), gameResWinningD4Manager.get(),
                         gameResWinningD7Manager.get(), gameResWinningD9Manager.get()}) {
        // The call stands before "&& ok" so that each variant is read even after an earlier
        // failure. A variant without bytes passes, but a malformed one or one with a repeated id
        // makes the whole read fail.
        ok = t->ReadTable() && ok;
    }
    if (!hadDefault) Match3LogBridge::LogError("GameResManager: no table GameRes_Element");
    if (!ok) gameDefaultResManager.reset();  // read again at the next level load
    return ok;
}

// Several issues share a table: 901110004, 901110005 and 901110006 all use the one loaded from
// GameRes_Element_WinningD4. The range test in GetPath must be widened together with this switch
// when an issue is added.
Id2Prefab* GameResManager::tableForIssue(int32_t issue) const {
    switch (issue) {
        case 901110001: return gameResWinningDManager.get();
        case 901110002:
        case 901110003: return gameResWinningD2Manager.get();
        case 901110004:
        case 901110005:
        case 901110006: return gameResWinningD4Manager.get();
        case 901110007:
        case 901110008: return gameResWinningD7Manager.get();
        case 901110009:
        case 901110010: return gameResWinningD9Manager.get();
        default: return nullptr;
    }
}

// Goes through the issues from the back, and the first one in the range decides alone. If its
// table has no path for the id, the default table is asked next, not an older issue. An id without
// a path returns two empty strings.
std::string GameResManager::GetPath(int32_t id, std::string& name) const {
    std::string path;
    const std::vector<int32_t> issues = IssueRegistry::getIssue();
    for (auto it = issues.rbegin(); it != issues.rend(); ++it) {
        if (*it < 901110001 || *it > 901110010) continue;
        if (Id2Prefab* t = tableForIssue(*it)) path = t->get(id);
        break;
    }
    if (path.empty() && gameDefaultResManager) path = gameDefaultResManager->get(id);
    name = path.empty() ? std::string() : gameResManagerFileStem(path);
    return path;
}

// Puts the suffix before the extension: "a/Cell.prefab" with lod 2 gives "a/Cell_lod2.prefab". A
// dot in a directory name is no extension, so "v1.2/Cell" gives "v1.2/Cell_lod2".
std::string GameResManager::LodPath(const std::string& path, int32_t lod) {
    if (lod <= 0 || path.empty()) return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const std::string suffix = "_lod" + std::to_string(lod);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

GameResManager::Resolved* GameResManager::findResolvedByKey(int32_t id, int32_t lod) {
    // The id fills the upper 32 bits and the LOD the lower: id 7 with LOD 2 gives
    // 0x0000000700000002. The casts to uint32_t stop a negative LOD from spreading its sign into
    // the id. clear() takes the id back out of the key, so both places must agree on the layout.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | static_cast<uint32_t>(lod);
    auto r = resolved_.find(key);
    return r == resolved_.end() ? nullptr : &r->second;
}

const GameResManager::Resolved& GameResManager::resolveNew(int32_t id, int32_t lod) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32) | static_cast<uint32_t>(lod);
    // The name is kept per id for all LODs, so GetPath and its issue list are consulted only the
    // first time. An id without a path is remembered too, with an empty name that never gets an
    // entry in prefabName2Path.
    auto it = Id2PrefabName.find(id);
    if (it == Id2PrefabName.end()) {
        std::string name;
        std::string path = GetPath(id, name);
        it = Id2PrefabName.emplace(id, name).first;
        if (!name.empty()) prefabName2Path.emplace(name, path);
    }
    const std::string& name = it->second;
    auto p = prefabName2Path.find(name);
    std::string path = p == prefabName2Path.end() ? std::string() : LodPath(p->second, lod);
    Resolved& made = resolved_.emplace(key, Resolved{name, std::move(path)}).first->second;
    // The map's entries stay where they are until it is cleared, and the slots with them.
    if (const size_t slot = resolvedSlot(id, lod); slot != kNoResolvedSlot) {
        if (slot >= resolvedBySlot_.size()) resolvedBySlot_.resize(slot + 1, nullptr);
        resolvedBySlot_[slot] = &made;
    }
    return made;
}

// Returns the request for the template with one reference added for the copy about to be made. The
// caller has to give that reference back, as createView does on failure and destroyPooled at the
// end. The map is keyed by path, so ids with the same path share a request. The pointer leads into
// the map and lasts only while the entry does.
GameResManager::AssetRequest* GameResManager::get(int32_t id, int32_t lod) {
    const std::string& path = resolve(id, lod).path;
    if (path.empty()) return nullptr;
    auto it = id2AssetRequest.find(path);
    if (it == id2AssetRequest.end()) {
        if (!LevelAssetLoader::Has(path)) {
            id2AssetRequest.emplace(path, std::nullopt);  // the miss is remembered
            return nullptr;
        }
        it = id2AssetRequest.emplace(path, AssetRequest{path, 0}).first;
    }
    if (!it->second) return nullptr;
    ++it->second->refs;
    return &*it->second;
}

// Asks the loader without taking a reference and without recording a miss, so a check leaves the
// request counts alone.
bool GameResManager::hasView(EngineViewId id, int32_t lod) {
    const std::string& path = resolve(static_cast<int32_t>(id), lod).path;
    return !path.empty() && LevelAssetLoader::Has(path);
}

engine::GameObject* GameResManager::createView(EngineViewId id, int32_t lod) {
    AssetRequest* request = get(static_cast<int32_t>(id), lod);
    if (request == nullptr) return nullptr;
    engine::GameObject* obj = LevelAssetLoader::Instantiate(request->path);
    if (obj == nullptr) {
        --request->refs;
        return nullptr;
    }
    // recycle files the copy under this name, LOD suffix included. Without it the copy would land
    // in a queue that getView doesn't search.
    obj->SetName(gameResManagerFileStem(request->path));
    // A pooled copy is parked inactive: its animators come back where they stopped.
    obj->ForEachComponentInChildren<engine::Animator>(
        false, [](engine::Animator* animator) { animator->keepAnimatorStateOnDisable = true; });
    // The copy's renderers are ordered one by one on the board, never as one group.
    if (auto* group = obj->GetComponent<engine::SortingGroup>()) engine::Object::DestroyImmediate(group);
    if (!hasOrderFixed(obj)) shiftSortingOrders(obj, -SortingShift);
    // Without this entry recycle would take the copy for a foreign object and destroy it instead
    // of pooling it.
    viewIdMapping.set(obj, id);
    setZOrder(obj, EngineViewZOrder::getZOrder(id));
    return obj;
}

engine::GameObject* GameResManager::getView(EngineViewId id, int32_t lod) {
    const Resolved& r = resolve(static_cast<int32_t>(id), lod);
    const std::string& name = r.name;
    PooledQueue* queue = r.pooled;
    // The queue found is kept in the resolved entry, which saves the pool lookup next time. As
    // long as no queue exists the pointer stays null and the search is repeated.
    if (queue == nullptr) queue = r.pooled = getObjectPool(id).Find(name, lod);
    if (engine::GameObject* obj = queue != nullptr ? gameResManagerTakeLive(*queue) : nullptr) {
        // Placed before it is switched on, so the object doesn't appear under its old node first.
        // If it was parked under the right node already, its sorting orders stay untouched.
        setZOrder(obj, EngineViewZOrder::getZOrder(id));
        obj->SetActive(true);
        return obj;
    }
    engine::GameObject* made = createView(id, lod);
    if (made != nullptr && onViewMadeInGet) onViewMadeInGet(id, lod, name);
    return made;
}

int32_t GameResManager::getViewCount(EngineViewId id, int32_t lod) {
    return getObjectPool(id).Count(resolve(static_cast<int32_t>(id), lod).name, lod);
}

EngineViewId GameResManager::getViewId(const engine::GameObject* obj) const {
    const EngineViewId* id = viewIdMapping.find(obj);
    return id == nullptr ? EngineViewId::None : *id;
}

// Parks an object for getView; one that this manager didn't make is destroyed. lod must be the LOD
// the copy was made with, because the object doesn't carry it: "Cell_lod2" given back with lod 0
// would be filed under "Cell_lod2", where getView doesn't look. The object must not be parked
// already, since duplicates are not looked for.
void GameResManager::recycle(engine::GameObject* obj, int32_t lod) {
    if (obj == nullptr || obj->destroyRequested()) return;
    const EngineViewId id = getViewId(obj);
    if (id == EngineViewId::None) {
        engine::Object::Destroy(obj);
        return;
    }
    // A LOD copy carries its LOD template's name; the pool files it under the LOD 0 name.
    Resolved* const entry = lod <= 0 ? findResolved(static_cast<int32_t>(id), lod) : nullptr;
    if (entry != nullptr && entry->pooled != nullptr && entry->name == obj->name()) {
        entry->pooled->emplace_back(obj);  // the queue getView takes it from
    } else {
        PrefabCache& pool = getObjectPool(id);
        bool grew = false;
        // At LOD 0 there is no suffix to strip: no copy of the name.
        PooledQueue& queue = lod <= 0 ? pool.Put(obj->name(), lod, obj, grew)
                                      : pool.Put(stripLod(obj->name(), lod), lod, obj, grew);
        // A new name may move the pool's entries: the kept queues are looked up again.
        if (grew) forgetPooledQueues();
        // Has to come after the kept queues are forgotten, or the pointer just stored would be
        // wiped as well. A renamed object fails the name test, so its queue is never tied to this
        // entry.
        if (entry != nullptr && entry->name == obj->name()) entry->pooled = &queue;
    }
    // The component's Recycle runs before the object is switched off.
    if (RecycleCom* r = obj->GetComponentInChildren<RecycleCom>(false)) r->Recycle();
    obj->SetActive(false);
}

void GameResManager::setZOrder(engine::GameObject* obj, int32_t zOrder) {
    if (obj == nullptr || hasOrderFixed(obj)) return;
    zOrderMapping.set(obj, zOrder);
    engine::GameObject* node = getParentNodeByZorder(zOrder);
    if (node == nullptr || obj->transform()->parent() == node->transform()) return;
    // Must run before SetParent, because the shift is measured from the z order of the parent the
    // object still has.
    setSortingOrder(obj, zOrder);
    obj->transform()->SetParent(node->transform(), false);
}

int32_t GameResManager::getZOrder(engine::GameObject* obj) {
    const int32_t* z = zOrderMapping.find(obj);
    return z == nullptr ? 0 : *z;
}

void GameResManager::setSortingOrder(engine::GameObject* obj, int32_t zOrder) {
    if (obj == nullptr || hasOrderFixed(obj)) return;
    // Each z step is worth 50 sorting orders. Moving from node "3" to z 5 adds (5 - 3) * 50 = 100,
    // and a copy without a parent gets 5 * 50 = 250. The shift is relative, so a second call
    // without a change of parent would add it again.
    shiftSortingOrders(obj, (zOrder - parentZ(obj)) * 50);
}

// Returns the node for a z order and makes a new one if there is none or the old one is being
// destroyed. Without a game layer the node stays without a parent.
engine::GameObject* GameResManager::getParentNodeByZorder(int32_t zOrder) {
    auto it = parentNodes.find(zOrder);
    if (it != parentNodes.end() && it->second != nullptr && !it->second->destroyRequested()) return it->second;
    engine::GameObject* node = engine::GameObject::Create(std::to_string(zOrder));
    if (_gameLayer != nullptr) node->transform()->SetParent(_gameLayer->transform(), false);
    engine::Vector3 pos{0, 0, 1};
    // The node's depth starts at 1 and becomes 0 if one of these view ids has this z order. The
    // tests below run afterwards and override it, so the last match wins.
    for (int32_t v : {10, 216, 49, 159, 198, 193, 196, 364, 185, 213, 388, 211, 227, 229, 521}) {
        if (EngineViewZOrder::getZOrder(static_cast<EngineViewId>(v)) == zOrder) {
            pos = {0, 0, 0};
            break;
        }
    }
    if (zOrder == 900) pos = {0, 0, -1};
    if (zOrder == EngineViewZOrder::getZOrder(static_cast<EngineViewId>(44))) pos = {0, 0, 2};
    if (zOrder == 10000) pos = {0, 0, -4};
    node->transform()->SetLocalPosition(pos);
    node->AddComponent<ZOrderComponent>()->zOrder = zOrder;
    parentNodes[zOrder] = node;
    return node;
}

void GameResManager::destroyPooled(engine::GameObject* obj, AssetRequest* request) {
    // Both mappings are keyed by the object's address. An entry left behind could be taken for
    // that of a later object at the same address.
    zOrderMapping.erase(obj);
    viewIdMapping.erase(obj);
    if (request != nullptr) {
        --request->refs;
        LevelAssetLoader::Release(request->path);
    }
    engine::Object::Destroy(obj);
}

// Empties and removes the pools whose view id the current level doesn't use. If neither callback
// is set, no pool is kept. Empty pools go even when keepAll is true.
void GameResManager::clear() {
    const bool keepAll = keepAllPools && keepAllPools();
    // The pools kept stay where they are, and so do the queues the resolved
    // names point at; the empty ones and the cleared ones go.
    std::vector<int32_t> gone;
    for (auto it = gameObjectPools.begin(); it != gameObjectPools.end();) {
        auto& [id, pool] = *it;
        if (pool.Count() == 0) {
            gone.push_back(id);
            it = gameObjectPools.erase(it);
            continue;
        }
        if (keepAll || (isInCurLevelData && isInCurLevelData(static_cast<EngineViewId>(id)))) {
            ++it;
            continue;
        }
        for (auto& [name, cache] : pool.caches) {
            for (auto& [lod, queue] : cache.caches) {
                auto p = prefabName2Path.find(stripLod(name, lod));
                std::optional<AssetRequest> request;
                if (p != prefabName2Path.end()) {
                    auto r = id2AssetRequest.find(LodPath(p->second, lod));
                    if (r != id2AssetRequest.end()) {
                        // The request leaves the map but stays alive in this local for the
                        // releases below. The next get for the path asks the loader again.
                        request = std::move(r->second);
                        id2AssetRequest.erase(r);
                    }
                }
                for (auto& ref : queue) {
                    if (engine::GameObject* obj = ref.get()) destroyPooled(obj, request ? &*request : nullptr);
                }
                queue.clear();
            }
        }
        gone.push_back(id);
        it = gameObjectPools.erase(it);
    }
    if (gone.empty()) return;
    // A resolved entry of a removed pool would point at a freed queue, so it is reset and getView
    // searches again. Entries of kept pools keep their pointer.
    for (auto& [key, r] : resolved_) {
        const auto id = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
        if (r.pooled != nullptr && std::find(gone.begin(), gone.end(), id) != gone.end()) r.pooled = nullptr;
    }
}

// Thins out each pool by a percentage, whether or not the level uses it. Pools and queues stay in
// place even when emptied, so the pointers in resolved_ remain valid, unlike in clear().
void GameResManager::clear(int32_t rate) {
    rate = std::clamp(rate, 0, 100);
    for (auto& [id, pool] : gameObjectPools) {
        if (pool.Count() == 0) continue;
        for (auto& [name, cache] : pool.caches) {
            for (auto& [lod, queue] : cache.caches) {
                const int64_t n = static_cast<int64_t>(queue.size());
                // Rounds down: 7 parked copies at rate 50 give 350 / 100 = 3, taken from the
                // front, where the longest parked are. At rate 10 the product is 70, below 100,
                // and the queue is left alone.
                const int64_t k = n * rate / 100;
                std::optional<AssetRequest> request;
                if (k == n) {
                    auto p = prefabName2Path.find(stripLod(name, lod));
                    if (p != prefabName2Path.end()) {
                        auto r = id2AssetRequest.find(LodPath(p->second, lod));
                        if (r != id2AssetRequest.end()) {
                            request = std::move(r->second);
                            id2AssetRequest.erase(r);
                        }
                    }
                }
                if (n * rate < 100) continue;
                for (int64_t i = 0; i < k && !queue.empty(); ++i) {
                    engine::GameObject* obj = queue.front().get();
                    queue.pop_front();
                    if (obj != nullptr) destroyPooled(obj, request ? &*request : nullptr);
                }
            }
        }
    }
}

}  // namespace Core
