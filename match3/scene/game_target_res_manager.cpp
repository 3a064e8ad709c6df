#include "match3/scene/game_target_res_manager.h"

#include <vector>

#include "engine/renderer.h"
#include "engine/transform.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/issue_registry.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/view/scene_ui_layers.h"
#include "match3/view/init_view_com.h"

namespace Core {

namespace {

std::unique_ptr<GameTargetResManager>& gameTargetResManagerInstanceSlot() {
    static std::unique_ptr<GameTargetResManager> instance;
    return instance;
}

engine::ObjectRef<engine::GameObject>& cacheRootSlot() {
    static engine::ObjectRef<engine::GameObject> root;
    return root;
}

std::string gameTargetResManagerFileStem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) file.resize(dot);
    return file;
}

void collect(engine::Transform* t, std::vector<engine::GameObject*>& out) {
    out.push_back(t->gameObject());
    for (int i = 0; i < t->childCount(); ++i) collect(t->GetChild(i), out);
}

}  // namespace

// ---- pools ---------------------------------------------------------------------------

engine::GameObject* GameTargetResManager::TargetCache::Get(const std::string& name) {
    auto* queue = caches.find(name);
    if (queue == nullptr || queue->empty()) return nullptr;
    engine::GameObject* obj = queue->front().get();
    queue->pop_front();
    return obj;
}

bool GameTargetResManager::TargetCache::TryGetValue(const std::string& name, engine::GameObject*& obj) {
    obj = Get(name);
    return obj != nullptr;
}

int32_t GameTargetResManager::TargetCache::Count(const std::string& name) const {
    const auto* queue = caches.find(name);
    return queue == nullptr ? 0 : static_cast<int32_t>(queue->size());
}

int32_t GameTargetResManager::TargetCache::Count() const {
    int32_t n = 0;
    for (const auto& [name, queue] : caches) n += static_cast<int32_t>(queue.size());
    return n;
}

void GameTargetResManager::TargetCache::Put(const std::string& name, engine::GameObject* obj) {
    auto* queue = caches.find(name);
    if (queue == nullptr) queue = &caches.set(name, {});
    queue->emplace_back(obj);
}

// ---- the manager -----------------------------------------------------------------------

GameTargetResManager& GameTargetResManager::Instance() {
    auto& slot = gameTargetResManagerInstanceSlot();
    if (!slot) slot = std::make_unique<GameTargetResManager>();
    return *slot;
}

GameTargetResManager* GameTargetResManager::Existing() { return gameTargetResManagerInstanceSlot().get(); }

void GameTargetResManager::ResetForTests() {
    gameTargetResManagerInstanceSlot().reset();
    cacheRootSlot() = {};
}

GameTargetResManager::GameTargetResManager() {
    isTargetInCurLevelData = [](int32_t id) { return PreLoadManagerGameRes::Instance().IsTargetInCurLevelData(id); };
    Init();
    LoadTable();
    ReadTable();
}

void GameTargetResManager::Init() {
    gameTargetDefaultResManager = std::make_unique<Id2Prefab>();
    gameTargetResWinningDManager = std::make_unique<Id2Prefab>();
    gameTargetResWinningD7Manager = std::make_unique<Id2Prefab>();
    gameTargetResWinningD9Manager = std::make_unique<Id2Prefab>();
}

void GameTargetResManager::LoadTable() {
    if (!gameTargetDefaultResManager) Init();
    gameTargetDefaultResManager->LoadTable("GameRes_Target");
    gameTargetResWinningDManager->LoadTable("GameRes_Target_WinningD");
    gameTargetResWinningD7Manager->LoadTable("GameRes_Target_WinningD7");
    gameTargetResWinningD9Manager->LoadTable("GameRes_Target_WinningD9");
}

bool GameTargetResManager::ReadTable() {
    if (!gameTargetDefaultResManager) return false;
    bool ok = true;
    for (Id2Prefab* t : {gameTargetDefaultResManager.get(), gameTargetResWinningDManager.get(),
                         gameTargetResWinningD7Manager.get(), gameTargetResWinningD9Manager.get()}) {
        ok = t->ReadTable() && ok;
    }
    return ok;
}

Id2Prefab* GameTargetResManager::tableForIssue(int32_t issue) const {
    switch (issue) {
        case 901110001: return gameTargetResWinningDManager.get();
        case 901110007:
        case 901110008: return gameTargetResWinningD7Manager.get();
        case 901110009:
        case 901110010: return gameTargetResWinningD9Manager.get();
        default: return nullptr;
    }
}

std::string GameTargetResManager::GetPath(int32_t id, std::string& name) const {
    std::string path;
    const std::vector<int32_t> issues = IssueRegistry::getIssue();
    for (auto it = issues.rbegin(); it != issues.rend(); ++it) {
        Id2Prefab* t = tableForIssue(*it);
        if (t == nullptr) continue;  // an issue without a target table
        path = t->get(id);
        break;
    }
    if (path.empty() && gameTargetDefaultResManager) path = gameTargetDefaultResManager->get(id);
    name = path.empty() ? std::string() : gameTargetResManagerFileStem(path);
    return path;
}

std::pair<std::string, std::string> GameTargetResManager::resolve(int32_t id) {
    auto it = Id2PrefabName.find(id);
    if (it == Id2PrefabName.end()) {
        std::string name;
        std::string path = GetPath(id, name);
        it = Id2PrefabName.emplace(id, name).first;
        if (!name.empty()) prefabName2Path.emplace(name, path);
    }
    const std::string& name = it->second;
    auto p = prefabName2Path.find(name);
    return {name, p == prefabName2Path.end() ? std::string() : p->second};
}

GameTargetResManager::AssetRequest* GameTargetResManager::get(int32_t id) {
    const auto [name, path] = resolve(id);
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

std::shared_ptr<const engine::Sprite> GameTargetResManager::getTargetIcon(int32_t id) {
    AssetRequest* request = get(id);
    if (request == nullptr) return nullptr;
    engine::GameObject* templ = LevelAssetLoader::Template(request->path);
    if (templ == nullptr) return nullptr;
    std::vector<engine::GameObject*> all;
    collect(templ->transform(), all);
    engine::GameObject* target = nullptr;
    for (engine::GameObject* o : all)
        if (o->name() == "target") target = o;
    if (target == nullptr) return nullptr;
    auto* renderer = target->GetComponent<engine::SpriteRenderer>();
    if (renderer == nullptr || !renderer->sprite) return nullptr;
    return std::make_shared<const engine::Sprite>(*renderer->sprite);
}

engine::GameObject* GameTargetResManager::getTargetGo(int32_t id) {
    const auto [name, path] = resolve(id);
    auto pool = gameObjectPools.find(id);
    if (pool != gameObjectPools.end() && pool->second.Count(name) > 0) {
        if (engine::GameObject* obj = pool->second.Get(name); obj != nullptr && !obj->destroyRequested()) {
            obj->SetActive(true);
            return obj;
        }
    }
    return CreateOriTarget(id);
}

engine::GameObject* GameTargetResManager::CreateOriTarget(int32_t id) {
    AssetRequest* request = get(id);
    if (request == nullptr) return nullptr;
    engine::GameObject* obj = LevelAssetLoader::Instantiate(request->path);
    if (obj == nullptr) {
        --request->refs;
        return nullptr;
    }
    obj->SetName(gameTargetResManagerFileStem(request->path));
    return obj;
}

engine::GameObject* GameTargetResManager::CreateTarget(int32_t id) {
    if (!gameTargetDefaultResManager || !gameTargetDefaultResManager->isShowCollect(id)) return nullptr;
    return CreateOriTarget(id);
}

engine::GameObject* GameTargetResManager::cacheRoot() { return cacheRootSlot().get(); }

void GameTargetResManager::RecycleTargetGo(int32_t targetId, engine::GameObject* obj) {
    if (obj == nullptr || obj->destroyRequested()) return;
    auto& root = cacheRootSlot();
    if (!root) {
        engine::GameObject* node = engine::GameObject::Create("targetRootCache");
        if (engine::Transform* layer = SceneUiLayers::GetLayer(40)) node->transform()->SetParent(layer, true);
        root = node;
    }
    getObjectPool(targetId).Put(obj->name(), obj);
    obj->transform()->SetParent(root->transform(), true);
    if (RecycleCom* r = obj->GetComponentInChildren<RecycleCom>(false)) r->Recycle();
    obj->SetActive(false);
}

int32_t GameTargetResManager::GetCount(int32_t id) {
    const auto [name, path] = resolve(id);
    auto pool = gameObjectPools.find(id);
    return pool == gameObjectPools.end() ? 0 : pool->second.Count(name);
}

void GameTargetResManager::Clear() {
    gameObjectPools_2.clear();
    const bool keepAll = keepAllPools && keepAllPools();
    for (auto& [id, pool] : gameObjectPools) {
        if (pool.Count() == 0) continue;
        if (keepAll || (isTargetInCurLevelData && isTargetInCurLevelData(id))) {
            gameObjectPools_2.emplace(id, std::move(pool));
            continue;
        }
        for (auto& [name, queue] : pool.caches) {
            auto p = prefabName2Path.find(name);
            const std::string path = p == prefabName2Path.end() ? std::string() : p->second;
            std::optional<AssetRequest> request;
            if (auto r = id2AssetRequest.find(path); r != id2AssetRequest.end()) {
                request = std::move(r->second);
                id2AssetRequest.erase(r);
            }
            for (auto& ref : queue) {
                engine::GameObject* obj = ref.get();
                if (obj == nullptr) continue;
                if (request) {
                    --request->refs;
                    LevelAssetLoader::Release(request->path);
                }
                engine::Object::Destroy(obj);
            }
            queue.clear();
        }
    }
    gameObjectPools.swap(gameObjectPools_2);
    gameObjectPools_2.clear();
}

}  // namespace Core
