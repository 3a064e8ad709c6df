/*
 * Gives scripts the screenshot singleton, its capture call and layer masks, and registers the
 * engine classes used alongside it. Camera gets no members here, so through this binding a script
 * can only hold one and hand it on.
 */
#include "services/lua/diagnostics_bindings.h"

#include <optional>
#include <string>

#include "engine/camera.h"
#include "engine/renderer.h"
#include "runtime/diagnostics/debug_tools.h"
#include "services/lua/binding/lua_binding.h"

void InstallScreenShotBindings(Lua::Env& env) {
    using S = Global::GetScreenShotImg;
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    Lua::Class<S>(env, "GetScreenShotImg")
        .StaticProperty("Instance", [] { return &S::Instance(); })
        .Property("fileName", [](S* s) { return s->fileName; }, [](S* s, std::string n) { s->fileName = std::move(n); })
        .Method("CaptureCameraUnSave",
                [](S* s, int32_t w, int32_t h, engine::Camera* cam, std::optional<bool> bg, std::optional<bool> rgba,
                   std::optional<int32_t> mask) {
                    // Flags left out or nil become false, false and 0, so a call with just size
                    // and camera arrives as (w, h, cam, false, false, 0).
                    return s->CaptureCameraUnSave(w, h, cam, bg.value_or(false), rgba.value_or(false),
                                                  mask.value_or(0));
                })
        .Method("GetUILayerMask", [](S*) { return S::GetUILayerMask(); })
        .Method("GetUICaptureLayerMask", [](S*) { return S::GetUICaptureLayerMask(); });
}
