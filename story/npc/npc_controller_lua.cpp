/*
 * Exposes the character controller to Lua scripts: handle types are registered first, then the
 * controller with its properties and methods. A script call passes through a small lambda that
 * turns loose numbers into vectors, integers into enums or a Lua function into a callback, and
 * then calls the controller, which does the work. Results go back as plain values, lists of floats
 * or handles to parts the controller keeps. The lambdas hold no state of their own, so what a
 * script reads or changes is the controller's.
 */
#include "story/npc/npc_controller_lua.h"

#include "story/npc/npc_behavior_manager_lua.h"

#include <functional>
#include <string>

#include "content/requests/asset_request_pack.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "storyworld/cover/home_npc_cover.h"
#include "runtime/motion/turn_call_back.h"
#include "services/lua/binding/lua_binding.h"
#include "story/npc/balloon_lua.h"
#include "story/npc/npc_controller.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

// The registrations belong to the environment passed in, so this has to run on each environment
// whose scripts are to use a controller, before they do.
void InstallNpcControllerBindings(Lua::Env& env) {
    InstallBalloonBindings(env);
    InstallNPCBehaviorBindings(env);
    // The scene types the characters' faces hand out, as handles.
    Lua::Class<engine::GameObject>(env, "GameObject");
    Lua::Class<engine::Transform>(env, "Transform");
    Lua::Class<engine::Camera>(env, "Camera");
    Lua::Class<engine::Animator>(env, "Animator");
    Lua::Class<engine::Renderer>(env, "Renderer");
    Lua::Class<engine::SortingGroup>(env, "SortingGroup");
    Lua::Class<engine::BoxCollider>(env, "BoxCollider");
    Lua::Class<storyworld::HomeNPCCover>(env, "HomeNPCCover");
    // The balloon raiser, animator driver and action queue are held by value in the controller, so
    // a handle to one is good for as long as that controller lives. The hand prop holder sits
    // behind a unique_ptr and can go earlier.
    Lua::Class<storyworld::NPCTalkBalloon>(env, "NPCTalkBalloon");
    Lua::Class<NPCAnimator>(env, "NPCAnimator");
    Lua::Class<NpcActionManager>(env, "NpcActionManager");
    Lua::Class<NpcHandObject>(env, "NpcHandObject");
    Lua::Class<HandObjectBase>(env, "HandObjectBase");
    Lua::Class<TurnCallBack>(env, "TurnCallBack");
    Lua::Class<MaterialPropertyModifier>(env, "MaterialPropertyModifier");
    // Lets a script carry a request pack into the two clip replacement methods below.
    Lua::Class<AssetBundleMgr::AssetRequestPack>(env, "AssetRequestPack");
    using C = NpcController;
    using Callback = std::function<void()>;
    // Writes to npcMoveType, NowNpcState, root and State set the bare member: assigning
    // NowNpcState does not run ShowNpc or HideNpc, and assigning root does not run init again.
    // Enum values cross as integers and are cast without a range check, so a script must pass the
    // numbers the controller's enums declare. The methods with empty bodies accept the call and do
    // nothing. Virtual methods are called through the pointer, so a derived controller's override
    // is the one that runs.
    Lua::Class<C>(env, "NpcController")
        .Property("NPCID", [](C* c) { return c->NPCID(); })
        .Method("init", [](C* c, int32_t id, engine::Transform* root) { c->init(id, root); })
        .Property("npcMoveType", [](C* c) { return c->npcMoveType; }, [](C* c, int32_t t) { c->npcMoveType = t; })
        .Property("NowNpcState", [](C* c) { return static_cast<int32_t>(c->nowNpcState); },
                  [](C* c, int32_t s) { c->nowNpcState = static_cast<C::NowNpcState>(s); })
        .Property("root", [](C* c) { return c->root; }, [](C* c, engine::Transform* t) { c->root = t; })
        // The balloon raiser, animator driver and action queue are the
        // controller's own parts: scripts reach them, and writing one is
        // taken as a copy of its settings where the part allows it.
        .Property("npcTalk", [](C* c) { return &c->npcTalk; },
                  [](C* c, storyworld::NPCTalkBalloon* b) {
                      // Nil and the controller's own balloon are passed over, so npc.npcTalk =
                      // npc.npcTalk changes nothing. Another balloon is assigned into the existing
                      // member, which keeps its address, so handles read earlier still refer to
                      // it.
                      if (b && b != &c->npcTalk) c->npcTalk = *b;
                  })
        .Property("npcAnimator", [](C* c) { return &c->npcAnimator; })
        .Property("_NpcActionManager", [](C* c) { return &c->_NpcActionManager; })
        // Nil drops the held props.
        .Property("npcHandObject", [](C* c) { return c->npcHandObject.get(); },
                  [](C* c, NpcHandObject* h) {
                      // A non-nil value has no effect: the holder belongs to a unique_ptr, and
                      // adopting a bare pointer from a script could give it two owners.
                      if (!h && c->npcHandObject) {
                          // Dispose comes first because reset destroys the object. With the
                          // pointer empty, getHandObject and getBoneByType give nil and
                          // SetupHandObject4Cache gives false. A script must not go on using a
                          // holder it read before this.
                          c->npcHandObject->Dispose();
                          c->npcHandObject.reset();
                      }
                  })
        .Field("turnCallBack", &C::turnCallBack)
        .Field("materialModifier", &C::materialModifier)
        .Field("animOver", &C::animOver)
        .Method("SingleReplaceAnimationClip4Cache",
                [](C* c, int32_t animationId, AssetBundleMgr::AssetRequestPack* pack) {
                    c->SingleReplaceAnimationClip4Cache(animationId, pack);
                })
        .Method("ReplaceAnimationClip4Cache",
                [](C* c, int32_t groupId, AssetBundleMgr::AssetRequestPack* pack) { c->ReplaceAnimationClip4Cache(groupId, pack); })
        .Method("getHandObject", [](C* c, int32_t id) { return c->getHandObject(id); })
        .Method("getBoneByType", [](C* c, int32_t type) { return c->getBoneByType(type); })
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
            // The fourth and fifth arguments join into the balloon offset: talk("Hi", 2, true,
            // 0.5, 1, false, false) shows for a duration of 2 with offset {0.5, 1}.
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
            // Lua cannot fill an out parameter, so the flag and the point travel back in one list.
            engine::Vector2 p;
            const bool found = c->GetEndPoint(p);
            // A queue ending at (2, 0) gives {1, 2, 0}. Scripts must compare the first number with
            // 1, as 0 counts as true in Lua, and ignore the other two when it is 0.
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
                    // The parameters live on the stack for this one call, which is enough because
                    // the water look is set before the call returns. Anything that kept the
                    // pointer for later would need its own copy.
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
        // {x, y, z}; a z written is not used: characters stand at -1.
        .Property("position",
                  [](C* c) {
                      // The list is a snapshot, indexed from 1 in Lua. Changing p[1] does not move
                      // the character; the whole list has to be assigned back to position.
                      const engine::Vector3 p = c->position();
                      return std::vector<float>{p.x, p.y, p.z};
                  },
                  [](C* c, std::vector<float> p) {
                      // Pads a short list with zeros and cuts a long one, so the three reads below
                      // stay in range. {2} becomes {2, 0, 0} and puts the character at (2, 0, -1);
                      // an empty list puts it at (0, 0, -1).
                      p.resize(3, 0.0f);
                      c->set_position({p[0], p[1], p[2]});
                  })
        // The root's world rotation as {x, y, z, w}.
        .Property("rotation",
                  [](C* c) {
                      // For a root without a parent this is the local rotation, which is then the
                      // same as the world one.
                      const engine::Quaternion q = c->rotation();
                      return std::vector<float>{q.x, q.y, q.z, q.w};
                  },
                  [](C* c, std::vector<float> q) {
                      // A short list is refused rather than padded as for position, since zeros in
                      // place of missing parts would make a different rotation. Numbers after the
                      // fourth are ignored.
                      if (q.size() < 4) throw Lua::LuaException("rotation needs {x, y, z, w}");
                      // The four numbers are passed on as given, without being normalised, so the
                      // script should supply a unit quaternion.
                      c->set_rotation({q[0], q[1], q[2], q[3]});
                  })
        .Method("SetPosition", [](C* c, float x, float y) { c->set_position({x, y, 0}); })
        .Property("facing", [](C* c) { return FacingOf(c->rotation()); });
}

}  // namespace story
