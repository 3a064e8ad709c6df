/*
 * Connects C++ callers to the atlas catalogue kept in Lua and to the asset loader that supplies
 * the content. Init wraps the Lua table in an IAtlasManager; the loads then either ask it for an
 * atlas name and go to the loader themselves, or leave the whole load to Lua. Without that table
 * the manager still counts as initialized, but has no names to give. The rest looks sprites up in
 * atlases already held, by a component's list or by the static registries of UIPrefabUtility.
 */
#include "ui/framework/atlas_manager.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sprite_atlas.h"
#include "runtime/core/co_scheduler.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_manager.h"

using Framework::Tasks::CoScheduler;

namespace ui {

namespace {

// Forwards the interface's calls to the Lua methods of the same name on the table it holds.
class LuaAtlasManager final : public IAtlasManager {
public:
    explicit LuaAtlasManager(Lua::LuaTable t) : t_(std::move(t)) {}
    std::string GetAtlasName(int32_t id) override { return t_.CallMethod<std::string>("GetAtlasName", id); }
    SpritePtr LoadSpriteByID(int32_t id, const std::string& spriteName, SpriteDone callback) override {
        // Lua gets a function it can call even when the C++ caller passed none, because calling an
        // empty std::function throws.
        std::function<void(std::shared_ptr<engine::Sprite>, std::shared_ptr<ILoadRequest>)> cb =
            [callback](std::shared_ptr<engine::Sprite> s, std::shared_ptr<ILoadRequest> r) {
                if (callback) callback(std::move(s), std::move(r));
            };
        return t_.CallMethod<std::shared_ptr<engine::Sprite>>("LoadSpriteByID", id, spriteName, cb);
    }
    bool IsCached(int32_t id, const std::string& spriteName) override {
        return t_.CallMethod<bool>("IsCached", id, spriteName);
    }

private:
    Lua::LuaTable t_;
};

}  // namespace

void RegisterAtlasInterface() {
    Lua::RegisterInterface<IAtlasManager>([](const Lua::LuaTable& t) -> std::shared_ptr<IAtlasManager> {
        return std::make_shared<LuaAtlasManager>(t);
    });
}

}  // namespace ui

void AtlasManager::Init() {
    // Registered before the Cast below, which needs to know how to build an IAtlasManager from a
    // table.
    ui::RegisterAtlasInterface();
    // Cleared first, so a repeated Init that finds no table does not keep the earlier one.
    _atlasManager = nullptr;
    Lua::LuaTable g = ui::LuaGlobals();
    if (g.IsValid())
        if (auto t = g.TryGet<Lua::LuaTable>(std::string("AtlasManager")); t && t->IsValid()) {
            t->SetLabel("AtlasManager");
            _atlasManager = t->Cast<IAtlasManager>();
        }
    _isInitialized = true;
}

// The names are taken by value because the coroutine outlives the call that started it. The
// loader's callback fills a shared state of a done flag and a sprite, and the coroutine yields
// until the flag is set. With no loader the flag is set at once and the result is null.
Framework::Tasks::Task<ui::SpritePtr> AtlasManager::LoadSpriteByIDAsync(int32_t atlasId, std::string spriteName,
                                                                        RequestCallback callback) {
    const std::string atlas = _atlasManager ? _atlasManager->GetAtlasName(atlasId) : std::string();
    // Shared between coroutine and callback, so it lives as long as either still holds it.
    auto state = std::make_shared<std::pair<bool, ui::SpritePtr>>(false, nullptr);
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    ui::LoadRequestPtr req;
    if (loader)
        req = loader->LoadAtlasSpriteAsync(atlas, spriteName, [state](ui::SpritePtr s, ui::LoadRequestPtr) {
            // The sprite is stored before the flag, so a set flag means the result is in place.
            state->second = std::move(s);
            state->first = true;
        });
    else
        state->first = true;
    // Runs before the wait, so the caller holds the request while the load is under way; with no
    // loader it receives null.
    if (callback) callback(req);
    while (!state->first) co_await CoScheduler::YieldTask();
    co_return state->second;
}

ui::SpritePtr AtlasManager::LoadSpriteByID(int32_t atlasId, const std::string& spriteName, ui::LoadRequestPtr& request) {
    // Cleared before the early returns, so a request left in the caller's variable by a previous
    // call is not taken for this one.
    request = nullptr;
    const std::string atlas = _atlasManager ? _atlasManager->GetAtlasName(atlasId) : std::string();
    // An id Lua answers with an empty name stops here, before the loader is asked.
    if (atlas.empty()) return nullptr;
    ui::IUIAssetLoader* loader = ui::UIHooks::assets();
    if (!loader) return nullptr;
    ui::AtlasPtr loaded;
    request = loader->LoadAtlasAsync(atlas, [&loaded](ui::AtlasPtr a, ui::LoadRequestPtr) { loaded = std::move(a); });
    // Headless the wait ends with the request: a load still running gives none.
    if (!request || !request->isDone() || !loaded) return nullptr;
    return loaded->GetSprite(spriteName);
}

// Lua does the whole load. Its sprite comes back as the return value, and the callback is given
// only the request. Without a Lua manager the result is null and the callback is not run.
ui::SpritePtr AtlasManager::LoadSpriteByID(int32_t atlasId, const std::string& spriteName, RequestCallback callback) {
    if (!_atlasManager) return nullptr;
    return _atlasManager->LoadSpriteByID(atlasId, spriteName, [callback](ui::SpritePtr, ui::LoadRequestPtr r) {
        if (callback) callback(std::move(r));
    });
}

bool AtlasManager::IsCached(int32_t atlasId, const std::string& spriteName) {
    return _atlasManager && _atlasManager->IsCached(atlasId, spriteName);
}

ui::AtlasPtr UIAtlasReference::GetSpriteAtlas(const std::string& atlasName) const {
    // Null entries are skipped, and list order decides between atlases of the same name.
    for (const auto& a : spriteAtlasList)
        if (a && a->name() == atlasName) return a;
    return nullptr;
}

ui::SpritePtr UIAtlasReference::GetSprite(const std::string& atlasName, const std::string& spriteName) const {
    ui::AtlasPtr a = GetSpriteAtlas(atlasName);
    return a ? a->GetSprite(spriteName) : nullptr;
}

// The path handed back is always empty.
ui::SpritePtr UISpriteData::GetSprite(std::string& path) const {
    path.clear();
    return spriteAtlas ? spriteAtlas->GetSprite(spriteName) : nullptr;
}

bool UIPrefabUtility::InEditMode(const engine::Transform* t) {
    // True only for the edited object's own transform, not for its children.
    return currentMode != UIPrefabMode::None && editing_ && t && t == editing_->transform();
}

bool UIPrefabUtility::HasSprite(const engine::Image*) { return false; }  // nothing is registered while running

ui::SpritePtr UIPrefabUtility::GetSprite(const std::string& spritePath, bool) {
    auto it = _sprites.find(spritePath);
    std::string path;
    return it == _sprites.end() ? nullptr : it->second.GetSprite(path);
}

// Looks up by the sprite's name, so distinct sprites sharing a name get the same list.
std::vector<ui::AtlasPtr> UIPrefabUtility::TryGetAtlas(const ui::SpritePtr& sprite) {
    if (!sprite) return {};
    auto it = _spriteAtlas.find(sprite->name());
    return it == _spriteAtlas.end() ? std::vector<ui::AtlasPtr>{} : it->second;
}

ui::AtlasPtr UIPrefabUtility::TryGetAtlas(const std::string& path) {
    auto it = _pathToAtlas.find(path);
    return it == _pathToAtlas.end() ? nullptr : it->second;
}

// The outputs are cleared first, so an unknown path leaves them empty. A false result can still
// come with a sprite, when it was found but none of its atlases matches the path.
bool UIPrefabUtility::TryGetAtlas(const std::string& spritePath, ui::AtlasPtr& atlas, ui::SpritePtr& sprite,
                                  std::string& path) {
    atlas = nullptr;
    sprite = nullptr;
    path.clear();
    if (spritePath.empty()) return false;
    auto it = _sprites.find(spritePath);
    if (it == _sprites.end()) return false;
    sprite = it->second.GetSprite(path);
    for (const auto& a : TryGetAtlas(sprite))
        if (a && spritePath.rfind(a->name(), 0) == 0) {
            atlas = a;
            return true;
        }
    return false;
}

bool UIPrefabUtility::HasMultiAtlas(const ui::SpritePtr& sprite) { return TryGetAtlas(sprite).size() > 1; }

std::optional<std::vector<ui::AtlasPtr>> UIPrefabUtility::LoadUIAtlas(bool force) {
    if (_isUIAtlasLoaded && !force) return std::nullopt;
    _isUIAtlasLoaded = true;
    return std::vector<ui::AtlasPtr>{};
}

void UIPrefabUtility::UnloadAtlas(const std::vector<ui::AtlasPtr>* atlases) {
    if (!atlases) return;
    // Drops each path that leads to one of these atlases, comparing pointers and not names. erase
    // returns the next entry, which keeps the iterator valid while the map shrinks.
    for (const auto& a : *atlases)
        for (auto it = _pathToAtlas.begin(); it != _pathToAtlas.end();)
            it = it->second == a ? _pathToAtlas.erase(it) : std::next(it);
}

// The state is static and would otherwise carry over from one test to the next.
void UIPrefabUtility::ResetForTests() {
    currentMode = UIPrefabMode::None;
    currentPrefabData = {};
    editing_ = nullptr;
    _isUIAtlasLoaded = false;
    _spriteAtlas.clear();
    _sprites.clear();
    _pathToAtlas.clear();
}
