#pragma once
// Arrows at the screen border that point back to the worlds while the HUD is
// hidden; a Lua arrow manager decides whether they show. Beside them: a
// camera that follows another camera's size, and the editing markers of the
// world polygons. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "services/lua/binding/lua_env.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Transform;
}  // namespace engine
namespace Lua {
class Env;
}

namespace storyworld {

class VirtualWorld;

class INavigationArrowManager {
public:
    virtual ~INavigationArrowManager() = default;
    virtual void ShowNavigationArrow() = 0;
    virtual void HideNavigationArrow() = 0;
};

class NavigationArrowManagerHandle {
public:
    static NavigationArrowManagerHandle& Instance();
    std::shared_ptr<INavigationArrowManager> Data;
    // Data := the Lua global "NavigationArrowManager" (none when missing).
    void Init(Lua::Env& env);
    // Data as the scripts set it: a table with the two operations (none clears it).
    void SetLuaData(const std::optional<Lua::LuaTable>& table);
    // The table behind Data when the scripts gave it, else none.
    std::optional<Lua::LuaTable> LuaData() const;
};

// The arrow handle's face to the scripts ("CS.NavigationArrowManagerHandle").
void InstallNavigationArrowBindings(Lua::Env& env);

class NavigationArrow : public engine::Component {
public:
    int32_t SceneWorldId = 0;
    int32_t SubId = 0;
    // The canvas the arrow lives in; its pixel rectangle is the screen's here.
    engine::Canvas* Root = nullptr;
    engine::GameObject* ArrowAnim = nullptr;
    engine::Transform* BgTrf = nullptr;
    float ArrowWidthHalf = 64;
    // The interface area's size (none: the screen's).
    static inline std::function<engine::Vector2()> uiAreaSize;

    void Init(VirtualWorld& virtualWorld);
    void UpdateArrowState();
    void SetArrowDisplay(bool display);
    bool UpdateTargetPos(VirtualWorld& virtualWorld);
    void UpdateArrowPos(VirtualWorld& virtualWorld);
    static engine::Vector3 SceneWorldToUIWorld(VirtualWorld& virtualWorld, engine::Vector3 p, engine::Vector3 c);
    // A local position outside the inner rectangle moved onto its border along
    // the line from the centre.
    static engine::Vector2 OntoBorder(engine::Vector2 local, float screenWidth, float screenHeight, float screenScale);

    float screenWidth() const { return _screenWidth; }
    float screenHeight() const { return _screenHeight; }
    engine::Vector3 targetPos() const { return _targetPos; }

protected:
    void Awake() override;
    void Update() override { UpdateArrowState(); }

private:
    bool _inited = false;
    engine::Vector3 _targetPos{};
    engine::Vector3 _currentPos{};
    bool _forceNeedUpdatePos = false;
    float _uiWidth = 0, _uiHeight = 0, _screenScale = 1, _screenHeight = 0, _screenWidth = 0;
    int32_t _locationWorldId = -1;
};

class SyncCameraAttribute : public engine::Component {
public:
    engine::Camera* target = nullptr;
    bool enableSyncOrthographicSize = true;
    void SyncOrthographicSize(bool force);

protected:
    void Awake() override;
    void Start() override { SyncOrthographicSize(true); }
    void LateUpdate() override { SyncOrthographicSize(false); }

private:
    engine::Camera* _selfCamera = nullptr;
};

class VirtualWorldRangeCom : public engine::Component {
public:
    void Init();
    std::vector<engine::Vector3> GetVertices() const;
    std::vector<engine::Vector3> GetUiVertices() const;
    void SetVertices(const std::vector<engine::Vector3>& vectors, const std::vector<engine::Vector3>& uiVectors);

    // The corners of the load polygon, then of the HUD polygon (none until
    // Init makes them or a template names them).
    engine::GameObject *verticeGo1 = nullptr, *verticeGo2 = nullptr, *verticeGo3 = nullptr, *verticeGo4 = nullptr;
    engine::GameObject *uiVerticeGo1 = nullptr, *uiVerticeGo2 = nullptr, *uiVerticeGo3 = nullptr, *uiVerticeGo4 = nullptr;

private:
    std::vector<engine::GameObject*> Markers(bool ui) const;
};

}  // namespace storyworld
