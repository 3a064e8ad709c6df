/*
 * Fills UI composites from placeholders and tracks the prefabs they need. Combine walks the
 * placeholder tree, moves instances from the root's cache pool into empty slots and returns one
 * record per path still to be loaded. Running a record's loader puts the instance into that same
 * pool, where a further Combine finds it. The recovery calls drop the pool and list the needs from
 * scratch. The display placeholder works apart from this: its first Show loads a fixed list of
 * prefabs, which are placed together once every load has answered.
 */
#include "ui/framework/zb_ui_custom_component.h"

#include "engine/game_object.h"
#include "engine/object.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/zb_view.h"

namespace {

void DestroyAll(std::vector<engine::ObjectRef<engine::GameObject>>& list) {
    for (auto& r : list)
        if (engine::GameObject* go = r.get()) engine::Object::Destroy(go);
    list.clear();
}

engine::GameObject* FirstChild(const engine::Component* c) {
    engine::Transform* t = c->transform()->GetChild(0);
    return t ? t->gameObject() : nullptr;
}

}  // namespace

std::unique_ptr<engine::Component> ZBUIComponentPlaceholder::CloneComponent() const {
    auto c = std::make_unique<ZBUIComponentPlaceholder>();
    c->nodeName = nodeName;
    c->comPath = comPath;
    return c;
}

// --- loader ---

ZBUIComponentPathLoader::ZBUIComponentPathLoader(ZBUICustomComponent* root, ZBUIComponentPath path)
    : _rootCom(root), _comPath(std::move(path)) {}

// The loader must be owned by a shared_ptr, or weak_from_this has nothing to refer to. The
// callback runs on every completion, even with a null instance or with one that was not cached
// because the loader or root is gone.
ui::PrefabDone ZBUIComponentPathLoader::Completion(Done callback) {
    // The loader may be gone when a late load completes: that counts as disposed.
    std::weak_ptr<ZBUIComponentPathLoader> self = weak_from_this();
    return [self, callback = std::move(callback)](engine::GameObject* instance, ui::LoadRequestPtr) {
        // Nothing is cached into a disposed loader or a destroyed root.
        if (auto l = self.lock(); l && !l->_isDestroyed && instance)
            if (ZBUICustomComponent* root = l->_rootCom.get()) root->AddLoaderCache(l->_comPath.comResPath, instance);
        if (callback) callback(instance);
    };
}

ui::LoadRequestPtr ZBUIComponentPathLoader::LoadAsync(Done callback) {
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    // Without an asset loader the callback is never called; the null request is the only sign of
    // it.
    if (!loader) return nullptr;
    return loader->LoadPrefabAsync(_comPath.comResPath, true, Completion(std::move(callback)));
}

ui::LoadRequestPtr ZBUIComponentPathLoader::LoadSync(Done callback) {
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    if (!loader) return nullptr;
    return loader->LoadPrefabSync(_comPath.comResPath, true, Completion(std::move(callback)));
}

// Does not cancel a running load. The flag makes its completion skip the cache, which matters
// because the path used as the key is cleared too.
void ZBUIComponentPathLoader::Dispose() {
    _isDestroyed = true;
    _rootCom = nullptr;
    _comPath = {};
}

// --- composite ---

void ZBUICustomComponent::Awake() { _baseUIComs = GetComponent<ZBUIViewBase>(); }

void ZBUICustomComponent::Init(const Lua::LuaTable& luaObject) {
    bindedLuaCom = luaObject;
    if (!_baseUIComs) _baseUIComs = GetComponent<ZBUIViewBase>();
    if (ZBUIViewBase* v = _baseUIComs.get()) ui::BindOutlets(*v, luaObject);
    // Forgets which paths Combine has handed out, so the next Combine reports them again if still
    // needed.
    _toLoadInfoMap.clear();
}

// Run Init on the sub-components first, as it is their bindedLuaCom that is stored here. Of two
// placeholders with the same node name, the later in the list wins.
void ZBUICustomComponent::BindSubComs(const Lua::LuaTable& luaObject) {
    for (const auto& ref : comPlaceholderList) {
        ZBUIComponentPlaceholder* p = ref.get();
        if (!p || p->transform()->childCount() == 0) continue;
        auto* sub = FirstChild(p)->GetComponent<ZBUICustomComponent>();
        if (!sub) continue;
        luaObject.Set(p->nodeName, sub->bindedLuaCom);
    }
}

// Counts direct placeholders only. An empty nodeName matches any name: two slots of one comID
// named a and b give 2, or 1 when a is asked for.
int32_t ZBUICustomComponent::GetPlaceholderCountByName(const std::string& comID, const std::string& nodeName) const {
    int32_t n = 0;
    for (const auto& ref : comPlaceholderList) {
        const ZBUIComponentPlaceholder* p = ref.get();
        if (p && p->comPath.comGUID == comID && (nodeName.empty() || p->nodeName == nodeName)) ++n;
    }
    return n;
}

// GUID and resource path together identify an entry: adding a pair with count 2 and then with 3
// leaves one entry of 5.
void ZBUICustomComponent::AddComponentPath(const ZBUIComponentPath& path, int32_t count) {
    for (auto& e : allSubComInfoList)
        if (e && e->comPath.comGUID == path.comGUID && e->comPath.comResPath == path.comResPath) {
            e->count += count;
            return;
        }
    allSubComInfoList.push_back(std::make_shared<SubComponentInfo>(SubComponentInfo{path, count}));
}

std::shared_ptr<SubComponentInfo> ZBUICustomComponent::GetSubComponentInfo(const std::string& comID,
                                                                           const std::string& resPath) const {
    for (const auto& e : allSubComInfoList)
        if (e && e->comPath.comGUID == comID && e->comPath.comResPath == resPath) return e;
    return nullptr;
}

void ZBUICustomComponent::AddLoaderCache(const std::string& resPath, engine::GameObject* instance) {
    _loadCachePool[resPath].push_back(instance);
}

size_t ZBUICustomComponent::cachedCount(const std::string& resPath) const {
    auto it = _loadCachePool.find(resPath);
    return it == _loadCachePool.end() ? 0 : it->second.size();
}

Lua::LuaTable ZBUICustomComponent::GetLuaClass() const {
    if (!Global::Singleton::IsCreateInstance<UIManager>()) return {};
    auto m = Global::Singleton::GetInstance<UIManager>();
    return m ? m->GetComponentLuaClass(comGUID) : Lua::LuaTable();
}

// Records merge by resource path alone, so another GUID with the same path only raises the count
// and keeps the first one's Lua class and loader. byPath and list share each record; list keeps
// the order of first appearance.
std::shared_ptr<ZBUIComponentPathLoaderInfo> ZBUICustomComponent::AddRecord(Records& r, const ZBUIComponentPath& path,
                                                                            int32_t count) {
    auto it = r.byPath.find(path.comResPath);
    if (it != r.byPath.end()) {
        it->second->count += count;
        return it->second;
    }
    auto rec = std::make_shared<ZBUIComponentPathLoaderInfo>();
    if (Global::Singleton::IsCreateInstance<UIManager>())
        if (auto m = Global::Singleton::GetInstance<UIManager>()) rec->comLuaClass = m->GetComponentLuaClass(path.comGUID);
    rec->resLoader = std::make_shared<ZBUIComponentPathLoader>(this, path);
    rec->count = count;
    r.byPath[path.comResPath] = rec;
    r.list.push_back(rec);
    return rec;
}

void ZBUICustomComponent::RemoveRecord(Records& r, const std::string& path, int32_t count) {
    auto it = r.byPath.find(path);
    if (it == r.byPath.end()) return;
    // Compared before the subtraction, as only an exact match drops the record. From a count of 2,
    // removing 1 leaves 1, and removing 1 again takes the record out of both containers.
    const bool exact = it->second->count == count;
    it->second->count -= count;
    if (exact) {
        auto rec = it->second;
        r.byPath.erase(it);
        std::erase(r.list, rec);
    }
}

// Only current changes with the recursion; the pool stays the root's, so nested slots are filled
// from it too. A slot whose child has the expected GUID is just descended into. With two empty
// slots for one path and one cached instance, the first slot takes it and the second adds a record
// of count 1.
void ZBUICustomComponent::CombineInto(ZBUICustomComponent* current, Records& result) {
    for (const auto& ref : current->comPlaceholderList) {
        ZBUIComponentPlaceholder* p = ref.get();
        if (!p) continue;
        if (engine::GameObject* child = FirstChild(p)) {
            auto* sub = child->GetComponent<ZBUICustomComponent>();
            if (!sub) {
                if (ZBDebug::EnableLog)
                    ZBDebug::LogError("组件" + current->gameObject()->name() + "中占位符" + p->gameObject()->name() +
                                      "下子节点" + child->name() + "未挂载ZBUICustomComponent");
                continue;
            }
            if (sub->comGUID == p->comPath.comGUID) {
                CombineInto(sub, result);
                continue;
            }
        }
        auto cache = _loadCachePool.find(p->comPath.comResPath);
        if (cache != _loadCachePool.end() && !cache->second.empty()) {
            // Copied before the erase, which would leave a reference into the list dangling.
            // Taking it out of the pool keeps one instance from filling two slots.
            engine::ObjectRef<engine::GameObject> first = cache.value().front();
            cache.value().erase(cache.value().begin());
            engine::GameObject* instance = first.get();
            if (!instance || instance->destroyRequested()) continue;  // dropped, nothing reported
            instance->SetName(p->nodeName);
            instance->transform()->SetLocalPosition({});
            // With false the local position survives the reparenting, so the zero set above puts
            // the instance at the placeholder's origin.
            instance->transform()->SetParent(p->transform(), false);
            if (auto* sub = instance->GetComponent<ZBUICustomComponent>()) CombineInto(sub, result);
            continue;
        }
        AddRecord(result, p->comPath, 1);
    }
}

// A path is handed out once until Init or OnDestroy clears the map: if one call returns P with
// count 2, the next leaves P out even if its slots are still empty.
LoaderInfoList ZBUICustomComponent::Combine() {
    Records result;
    CombineInto(this, result);
    // Backwards, so that an erase does not shift the entries still to be visited.
    for (auto it = result.list.size(); it-- > 0;) {
        const std::string& path = result.list[it]->resLoader->comPath().comResPath;
        if (_toLoadInfoMap.count(path)) {
            result.byPath.erase(path);
            result.list.erase(result.list.begin() + static_cast<std::ptrdiff_t>(it));
        }
    }
    for (const auto& r : result.list) _toLoadInfoMap[r->resLoader->comPath().comResPath] = true;
    return result.list;
}

// Instances already placed have left the pool and are not touched.
void ZBUICustomComponent::ClearCache() {
    for (auto it = _loadCachePool.begin(); it != _loadCachePool.end(); ++it) DestroyAll(it.value());
    _loadCachePool.clear();
}

// Counts this component's own slots, filled or not, plus allSubComInfoList: two placeholders for P
// and an entry of 3 give P a count of 5. Paths already handed out by Combine are not filtered.
ZBUICustomComponent::Records ZBUICustomComponent::FullRecovery() {
    ClearCache();
    Records r;
    bool missing = false;
    for (const auto& ref : comPlaceholderList) {
        if (ZBUIComponentPlaceholder* p = ref.get())
            AddRecord(r, p->comPath, 1);
        else
            missing = true;
    }
    for (const auto& e : allSubComInfoList)
        if (e) AddRecord(r, e->comPath, e->count);
    if (missing && ZBDebug::EnableLog) ZBDebug::Log("组件" + gameObject()->name() + "内子节点占位符已被删除");
    return r;
}

LoaderInfoList ZBUICustomComponent::RequestRecovery() { return FullRecovery().list; }

// Lists what is missing first, then what the instance already holds. If P is needed twice and one
// slot has a child, P appears as a record of 1 to load and as another of 1 whose comGO holds that
// child. A null instance leaves everything missing.
LoaderInfoList ZBUICustomComponent::RequestInstanceRecovery(engine::GameObject* instance) {
    Records full = FullRecovery();
    Records existing;
    std::function<void(ZBUICustomComponent*)> walk = [&](ZBUICustomComponent* c) {
        if (!c) return;
        for (const auto& ref : c->comPlaceholderList) {
            ZBUIComponentPlaceholder* p = ref.get();
            if (!p) continue;
            engine::GameObject* child = FirstChild(p);
            if (!child) continue;
            RemoveRecord(full, p->comPath.comResPath, 1);
            AddRecord(existing, p->comPath, 1)->comGO.push_back(child);
            walk(child->GetComponent<ZBUICustomComponent>());
        }
    };
    if (instance) walk(instance->GetComponent<ZBUICustomComponent>());
    LoaderInfoList out = full.list;
    out.insert(out.end(), existing.list.begin(), existing.list.end());
    return out;
}

void ZBUICustomComponent::OnDestroy() {
    _baseUIComs = nullptr;
    bindedLuaCom = {};
    ClearCache();
    _toLoadInfoMap.clear();
}

std::unique_ptr<engine::Component> ZBUICustomComponent::CloneComponent() const {
    auto c = std::make_unique<ZBUICustomComponent>();
    c->comGUID = comGUID;
    c->comModuleName = comModuleName;
    c->comName = comName;
    for (const auto& s : allSubComInfoList) c->allSubComInfoList.push_back(s ? std::make_shared<SubComponentInfo>(*s) : nullptr);
    // Placeholders inside the template are found again on the copy by
    // whoever instantiates it (they are objects of the copy, not of this).
    return c;
}

// --- display placeholder ---

void ZBUIDisplayInfo::SetDisplayInfo(engine::GameObject* go, const ZBUIDisplayInfo& info) {
    if (!go) return;
    go->SetName(info.nodeName);
    go->SetActive(info.isActive);
    go->transform()->SetLocalPosition(info.position);
    go->transform()->SetLocalRotation(info.rotation);
    go->transform()->SetLocalScale(info.scale);
}

void ZBUIDisplayInfoLoader::Start() {
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    if (!loader) return;
    engine::ObjectRef<ZBUIDisplayPlaceholder> root = _root;
    const std::string guid = _displayInfo.resGUID;
    _loadRequest = loader->LoadPrefabAsync(_displayInfo.resPath, true,
                                           [root, guid](engine::GameObject* instance, ui::LoadRequestPtr req) {
                                               ZBUIDisplayPlaceholder* p = root.get();
                                               // With the placeholder gone there is no pool to keep
                                               // the result, so the request and the instance are
                                               // given up here.
                                               if (!p) {
                                                   if (req) req->Release();
                                                   if (instance) engine::Object::Destroy(instance);
                                                   return;
                                               }
                                               // Cached first, since OnLoaded may run Combine,
                                               // which takes the instance from this pool.
                                               if (instance) p->AddLoaderCache(guid, instance);
                                               p->OnLoaded(instance);
                                           });
}

void ZBUIDisplayInfoLoader::Dispose() {
    if (_disposed) return;
    _disposed = true;
    if (_loadRequest) _loadRequest->Release();
    _loadRequest = nullptr;
}

void ZBUIDisplayPlaceholder::Start() {
    if (autoLoad) Show();
}

void ZBUIDisplayPlaceholder::Show() {
    if (_isVisible) return;
    _isVisible = true;
    gameObject()->SetActive(true);
    // Only the first Show loads; later Hide and Show calls just switch the object.
    if (_loadState == LoadState::None) Load();
}

void ZBUIDisplayPlaceholder::Hide() {
    if (!_isVisible) return;
    _isVisible = false;
    gameObject()->SetActive(false);
}

void ZBUIDisplayPlaceholder::Load() {
    // Set before the loaders start, because a load that completes inside Start reaches OnLoaded,
    // which combines only in this state.
    _loadState = LoadState::Loading;
    for (const auto& info : displayInfoList) {
        auto l = std::make_shared<ZBUIDisplayInfoLoader>(this, info);
        _loadRequestList.push_back(l);
        l->Start();
    }
}

void ZBUIDisplayPlaceholder::AddLoaderCache(const std::string& resGUID, engine::GameObject* instance) {
    _loadCachePool[resGUID].push_back(instance);
}

void ZBUIDisplayPlaceholder::OnLoaded(engine::GameObject* instance) {
    if (instance) instance->SetActive(false);
    // A null result is stored as well, so a failed load still counts: with three infos and one
    // failure, the third answer triggers Combine, which places two.
    _loadedGOList.push_back(instance);
    if (_loadedGOList.size() >= displayInfoList.size() && _loadState == LoadState::Loading) {
        _loadState = LoadState::Loaded;
        Combine();
    }
}

void ZBUIDisplayPlaceholder::Combine() {
    // Follows the authored list, so child order does not depend on which load finished first.
    // Infos sharing a GUID take one cached instance each.
    for (const auto& info : displayInfoList) {
        auto it = _loadCachePool.find(info.resGUID);
        if (it == _loadCachePool.end() || it->second.empty()) continue;
        engine::GameObject* go = it.value().front().get();
        it.value().erase(it.value().begin());
        if (!go) continue;
        go->transform()->SetParent(transform(), true);
        // The info holds local values, so it is applied after the parenting.
        ZBUIDisplayInfo::SetDisplayInfo(go, info);
        go->SetActive(true);
    }
}

void ZBUIDisplayPlaceholder::Unload() {
    for (auto it = _loadCachePool.begin(); it != _loadCachePool.end(); ++it) DestroyAll(it.value());
    _loadCachePool.clear();
    for (auto& l : _loadRequestList) l->Dispose();
    _loadRequestList.clear();
    // Placed instances are no longer in the pool; this list is what still reaches them.
    DestroyAll(_loadedGOList);
}

void ZBUIDisplayPlaceholder::OnDestroy() { Unload(); }
