#pragma once
// Sprites by atlas id: the registry service that loads a sprite through the
// Lua atlas manager (global "AtlasManager", which owns the catalogue of
// atlases) or straight through the content loaders; the component carrying a
// screen's atlases; and the template-editing aids, whose registries stay
// empty while the game runs.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "ui/framework/ui_hooks.h"

namespace engine {
class Image;
class Texture;
class Transform;
}  // namespace engine

using RequestCallback = std::function<void(std::shared_ptr<ui::ILoadRequest>)>;

// Implemented by the Lua global "AtlasManager".
class IAtlasManager {
public:
    virtual ~IAtlasManager() = default;
    virtual std::string GetAtlasName(int32_t atlasId) = 0;
    virtual ui::SpritePtr LoadSpriteByID(int32_t atlasId, const std::string& spriteName, ui::SpriteDone callback) = 0;
    virtual bool IsCached(int32_t atlasId, const std::string& spriteName) = 0;
};

class AtlasManager : public Global::SingletonInstanceBase {
public:
    void Init() override;
    bool IsInitialized() const override { return _isInitialized; }
    void OnDestroy() override {}

    Framework::Tasks::Task<ui::SpritePtr> LoadSpriteByIDAsync(int32_t atlasId, std::string spriteName,
                                                              RequestCallback callback);
    // Hands out the atlas load request; none for an atlas the Lua side does
    // not name, or one that has not loaded.
    ui::SpritePtr LoadSpriteByID(int32_t atlasId, const std::string& spriteName, ui::LoadRequestPtr& request);
    ui::SpritePtr LoadSpriteByID(int32_t atlasId, const std::string& spriteName, RequestCallback callback);
    bool IsCached(int32_t atlasId, const std::string& spriteName);

private:
    bool _isInitialized = false;
    std::shared_ptr<IAtlasManager> _atlasManager;
};

class UIAtlasReference : public engine::Component {
public:
    std::vector<ui::AtlasPtr> spriteAtlasList;
    // The first atlas of that name, or none.
    ui::AtlasPtr GetSpriteAtlas(const std::string& atlasName) const;
    ui::SpritePtr GetSprite(const std::string& atlasName, const std::string& spriteName) const;
};

// --- template-editing aids ---

enum class UIPrefabMode : int32_t { None = 0, BeginEdit = 1, Edit = 2, EndEdit = 3 };

struct UISpriteData {
    ui::AtlasPtr spriteAtlas;
    std::string spriteName;
    ui::SpritePtr GetSprite(std::string& path) const;
};

struct UIPrefabData {
    int32_t spritePathIndex = 0;
    std::vector<std::pair<std::string, int32_t>> spritePaths;
    engine::GameObject* root = nullptr;
    engine::GameObject* activeGo = nullptr;
    void Select(engine::GameObject* r, engine::GameObject* active) {
        root = r;
        activeGo = active;
        spritePaths.clear();
    }
};

class UIPrefabUtility {
public:
    static constexpr int PackAtlasMaxCount = 20;
    static inline UIPrefabMode currentMode = UIPrefabMode::None;
    static inline UIPrefabData currentPrefabData;

    static bool InEditMode(const engine::Transform* t);
    static bool IsEditing(const engine::GameObject* go) { return go && go == editing_; }
    static bool HasSprite(const engine::Image* image);
    static ui::SpritePtr GetSprite(const std::string& spritePath, bool force = false);
    static std::vector<ui::AtlasPtr> TryGetAtlas(const ui::SpritePtr& sprite);
    static ui::AtlasPtr TryGetAtlas(const std::string& path);
    static bool TryGetAtlas(const std::string& spritePath, ui::AtlasPtr& atlas, ui::SpritePtr& sprite, std::string& path);
    static bool HasMultiAtlas(const ui::SpritePtr& sprite);
    static const std::map<std::string, std::vector<ui::AtlasPtr>>& GetSpriteAtlas() { return _spriteAtlas; }
    // None when already loaded and not forced; else an empty set.
    static std::optional<std::vector<ui::AtlasPtr>> LoadUIAtlas(bool force);
    static void UnloadAtlas(const std::vector<ui::AtlasPtr>* atlases);
    static std::vector<ui::AtlasPtr> PackAtlases() { return {}; }
    static void SortAtlas() {}
    static void ClearAtlasCache() {}
    static void OpenAndForce() {}
    static void ApplySprite() {}
    static void ApplySprite(engine::Image*, const std::string&) {}
    static std::string EditingPrefabPath() { return {}; }
    static std::map<std::string, std::string> GetAtlasData() { return {}; }
    static std::vector<std::string> GetAtlasPath() { return {}; }
    static void ResetForTests();

private:
    static inline engine::GameObject* editing_ = nullptr;
    static inline bool _isUIAtlasLoaded = false;
    static inline std::map<std::string, std::vector<ui::AtlasPtr>> _spriteAtlas;
    static inline std::map<std::string, UISpriteData> _sprites;
    static inline std::map<std::string, ui::AtlasPtr> _pathToAtlas;
};

namespace ui {
void RegisterAtlasInterface();
}
