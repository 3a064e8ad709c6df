/*
 * Places a navigation arrow that points at a sub-world, and holds the link to its Lua manager plus
 * two small camera and range components. UpdateArrowState drives the arrow: it measures the UI
 * area once, then UpdateArrowPos refreshes the target, converts scene points through the home
 * camera and pulls the result onto the border when it lies outside. The last camera position and
 * location world id are kept so that unchanged frames cost little. The Lua manager can be fetched
 * from the environment by Init or assigned through the bound Data property.
 */
#include "storyworld/world/navigation_arrow.h"

#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/binding/lua_call.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {

using engine::Vector2;
using engine::Vector3;

namespace {
class LuaArrowManager final : public INavigationArrowManager {
public:
    explicit LuaArrowManager(Lua::LuaTable t) : table_(std::move(t)) {}
    void ShowNavigationArrow() override { Call("ShowNavigationArrow"); }
    void HideNavigationArrow() override { Call("HideNavigationArrow"); }
    const Lua::LuaTable& table() const { return table_; }

private:
    // Logs standard exceptions from the Lua side instead of passing them on, so a failing script
    // method does not break the C++ caller.
    void Call(const char* name) {
        try {
            table_.CallMethod(name);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("NavigationArrowManager.") + name + " failed: " + e.what());
        }
    }
    Lua::LuaTable table_;
};
}  // namespace

NavigationArrowManagerHandle& NavigationArrowManagerHandle::Instance() {
    static NavigationArrowManagerHandle handle;
    return handle;
}

void NavigationArrowManagerHandle::Init(Lua::Env& env) {
    // Cleared first, so that a missing or invalid table, or an exception, leaves no manager from
    // an earlier call behind.
    Data.reset();
    try {
        std::optional<Lua::LuaTable> t = env.Global().TryGet<Lua::LuaTable>(std::string("NavigationArrowManager"));
        if (t && t->IsValid()) Data = std::make_shared<LuaArrowManager>(*t);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("NavigationArrowManager: ") + e.what());
    }
}

void NavigationArrowManagerHandle::SetLuaData(const std::optional<Lua::LuaTable>& table) {
    if (table && table->IsValid())
        Data = std::make_shared<LuaArrowManager>(*table);
    else
        Data.reset();
}

std::optional<Lua::LuaTable> NavigationArrowManagerHandle::LuaData() const {
    // Data may be empty or hold an implementation that is not backed by Lua. The cast gives null
    // in both cases, and the caller gets nullopt.
    if (const auto* lua = dynamic_cast<const LuaArrowManager*>(Data.get())) return lua->table();
    return std::nullopt;
}

void InstallNavigationArrowBindings(Lua::Env& env) {
    using H = NavigationArrowManagerHandle;
    // Init called from Lua has no environment argument, so the binding keeps this pointer. The
    // environment has to outlive every use of the binding.
    Lua::Env* machine = &env;
    Lua::Class<H>(env, "NavigationArrowManagerHandle")
        .StaticProperty("Instance", [] { return &H::Instance(); })
        .Property("Data", [](H* h) { return h->LuaData(); }, [](H* h, std::optional<Lua::LuaTable> t) { h->SetLuaData(t); })
        .Method("Init", [machine](H* h) { h->Init(*machine); });
}

// ---- NavigationArrow ----

void NavigationArrow::Awake() {
    if (!Core::PlatformTool::IsNewHomeOpened() && SceneWorldId == VirtualWorld::SceneWorldId) gameObject()->SetActive(false);
}

void NavigationArrow::SetArrowDisplay(bool display) {
    if (ArrowAnim && ArrowAnim->activeSelf() != display) ArrowAnim->SetActive(display);
}

void NavigationArrow::UpdateArrowState() {
    VirtualWorld* vw = VirtualWorld::Root();
    if (!vw) {
        SetArrowDisplay(false);
        return;
    }
    // Measuring waits for the first update that finds a world. The sizes are then kept for as long
    // as _inited stays true, also across updates where the world is absent.
    if (!_inited) Init(*vw);
    SetArrowDisplay(true);
    UpdateArrowPos(*vw);
}

void NavigationArrow::Init(VirtualWorld&) {
    Vector2 size = uiAreaSize ? uiAreaSize() : Vector2{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    _uiWidth = size.x;
    _uiHeight = size.y;
    _screenScale = _uiHeight != 0 ? _uiWidth / _uiHeight : 1;
    // Limits are measured from the centre and drawn in by the arrow's half width, so the whole
    // arrow stays visible. An area of 1920 x 1080 with a half width of 50 gives limits of 910 and
    // 490. A height of 0 makes the scale 1 instead of dividing by zero.
    _screenHeight = _uiHeight * 0.5f - ArrowWidthHalf;
    _screenWidth = _uiWidth * 0.5f - ArrowWidthHalf;
    // Without this the first position update could be skipped when the camera stands near the
    // initial _currentPos.
    _forceNeedUpdatePos = true;
    _inited = true;
}

bool NavigationArrow::UpdateTargetPos(VirtualWorld& vw) {
    if (_locationWorldId == vw.LocationWorldId()) return true;
    Vector3 p;
    bool ok = vw.GetSubWorldPos(SceneWorldId, SubId, p);
    _targetPos = p;
    // The id is stored only on success, so a failed lookup is repeated on the next call.
    // _targetPos takes p in either case.
    if (ok) _locationWorldId = vw.LocationWorldId();
    return ok;
}

Vector3 NavigationArrow::SceneWorldToUIWorld(VirtualWorld& vw, Vector3 p, Vector3 c) {
    // The controller's camera is preferred and the world's own is the fallback. With neither, the
    // point is returned unconverted.
    engine::Camera* cam = vw._baseCameraController ? vw._baseCameraController->homeCamera : nullptr;
    if (!cam) cam = vw.homeCamera;
    if (!cam) return p;
    Vector3 s = cam->WorldToScreenPoint(p);
    Vector3 forward = cam->transform()->rotation() * Vector3{0, 0, 1};
    Vector3 d = p - c;
    // A negative dot product means p lies behind the camera, where projection mirrors the point;
    // negating it turns the direction back. For p equal to c the product is 0 and nothing is
    // flipped.
    if (d.x * forward.x + d.y * forward.y + d.z * forward.z < 0) s = Vector3{-s.x, -s.y, -s.z};
    return cam->ScreenToWorldPoint(s);
}

// Moves an outside point along its line to the centre until it meets the border; inside points
// come back unchanged. With limits 800 and 400 and a scale of 2, (1000, 200) has ratio 5 and meets
// the side at (800, 160), while (300, 900) has ratio 1/3 and meets the top at about (133, 400).
Vector2 NavigationArrow::OntoBorder(Vector2 local, float screenWidth, float screenHeight, float screenScale) {
    float x = local.x, y = local.y;
    if (std::fabs(y) <= screenHeight && std::fabs(x) <= screenWidth) return local;
    auto s = [](float v) { return v > 0 ? 1.0f : -1.0f; };
    if (y == 0) return {s(x) * screenWidth, 0};
    if (x == 0) return {0, s(y) * screenHeight};
    float r = x / y;
    if (std::fabs(r) > screenScale) {
        float X = s(x) * screenWidth;
        return {X, X / r};
    }
    float Y = s(y) * screenHeight;
    return {r * Y, Y};
}

void NavigationArrow::UpdateArrowPos(VirtualWorld& vw) {
    Vector3 c = vw._baseCameraController ? vw._baseCameraController->CameraPos() : Vector3{};
    Vector3 moved = c - _currentPos;
    // The limit is on the squared distance, so about 0.032 units. It is taken from the last
    // handled position, which lets slow drift add up: two steps of 0.02 make 0.04, squared 0.0016,
    // and trigger an update.
    if (!_forceNeedUpdatePos && moved.x * moved.x + moved.y * moved.y + moved.z * moved.z <= 0.001f) return;
    _forceNeedUpdatePos = false;
    _currentPos = c;
    UpdateTargetPos(vw);
    Vector3 a = SceneWorldToUIWorld(vw, c, c);
    // The target is put at the camera's own depth, so the angle below depends on x and y only.
    Vector3 b = SceneWorldToUIWorld(vw, {_targetPos.x, _targetPos.y, c.z}, c);
    Vector3 d = SceneWorldToUIWorld(vw, {_targetPos.x - c.x, _targetPos.y - c.y, 0}, c);
    if (BgTrf) {
        Vector3 up = a - b;
        // Turns the background's up axis along a - b, from the target towards the camera. For a
        // target straight to the right, up is (-1, 0) and the angle is 90 degrees.
        float deg = std::atan2(-up.x, up.y) * 180.0f / 3.14159265358979f;
        BgTrf->SetRotation(engine::Quaternion::Euler(0, 0, deg));
    }
    engine::Transform* t = transform();
    // The world position must be written before localPosition is read, because the border limits
    // are in the parent's space. Only a point moved by OntoBorder is written back, with z set to
    // 0.
    t->SetPosition(d);
    Vector3 local = t->localPosition();
    Vector2 placed = OntoBorder({local.x, local.y}, _screenWidth, _screenHeight, _screenScale);
    if (placed.x != local.x || placed.y != local.y) t->SetLocalPosition({placed.x, placed.y, 0});
}

// ---- SyncCameraAttribute ----

void SyncCameraAttribute::Awake() { _selfCamera = GetComponent<engine::Camera>(); }

void SyncCameraAttribute::SyncOrthographicSize(bool force) {
    if (!target || !_selfCamera || !enableSyncOrthographicSize) return;
    // force skips the tolerance only; the checks above still apply. The tolerance avoids rewriting
    // the size for rounding noise.
    if (force || std::fabs(target->orthographicSize - _selfCamera->orthographicSize) > 0.0001f)
        _selfCamera->orthographicSize = target->orthographicSize;
}

// ---- VirtualWorldRangeCom ----

void VirtualWorldRangeCom::Init() {
    // The order must match the naming below: index 5 becomes uiVerticeGo2, since 5 % 4 + 1 = 2.
    engine::GameObject** markers[] = {&verticeGo1, &verticeGo2, &verticeGo3, &verticeGo4,
                                      &uiVerticeGo1, &uiVerticeGo2, &uiVerticeGo3, &uiVerticeGo4};
    for (int i = 0; i < 8; ++i) {
        auto* go = engine::GameObject::Create((i < 4 ? "verticeGo" : "uiVerticeGo") + std::to_string(i % 4 + 1));
        go->transform()->SetParent(transform());
        *markers[i] = go;
    }
}

std::vector<engine::GameObject*> VirtualWorldRangeCom::Markers(bool ui) const {
    if (ui) return {uiVerticeGo1, uiVerticeGo2, uiVerticeGo3, uiVerticeGo4};
    return {verticeGo1, verticeGo2, verticeGo3, verticeGo4};
}

// A missing marker ends the list: the polygon has the corners before it.
std::vector<Vector3> VirtualWorldRangeCom::GetVertices() const {
    std::vector<Vector3> out;
    for (engine::GameObject* go : Markers(false)) {
        if (go == nullptr) break;
        out.push_back(go->transform()->position());
    }
    return out;
}

std::vector<Vector3> VirtualWorldRangeCom::GetUiVertices() const {
    std::vector<Vector3> out;
    for (engine::GameObject* go : Markers(true)) {
        if (go == nullptr) break;
        out.push_back(go->transform()->position());
    }
    return out;
}

void VirtualWorldRangeCom::SetVertices(const std::vector<Vector3>& vectors, const std::vector<Vector3>& uiVectors) {
    const auto place = [](const std::vector<engine::GameObject*>& markers, const std::vector<Vector3>& points) {
        // Fewer than four points leave that whole set where it was, and points past the fourth are
        // ignored. The two sets are judged separately, so one can move while the other stays. A
        // missing marker is skipped here, whereas the getters stop at it.
        if (points.size() < 4) return;
        for (size_t i = 0; i < 4; ++i)
            if (markers[i] != nullptr) markers[i]->transform()->SetPosition({points[i].x, points[i].y, 0});
    };
    place(Markers(false), vectors);
    place(Markers(true), uiVectors);
}

}  // namespace storyworld
