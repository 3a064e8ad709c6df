#include "ui/framework/atlas_manager.h"

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sprite_atlas.h"
#include "runtime/core/co_scheduler.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_manager.h"

using Framework::Tasks::CoScheduler;

namespace UI {

namespace {

class LuaAtlasManager final : public IAtlasManager {
public:
    explicit LuaAtlasManager(Lua::LuaTable t) : t_(std::move(t)) {}
    std::string GetAtlasName(int32_t id) override { return t_.CallMethod<std::string>("GetAtlasName", id); }
    SpritePtr LoadSpriteByID(int32_t id, const std::string& spriteName, SpriteDone callback) override {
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

}  // namespace UI

void AtlasManager::Init() {
    UI::RegisterAtlasInterface();
    _atlasManager = nullptr;
    Lua::LuaTable g = UI::LuaGlobals();
    if (g.IsValid())
        if (auto t = g.TryGet<Lua::LuaTable>(std::string("AtlasManager")); t && t->IsValid()) {
            t->SetLabel("AtlasManager");
            _atlasManager = t->Cast<IAtlasManager>();
        }
    _isInitialized = true;
}

Framework::Tasks::Task<UI::SpritePtr> AtlasManager::LoadSpriteByIDAsync(int32_t atlasId, std::string spriteName,
                                                                        RequestCallback callback) {
    const std::string atlas = _atlasManager ? _atlasManager->GetAtlasName(atlasId) : std::string();
    auto state = std::make_shared<std::pair<bool, UI::SpritePtr>>(false, nullptr);
    UI::IUIAssetLoader* loader = UI::UIHooks::assets();
    UI::LoadRequestPtr req;
    if (loader)
        req = loader->LoadAtlasSpriteAsync(atlas, spriteName, [state](UI::SpritePtr s, UI::LoadRequestPtr) {
            state->second = std::move(s);
            state->first = true;
        });
    else
        state->first = true;
    if (callback) callback(req);
    while (!state->first) co_await CoScheduler::YieldTask();
    co_return state->second;
}

UI::SpritePtr AtlasManager::LoadSpriteByID(int32_t atlasId, const std::string& spriteName, UI::LoadRequestPtr& request) {
    request = nullptr;
    const std::string atlas = _atlasManager ? _atlasManager->GetAtlasName(atlasId) : std::string();
    if (atlas.empty()) return nullptr;
    UI::IUIAssetLoader* loader = UI::UIHooks::assets();
    if (!loader) return nullptr;
    UI::AtlasPtr loaded;
    request = loader->LoadAtlasAsync(atlas, [&loaded](UI::AtlasPtr a, UI::LoadRequestPtr) { loaded = std::move(a); });
    // Headless the wait ends with the request: a load still running gives none.
    if (!request || !request->isDone() || !loaded) return nullptr;
    return loaded->GetSprite(spriteName);
}

UI::SpritePtr AtlasManager::LoadSpriteByID(int32_t atlasId, const std::string& spriteName, RequestCallback callback) {
    if (!_atlasManager) return nullptr;
    return _atlasManager->LoadSpriteByID(atlasId, spriteName, [callback](UI::SpritePtr, UI::LoadRequestPtr r) {
        if (callback) callback(std::move(r));
    });
}

bool AtlasManager::IsCached(int32_t atlasId, const std::string& spriteName) {
    return _atlasManager && _atlasManager->IsCached(atlasId, spriteName);
}

UI::AtlasPtr UIAtlasReference::GetSpriteAtlas(const std::string& atlasName) const {
    for (const auto& a : spriteAtlasList)
        if (a && a->name() == atlasName) return a;
    return nullptr;
}

UI::SpritePtr UIAtlasReference::GetSprite(const std::string& atlasName, const std::string& spriteName) const {
    UI::AtlasPtr a = GetSpriteAtlas(atlasName);
    return a ? a->GetSprite(spriteName) : nullptr;
}

UI::SpritePtr UISpriteData::GetSprite(std::string& path) const {
    path.clear();
    return spriteAtlas ? spriteAtlas->GetSprite(spriteName) : nullptr;
}

bool UIPrefabUtility::InEditMode(const engine::Transform* t) {
    return currentMode != UIPrefabMode::None && editing_ && t && t == editing_->transform();
}

bool UIPrefabUtility::HasSprite(const engine::Image*) { return false; }  // nothing is registered while running

UI::SpritePtr UIPrefabUtility::GetSprite(const std::string& spritePath, bool) {
    auto it = _sprites.find(spritePath);
    std::string path;
    return it == _sprites.end() ? nullptr : it->second.GetSprite(path);
}

std::vector<UI::AtlasPtr> UIPrefabUtility::TryGetAtlas(const UI::SpritePtr& sprite) {
    if (!sprite) return {};
    auto it = _spriteAtlas.find(sprite->name());
    return it == _spriteAtlas.end() ? std::vector<UI::AtlasPtr>{} : it->second;
}

UI::AtlasPtr UIPrefabUtility::TryGetAtlas(const std::string& path) {
    auto it = _pathToAtlas.find(path);
    return it == _pathToAtlas.end() ? nullptr : it->second;
}

bool UIPrefabUtility::TryGetAtlas(const std::string& spritePath, UI::AtlasPtr& atlas, UI::SpritePtr& sprite,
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

bool UIPrefabUtility::HasMultiAtlas(const UI::SpritePtr& sprite) { return TryGetAtlas(sprite).size() > 1; }

std::optional<std::vector<UI::AtlasPtr>> UIPrefabUtility::LoadUIAtlas(bool force) {
    if (_isUIAtlasLoaded && !force) return std::nullopt;
    _isUIAtlasLoaded = true;
    return std::vector<UI::AtlasPtr>{};
}

void UIPrefabUtility::UnloadAtlas(const std::vector<UI::AtlasPtr>* atlases) {
    if (!atlases) return;
    for (const auto& a : *atlases)
        for (auto it = _pathToAtlas.begin(); it != _pathToAtlas.end();)
            it = it->second == a ? _pathToAtlas.erase(it) : std::next(it);
}

void UIPrefabUtility::ResetForTests() {
    currentMode = UIPrefabMode::None;
    currentPrefabData = {};
    editing_ = nullptr;
    _isUIAtlasLoaded = false;
    _spriteAtlas.clear();
    _sprites.clear();
    _pathToAtlas.clear();
}
