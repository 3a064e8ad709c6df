#include "story/npc/npc_controller_lua.h"

#include "story/npc/npc_behavior_manager_lua.h"

#include <functional>
#include <string>

#include "engine/log_console.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/balloon_lua.h"
#include "story/npc/npc_controller.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

void InstallNpcControllerBindings(Lua::Env& env) {
    InstallBalloonBindings(env);
    InstallNPCBehaviorBindings(env);
    using C = NpcController;
    using Callback = std::function<void()>;
    Lua::Class<C>(env, "NpcController")
        .Property("NPCID", [](C* c) { return c->NPCID(); })
        .Property("npcMoveType", [](C* c) { return c->npcMoveType; })
        .Property("NowNpcState", [](C* c) { return static_cast<int32_t>(c->nowNpcState); })
        .Property("State", [](C* c) { return c->State; }, [](C* c, int32_t s) { c->State = s; })
        .Property("forbidRandomAction", [](C* c) { return c->forbidRandomAction; },
                  [](C* c, int32_t v) { c->forbidRandomAction = v; })
        .Method("ShowNpc", [](C* c, double t) { c->ShowNpc(t); })
        .Method("HideNpc", [](C* c, double t) { c->HideNpc(t); })
        .Method("PauseNpc", [](C* c, bool p) { c->PauseNpc(p); })
        .Method("Update", [](C* c, float dt) { c->Update(dt); })
        .Method("Dispose", [](C* c) { c->Dispose(); })
        .Method("ReleaseNpcAnim", [](C* c) { c->ReleaseNpcAnim(); })
        .Method("talk", [](C* c, std::string s, float d, bool left, float ox, float oy, bool quit, bool shock) {
            c->talk(s, d, left, {ox, oy}, quit, shock);
        })
        .Method("think", [](C* c, std::string sprite, float d, bool quit) { c->think(sprite, d, quit); })
        .Method("expression", [](C* c, std::string n, float d, bool show, bool quit) { c->expression(n, d, show, quit); })
        .Method("talkEllipsis", [](C* c, float d, bool quit) { c->talkEllipsis(d, quit); })
        .Method("homeNpcPauseBalloon", [](C* c) { c->homeNpcPauseBalloon(); })
        .Method("homeNpcResumeBalloon", [](C* c) { c->homeNpcResumeBalloon(); })
        .Method("quickDestroyBalloon", [](C* c) { c->quickDestroyBalloon(); })
        .Method("stopAction", [](C*) {})
        .Method("moveTo", [](C* c, float x, float y, int32_t moveType, Callback onEnd) { c->moveTo({x, y}, moveType, std::move(onEnd)); })
        .Method("moveToThenRotateTo", [](C* c, float x, float y, float r, int32_t moveType) { c->moveToThenRotateTo({x, y}, r, moveType); })
        .Method("moveToThenDestroy", [](C* c, float x, float y, int32_t moveType) { c->moveToThenDestroy({x, y}, moveType); })
        .Method("GetEndPoint", [](C* c) {
            engine::Vector2 p;
            const bool found = c->GetEndPoint(p);
            return std::vector<float>{found ? 1.0f : 0.0f, p.x, p.y};
        })
        .Method("NpcDirectDestroy", [](C* c) { c->NpcDirectDestroy(); })
        .Method("SpotTurn", [](C* c, float r, Callback onEnd) { c->SpotTurn(r, std::move(onEnd)); })
        .Method("setRotation", [](C* c, float r) { c->setRotation(r); })
        .Method("stop", [](C* c) { c->stop(); })
        .Method("ForceStop", [](C* c) { c->ForceStop(); })
        .Method("StopAnimator", [](C* c) { c->StopAnimator(); })
        .Method("ResetNPCRot", [](C* c) { c->ResetNPCRot(); })
        .Method("PlayAnimaClip", [](C* c, std::string name, std::string slot) { c->PlayAnimaClip(name, slot); })
        .Method("triggerAction", [](C* c, int32_t type) { c->triggerAction(type); })
        .Method("setBool", [](C* c, int32_t id, bool v) { c->setBool(id, v); })
        .Method("SetFadeShaderEffect", [](C* c, double t, int32_t type) { c->SetFadeShaderEffect(t, static_cast<C::NPCFadeType>(type)); })
        .Method("SetDirtyShaderEffect", [](C* c, double t, int32_t type) { c->SetDirtyShaderEffect(t, static_cast<C::NPCDirtyType>(type)); })
        .Method("SetWaterShaderEffect",
                [](C* c, int32_t type, float waterHeight, float rotAgle) {
                    NpcWaterParam param(waterHeight, rotAgle);
                    c->SetWaterShaderEffect(static_cast<C::NPCWaterType>(type), &param);
                })
        .Method("SetupHandObject4Cache", [](C* c, int32_t npc, int32_t id, int32_t action, bool immediately) {
            // No pack from the scripts: a prop they name must already be held.
            return c->SetupHandObject4Cache({npc, id, action, immediately}, nullptr);
        })
        .Method("LateUpdate", [](C* c) { c->LateUpdate(); })
        .Method("NpcIdle", [](C* c) { c->NpcIdle(); })
        .Method("ResetNpcState", [](C* c) { c->ResetNpcState(); })
        .Method("NpcMove", [](C*) {})
        .Method("NpcTalk", [](C*) {})
        .Method("RotationHead", [](C*) {})
        .Property("position", [](C* c) {
            const engine::Vector3 p = c->position();
            return std::vector<float>{p.x, p.y, p.z};
        })
        .Method("SetPosition", [](C* c, float x, float y) { c->set_position({x, y, 0}); })
        .Property("facing", [](C* c) { return FacingOf(c->rotation()); });
}

}  // namespace story
