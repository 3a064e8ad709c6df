#pragma once
// The native half of the Lua-driven screens: the registry service that binds
// the Lua UI manager and UI utility (globals "UIManagerCSWrapper" and
// "UIUtility"), answers native questions about layers, the UI camera and the
// screens' state by asking them, holds the component id map with the Lua
// class bound to each component id, and loads dialog and guide sprites.
//
// Lua errors inside an interface call come back to the native caller as
// Lua::LuaException once the Lua call has returned; a missing Lua function
// is reported with its name.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/tables/blob_table.h"
#include "engine/color.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/zb_ui_component_id_map_generated.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

// Layer indices; values between the named ones are valid too.
struct UILayer {
    static constexpr uint32_t Step = 10;
    static constexpr uint32_t Root = 0;
    static constexpr uint32_t BackGround = 10;
    static constexpr uint32_t Bottom = 20;
    static constexpr uint32_t Middle = 30;
    static constexpr uint32_t Top = 40;
    static constexpr uint32_t Overlay = 50;
};

enum class UISpriteResType : int32_t { DialogAtlas = 4, GuideAtlas = 8 };

// Implemented by the Lua global "UIManagerCSWrapper".
class IUIManager {
public:
    virtual ~IUIManager() = default;
    virtual engine::Transform* GetLayer(uint32_t layerIndex) = 0;
    virtual bool IsViewCreate(uint32_t uiId, bool onlyCompleted) = 0;
    virtual bool IsViewOpen(uint32_t uiId, bool onlyCompleted) = 0;
    virtual bool IsViewClose(uint32_t uiId, bool onlyCompleted) = 0;
    virtual bool IsMaskOn() = 0;
    virtual engine::Camera* GetUiCamera() = 0;
};

// Implemented by the Lua global "UIUtility".
class IUIUtility {
public:
    virtual ~IUIUtility() = default;
    virtual bool IsCurrentWindowDirty(bool ignoreSession, bool ignoreImmersive) = 0;
};

class UIManagerPreload {
public:
    // Loads the id map file asynchronously, giving up the frame until done.
    static Framework::Tasks::Task<bool> Preload();
    static void Dispose();
    static ui::LoadRequestPtr request() { return _uiComponentReq; }

private:
    static inline ui::LoadRequestPtr _uiComponentReq;
};

class UIManager : public Global::SingletonInstanceBase {
public:
    static constexpr const char* UIComponentIDMapPath = "Assets/Code/UI/Runtime/Component/ZBUIComponentIDMap.bin";

    void Init() override;
    bool IsInitialized() const override { return _isInitialized; }
    void OnDestroy() override;

    engine::Transform* GetLayer(uint32_t layerIndex);
    engine::Camera* GetUiCamera();
    bool IsViewCreate(uint32_t uiId, bool onlyCompleted);
    bool IsViewOpen(uint32_t uiId, bool onlyCompleted);
    bool IsViewClose(uint32_t uiId, bool onlyCompleted);
    bool IsMaskOn();
    bool IsCurrentWindowDirty(bool ignoreSession, bool ignoreImmersive);
    // The level guides' question whether the window on top changed goes to
    // the running manager (false while none runs).
    static void InstallGuideWindowCheck();
    // The level guides' masks load their sprites through this manager and
    // ask the tablet decision and mask offset of the screen checks.
    static void InstallGuideSprites();
    // The level scene's interface layers (goal holder, view actions, cell
    // mask) are this manager's layers.
    static void InstallSceneUiLayers();

    // The id, or the empty text (no match, or no map loaded).
    std::string GetComponentID(const std::string& comModuleName, const std::string& comName) const;
    void BindComponent(const std::string& comModuleName, const std::string& comName, const Lua::LuaTable& comLuaClass);
    void UnbindComponent(const std::string& comModuleName, const std::string& comName);
    // An empty handle when nothing is bound under the id.
    Lua::LuaTable GetComponentLuaClass(const std::string& comID) const;
    size_t boundCount() const { return _uiComBinder ? _uiComBinder->size() : 0; }

    std::string GetSpriteResPath(int32_t resType, const std::string& spriteName) const;
    // The callback always runs: with none at once for an unknown path.
    ui::LoadRequestPtr LoadSpriteAsync(int32_t resType, const std::string& spriteName,
                                       std::function<void(ui::SpritePtr)> callback);
    // The caller owns the handed-out request and releases it.
    ui::SpritePtr LoadSpriteSync(int32_t resType, const std::string& spriteName, ui::LoadRequestPtr& request);
    void SetMyOutlineColor(engine::GameObject* go, engine::Color color);

    bool idMapLoaded() const { return _idMapTable && _idMapTable->isVaild(); }

private:
    void LoadIdMap();

    bool _isInitialized = false;
    std::shared_ptr<IUIManager> _uiManager;
    std::shared_ptr<IUIUtility> _uiUtility;
    std::unique_ptr<config::BlobTable<ZBUIComponentIDMap>> _idMapTable;
    std::unique_ptr<std::map<std::string, Lua::LuaTable>> _uiComBinder = std::make_unique<std::map<std::string, Lua::LuaTable>>();
    std::map<int32_t, std::string> _spritePathMap;
};

namespace ui {
// The Lua global table, or an empty handle when no Lua machine runs.
Lua::LuaTable LuaGlobals();
// Adapters from Lua tables to the UI's interfaces (done once per process).
void RegisterUIInterfaces();
}  // namespace ui
