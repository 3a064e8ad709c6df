/*
 * Forwards native questions about screens to tables defined in Lua, and serves component ids and
 * atlas sprites. Init registers the table adapters, looks up the two Lua globals and then reads
 * the id map; later queries go through the stored interface pointers. Binding a Lua class turns
 * module and component name into an id first, so it depends on a loaded map. The Install functions
 * plant callbacks in guide and scene code, which look the manager up at each call instead of
 * holding it.
 */
#include "ui/framework/ui_manager.h"

#include <stdexcept>
#include <vector>

#include "engine/game_object.h"
#include "match3/bridge/guide_bridge.h"
#include "match3/guide/masks/guide_sprites.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/scene_ui_layers.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/lua_manager.h"
#include "ui/effects/pad_check.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace ui {

Lua::LuaTable LuaGlobals() {
    // The manager object and its Lua machine are checked separately, because the manager can exist
    // before a machine has been put into it.
    LuaManager* m = LuaManager::Instance();
    if (!m || !m->lua) return {};
    return m->global();
}

namespace {

// Calls of the interfaces on the Lua object (the object itself first).
class LuaUIManager final : public IUIManager {
public:
    // The adapter keeps its own handle to the table. Methods are looked up by name at each call,
    // so a function missing from the table shows up when it is called, not when the adapter is
    // made.
    explicit LuaUIManager(Lua::LuaTable t) : t_(std::move(t)) {}
    engine::Transform* GetLayer(uint32_t layerIndex) override {
        return t_.CallMethod<engine::Transform*>("GetLayer", layerIndex);
    }
    bool IsViewCreate(uint32_t uiId, bool onlyCompleted) override {
        return t_.CallMethod<bool>("IsViewCreate", uiId, onlyCompleted);
    }
    bool IsViewOpen(uint32_t uiId, bool onlyCompleted) override {
        return t_.CallMethod<bool>("IsViewOpen", uiId, onlyCompleted);
    }
    bool IsViewClose(uint32_t uiId, bool onlyCompleted) override {
        return t_.CallMethod<bool>("IsViewClose", uiId, onlyCompleted);
    }
    bool IsMaskOn() override { return t_.CallMethod<bool>("IsMaskOn"); }
    engine::Camera* GetUiCamera() override { return t_.CallMethod<engine::Camera*>("GetUiCamera"); }

private:
    Lua::LuaTable t_;
};

class LuaUIUtility final : public IUIUtility {
public:
    explicit LuaUIUtility(Lua::LuaTable t) : t_(std::move(t)) {}
    bool IsCurrentWindowDirty(bool ignoreSession, bool ignoreImmersive) override {
        return t_.CallMethod<bool>("IsCurrentWindowDirty", ignoreSession, ignoreImmersive);
    }

private:
    Lua::LuaTable t_;
};

}  // namespace

void RegisterUIInterfaces() {
    // Teaches LuaTable::Cast how to build the native interface from a table. GlobalAs relies on
    // this, so it has to run before the first cast.
    Lua::RegisterInterface<IUIManager>([](const Lua::LuaTable& t) -> std::shared_ptr<IUIManager> {
        return std::make_shared<LuaUIManager>(t);
    });
    Lua::RegisterInterface<IUIUtility>([](const Lua::LuaTable& t) -> std::shared_ptr<IUIUtility> {
        return std::make_shared<LuaUIUtility>(t);
    });
}

}  // namespace ui

namespace {

// Returns null when there is no Lua machine, when the global is absent, or when it is no valid
// table. The callers store that null and their query methods test for it.
template <class I>
std::shared_ptr<I> GlobalAs(const char* name) {
    Lua::LuaTable g = ui::LuaGlobals();
    if (!g.IsValid()) return nullptr;
    auto t = g.TryGet<Lua::LuaTable>(std::string(name));
    if (!t || !t->IsValid()) return nullptr;
    // The label is set before the cast so that the adapter's errors can name the table, as in
    // "UIManagerCSWrapper has no function 'IsViewCreate'".
    t->SetLabel(name);
    return t->Cast<I>();
}

}  // namespace

// Can be run again on a live manager: the globals are looked up afresh and the id map is reloaded.
// A global defined in Lua after this call is not seen until the next Init.
void UIManager::Init() {
    ui::RegisterUIInterfaces();
    _uiManager = GlobalAs<IUIManager>("UIManagerCSWrapper");
    _uiUtility = GlobalAs<IUIUtility>("UIUtility");
    LoadIdMap();
    // The keys are the numeric resource types that callers pass as plain integers, 4 for dialog
    // and 8 for guide. Other numbers have no pattern and give an empty path.
    _spritePathMap[static_cast<int32_t>(UISpriteResType::DialogAtlas)] =
        "Assets/ArtAssetBuild/UIXasset/Dialog/AtlasImg/{0}.png";
    _spritePathMap[static_cast<int32_t>(UISpriteResType::GuideAtlas)] =
        "Assets/ArtAssetBuild/UIXasset/Guide/AtlasImg/{0}.png";
    // Set even when a global or the id map is missing; idMapLoaded() is the separate test for the
    // map.
    _isInitialized = true;
}

void UIManager::LoadIdMap() {
    // The old table goes first, so every failure path below ends with no map rather than with
    // outdated ids.
    _idMapTable.reset();
    const std::string path = UIComponentIDMapPath;
    std::vector<uint8_t> bytes;
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    ui::LoadRequestPtr req = loader ? loader->LoadRawFileSync(path, bytes) : nullptr;
    if (!req) {
        Debug::LogError("Init ZBUIComponentIDMap.bin " + path + " Failed:rawAssetRequest == null");
        return;
    }
    // Only result 1 counts as loaded. The request exists on this path, so it is released before
    // returning, just as at the end of the function.
    if (req->result() != 1) {
        Debug::LogError("Init ZBUIComponentIDMap.bin " + path + " Failed:" + std::to_string(req->result()) + "," +
                        req->error());
        req->Release();
        return;
    }
    // Downloaded bytes: the holder verifies them before any field is read; a
    // refused file leaves the manager as without one.
    auto table = std::make_unique<config::BlobTable<ZBUIComponentIDMap>>();
    // The table becomes a member only after Init has returned. If Init throws, the local pointer
    // frees the half-built table, the error is logged, and the release below still runs.
    try {
        table->Init(bytes, "ZBUIComponentIDMap", nullptr, engine::Allocator::Persistent);
        _idMapTable = std::move(table);
    } catch (const std::exception& e) {
        Debug::LogError("Init ZBUIComponentIDMap.bin " + path + " Failed:not a valid component id map (" +
                        std::string(e.what()) + ")");
    }
    req->Release();
}

// Dropping the binder releases the Lua class handles it holds. Later bind, unbind and lookup calls
// test the pointer and do nothing or return an empty handle.
void UIManager::OnDestroy() {
    UIManagerPreload::Dispose();
    if (_uiComBinder) _uiComBinder->clear();
    _uiComBinder.reset();
}

// These forwarders guard only against a missing interface. A LuaException raised inside the call
// passes through to the caller.
engine::Transform* UIManager::GetLayer(uint32_t layerIndex) { return _uiManager ? _uiManager->GetLayer(layerIndex) : nullptr; }
engine::Camera* UIManager::GetUiCamera() { return _uiManager ? _uiManager->GetUiCamera() : nullptr; }
bool UIManager::IsViewCreate(uint32_t uiId, bool c) { return _uiManager && _uiManager->IsViewCreate(uiId, c); }
bool UIManager::IsViewOpen(uint32_t uiId, bool c) { return _uiManager && _uiManager->IsViewOpen(uiId, c); }
bool UIManager::IsViewClose(uint32_t uiId, bool c) { return _uiManager && _uiManager->IsViewClose(uiId, c); }
bool UIManager::IsMaskOn() { return _uiManager && _uiManager->IsMaskOn(); }
bool UIManager::IsCurrentWindowDirty(bool s, bool i) { return _uiUtility && _uiUtility->IsCurrentWindowDirty(s, i); }

void UIManager::InstallGuideWindowCheck() {
    Core::GuideBridge::SetIsCurrentWindowDirty([](bool ignoreSession, bool ignoreImmersive) {
        // Asking must not start a manager, since GetInstance would create one. While none runs,
        // the window counts as unchanged.
        if (!Global::Singleton::IsCreateInstance<UIManager>()) return false;
        return Global::Singleton::GetInstance<UIManager>()->IsCurrentWindowDirty(ignoreSession, ignoreImmersive);
    });
}

void UIManager::InstallGuideSprites() {
    Core::GuideSprites::loadSpriteSync = [](int resType, const std::string& name) -> Core::GuideSpriteRequest {
        if (!Global::Singleton::IsCreateInstance<UIManager>()) return {};
        ui::LoadRequestPtr request;
        Core::GuideSpriteRequest loaded;
        loaded.sprite = Global::Singleton::GetInstance<UIManager>()->LoadSpriteSync(resType, name, request);
        // The release function holds the request by value, which keeps it alive until the guide
        // code hands it back. It stays empty when no request was made, so callers test it first.
        if (request) loaded.release = [request] { request->Release(); };
        return loaded;
    };
    Core::GuideSprites::isTablet = [] { return PadCheck::CheckTheCurrentDevice(); };
    Core::GuideSprites::maskOffset = [] { return PadCheck::getMaskOffset(); };
}

void UIManager::InstallSceneUiLayers() {
    Core::SceneUiLayers::getLayer = [](int32_t layer) -> engine::Transform* {
        // A negative layer is refused before the cast, because -1 would become 4294967295 as an
        // unsigned index.
        if (layer < 0 || !Global::Singleton::IsCreateInstance<UIManager>()) return nullptr;
        return Global::Singleton::GetInstance<UIManager>()->GetLayer(static_cast<uint32_t>(layer));
    };
}

// Scans the entries in file order and compares both names exactly, including case. With duplicates
// the first match wins, and a match without a GUID gives the empty text. The cost grows with the
// size of the map on each call.
std::string UIManager::GetComponentID(const std::string& comModuleName, const std::string& comName) const {
    if (!idMapLoaded() || !_idMapTable->table) return {};
    const auto* maps = _idMapTable->table->IdMaps();
    if (!maps) return {};
    for (flatbuffers::uoffset_t i = 0; i < maps->size(); ++i) {
        const ZBUIComponentIDMapItem* item = maps->Get(i);
        // Fields of a flatbuffer table are optional, so a name can be null; such an entry is
        // passed over.
        if (!item) continue;
        const auto* m = item->ComModuleName();
        const auto* n = item->ComName();
        if (m && n && m->string_view() == comModuleName && n->string_view() == comName)
            return item->ComGUID() ? item->ComGUID()->str() : std::string();
    }
    return {};
}

void UIManager::BindComponent(const std::string& comModuleName, const std::string& comName,
                              const Lua::LuaTable& comLuaClass) {
    if (!comLuaClass.IsValid() || !_uiComBinder) return;
    const std::string id = GetComponentID(comModuleName, comName);
    // Components the map does not know would all share the empty id.
    if (id.empty()) {
        Debug::LogError("BindComponent: " + comModuleName + "/" + comName + " is not in the component id map");
        return;
    }
    (*_uiComBinder)[id] = comLuaClass;  // the replaced handle is released
}

void UIManager::UnbindComponent(const std::string& comModuleName, const std::string& comName) {
    if (!_uiComBinder) return;
    // An unknown component yields the empty id. BindComponent never stores under that key, so the
    // erase then removes nothing.
    _uiComBinder->erase(GetComponentID(comModuleName, comName));
}

Lua::LuaTable UIManager::GetComponentLuaClass(const std::string& comID) const {
    if (!_uiComBinder) return {};
    auto it = _uiComBinder->find(comID);
    return it == _uiComBinder->end() ? Lua::LuaTable() : it->second;
}

// Puts the name in place of the first "{0}", which is three characters long. Type 4 with "close"
// gives "Assets/ArtAssetBuild/UIXasset/Dialog/AtlasImg/close.png".
std::string UIManager::GetSpriteResPath(int32_t resType, const std::string& spriteName) const {
    if (spriteName.empty()) return {};
    auto it = _spritePathMap.find(resType);
    if (it == _spritePathMap.end()) return {};
    std::string out = it->second;
    const auto at = out.find("{0}");
    if (at != std::string::npos) out.replace(at, 3, spriteName);
    return out;
}

ui::LoadRequestPtr UIManager::LoadSpriteAsync(int32_t resType, const std::string& spriteName,
                                              std::function<void(ui::SpritePtr)> callback) {
    const std::string path = GetSpriteResPath(resType, spriteName);
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    // The path is checked against the known assets before any request is made. On refusal the
    // callback runs inside this call, so the caller must be ready for it before the function
    // returns.
    if (path.empty() || !loader || !loader->IsKnownAsset(path)) {
        if (callback) callback(nullptr);
        return nullptr;
    }
    return loader->LoadSpriteAsync(path, [callback = std::move(callback)](ui::SpritePtr s, ui::LoadRequestPtr) {
        if (callback) callback(std::move(s));
    });
}

ui::SpritePtr UIManager::LoadSpriteSync(int32_t resType, const std::string& spriteName, ui::LoadRequestPtr& request) {
    // Cleared first, so that a refused load cannot leave the caller with the request of an earlier
    // one.
    request = nullptr;
    const std::string path = GetSpriteResPath(resType, spriteName);
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    if (path.empty() || !loader || !loader->IsKnownAsset(path)) return nullptr;
    ui::SpritePtr out;
    // The callback writes to a local by reference, so it relies on the loader running it before
    // LoadSpriteSync returns.
    request = loader->LoadSpriteSync(path, [&out](ui::SpritePtr s, ui::LoadRequestPtr) { out = std::move(s); });
    return out;
}

void UIManager::SetMyOutlineColor(engine::GameObject* go, engine::Color color) {
    if (!go) return;
    if (auto* o = go->GetComponent<Core::MyOutline>()) o->effectColor = color;
}

// --- preload ---

Task<bool> UIManagerPreload::Preload() {
    ZBDebug::Log("UIManager Preload Start");
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    _uiComponentReq = loader ? loader->LoadRawFileAsync(UIManager::UIComponentIDMapPath) : nullptr;
    // The request is a static that Dispose can clear while this task is suspended. It is therefore
    // tested again after each yield, both before logging and in the loop condition. Without a
    // loader the loop is skipped.
    while (_uiComponentReq && !_uiComponentReq->isDone()) {
        co_await CoScheduler::YieldTask();
        if (_uiComponentReq)
            ZBDebug::Log("_uiComponentReq State " + std::to_string(_uiComponentReq->status()) + " : " +
                         std::to_string(_uiComponentReq->result()));
    }
    ZBDebug::Log("UIManager Preload End");
    co_return true;
}

void UIManagerPreload::Dispose() {
    if (_uiComponentReq) _uiComponentReq->Release();
    _uiComponentReq = nullptr;
}
