/*
 * Gives Lua the materials, overlay infos and full-screen events it needs to draw the overlays. A
 * show event carries a shared info; Lua answers by passing a material to Init, and Close on that
 * info raises the hide event that OnHide listeners receive. The On functions return an observer
 * id, which Remove takes to stop listening.
 */
#include "storyworld/transitions/full_screen_renderer_info_lua.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"
#include "storyworld/transitions/black_screen_animation_data.h"
#include "storyworld/transitions/full_screen_renderer_info.h"

namespace storyworld {

namespace {

using Core::Event::GameEvent;
using Core::Event::GameEventDef;
using engine::Material;

// An empty tag that gives the event functions a Lua class name; they are all static, so no
// instance is made here.
struct FullScreenEvents {};

std::vector<float> FullScreenColorList(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// The info of a show or hide request, null for anything else.
FullScreenRendererInfoPtr FullScreenInfoOf(const GameEvent& e) {
    if (e.Data().empty()) return nullptr;
    // The pointer form of any_cast gives null on another type instead of throwing. The datum must
    // be exactly a FullScreenRendererInfoPtr; a raw or weak pointer does not match.
    const auto* info = std::any_cast<FullScreenRendererInfoPtr>(&e.Data()[0]);
    return info ? *info : nullptr;
}

uint32_t FullScreenObserveInfo(uint32_t id, std::function<void(FullScreenRendererInfoPtr)> fn) {
    // Without a function nothing is registered and the result is 0.
    if (!fn) return 0;
    // The observer keeps its own copy of the function, so the Lua callback stays referenced until
    // the id is removed.
    return Core::Event::EventManager::Instance()->RegisterObserver(id, [fn](GameEvent& e) {
        // A null info is dropped as well, so listeners can use their argument unchecked.
        if (auto info = FullScreenInfoOf(e)) fn(info);
    });
}

}  // namespace

void InstallStoryTransitionBindings(Lua::Env& env) {
    // Create returns a shared pointer, so a material can be held by Lua and by an info at the same
    // time. Vectors and colours go in as four separate numbers and come back as one list of four.
    Lua::Class<Material>(env, "Material")
        .Static("Create", [](std::string name) { return std::make_shared<Material>(std::move(name)); })
        .Method("HasProperty", [](Material* m, std::string p) { return m->HasProperty(p); })
        .Method("SetFloat", [](Material* m, std::string p, float v) { m->SetFloat(p, v); })
        .Method("GetFloat", [](Material* m, std::string p) { return m->GetFloat(p); })
        .Method("SetVector", [](Material* m, std::string p, float x, float y, float z, float w) { m->SetVector(p, {x, y, z, w}); })
        .Method("GetVector",
                [](Material* m, std::string p) {
                    engine::Vector4 v = m->GetVector(p);
                    return std::vector<float>{v.x, v.y, v.z, v.w};
                })
        .Method("SetColor", [](Material* m, std::string p, float r, float g, float b, float a) { m->SetColor(p, engine::Color(r, g, b, a)); })
        .Method("GetColor", [](Material* m, std::string p) { return FullScreenColorList(m->GetColor(p)); });

    // New must create the info through a shared pointer because Close sends
    // weak_from_this().lock(), which would be null otherwise. Setting the material property merely
    // stores it, while Init also closes an overlay that was abandoned or closed before, so a
    // requested material belongs in Init.
    Lua::Class<FullScreenRendererInfo>(env, "FullScreenRendererInfo")
        .Static("New", [](int32_t screenType) { return std::make_shared<FullScreenRendererInfo>(screenType); })
        .StaticProperty("CircleBlackScreen", [] { return FullScreenRendererInfo::CircleBlackScreen; })
        .StaticProperty("FullScreenBlackScreen", [] { return FullScreenRendererInfo::FullScreenBlackScreen; })
        .StaticProperty("FullScreenMultiply", [] { return FullScreenRendererInfo::FullScreenMultiply; })
        .Property("screenType", [](FullScreenRendererInfo* i) { return i->screenType; },
                  [](FullScreenRendererInfo* i, int32_t t) { i->screenType = t; })
        .Property("material", [](FullScreenRendererInfo* i) { return i->material; },
                  [](FullScreenRendererInfo* i, std::shared_ptr<Material> m) { i->material = std::move(m); })
        .Method("Init", [](FullScreenRendererInfo* i, std::shared_ptr<Material> m) { i->Init(std::move(m)); })
        .Method("Close", [](FullScreenRendererInfo* i) { i->Close(); });

    Lua::Class<FullScreenEvents>(env, "FullScreenEvents")
        .Static("OnShow", [](std::function<void(FullScreenRendererInfoPtr)> fn) {
            return FullScreenObserveInfo(GameEventDef::ShowFullScreen, std::move(fn));
        })
        .Static("OnHide", [](std::function<void(FullScreenRendererInfoPtr)> fn) {
            return FullScreenObserveInfo(GameEventDef::HideFullScreen, std::move(fn));
        })
        // fn(type, textId, {r, g, b, a}); the text id and colour are nil for the fixed lines.
        .Static("OnText",
                [](std::function<void(int32_t, std::optional<int32_t>, std::optional<std::vector<float>>)> fn) -> uint32_t {
                    if (!fn) return 0;
                    return Core::Event::EventManager::Instance()->RegisterObserver(
                        GameEventDef::ShowFullScreenText, [fn](GameEvent& e) {
                            const auto& d = e.Data();
                            // Data {Text, 12} calls fn(2, 12, nil), and {NewDay} calls fn(1, nil,
                            // nil). The first datum must be the enum itself; a plain integer there
                            // makes the event be ignored.
                            const auto* type = d.empty() ? nullptr : std::any_cast<BlackScreenTextType>(&d[0]);
                            if (!type) return;
                            // Text id and colour are checked separately by position and exact
                            // type, so a wrong type at position 1 gives a nil id but still lets
                            // the colour at position 2 through.
                            const auto* textId = d.size() > 1 ? std::any_cast<int32_t>(&d[1]) : nullptr;
                            const auto* color = d.size() > 2 ? std::any_cast<engine::Color>(&d[2]) : nullptr;
                            fn(static_cast<int32_t>(*type), textId ? std::optional<int32_t>(*textId) : std::nullopt,
                               color ? std::optional<std::vector<float>>(FullScreenColorList(*color)) : std::nullopt);
                        });
                })
        .Static("Remove", [](uint32_t observerId) { Core::Event::EventManager::Instance()->UnRegisterObserver(observerId); });
}

}  // namespace storyworld
