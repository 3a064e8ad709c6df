/*
 * Keeps two process-wide maps keyed by home instance id, one to scene objects and one to load
 * handles, and plays and reads the clips that name such an id. The trigger clip looks in the
 * handle map alone, so an instance registered just with Add is not reached by it. The lookup
 * happens when the clip starts, so the handle must be registered by then.
 */
#include "story/timeline/home_prefab_instance_manager.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "runtime/motion/engine_utility.h"
#include "story/timeline/stop_clip.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

// Built on first use, so it is ready whenever it is first called. It lasts for the whole process,
// so entries stay until they are removed.
std::unordered_map<int64_t, engine::ObjectRef<engine::GameObject>>& HomePrefabInstanceManager::Mappping() {
    static std::unordered_map<int64_t, engine::ObjectRef<engine::GameObject>> map;
    return map;
}

std::unordered_map<int64_t, HomePrefabHandle>& HomePrefabInstanceManager::handleMapping() {
    static std::unordered_map<int64_t, HomePrefabHandle> map;
    return map;
}

bool HomePrefabInstanceManager::Add(int64_t id, engine::GameObject* go) {
    // emplace leaves an existing entry alone and reports false in second, which is how a duplicate
    // is noticed without a separate lookup.
    if (!Mappping().emplace(id, go).second) {
        Debug::LogError("home instance " + std::to_string(id) + " is registered already");
        return false;
    }
    return true;
}

engine::GameObject* HomePrefabInstanceManager::Find(int64_t id) {
    auto it = Mappping().find(id);
    // An entry whose object was destroyed yields null here but still occupies its id: Add keeps
    // refusing that id until Remove is called.
    return it == Mappping().end() ? nullptr : it->second.get();
}

bool HomePrefabInstanceManager::AddHandle(int64_t id, HomePrefabHandle handle) {
    if (!handleMapping().emplace(id, std::move(handle)).second) {
        Debug::LogError("home instance handle " + std::to_string(id) + " is registered already");
        return false;
    }
    return true;
}

HomePrefabHandle HomePrefabInstanceManager::FindHandle(int64_t id) {
    auto it = handleMapping().find(id);
    // Hands out a copy, so a later RemoveHandle does not change what the caller holds.
    return it == handleMapping().end() ? HomePrefabHandle{} : it->second;
}

void AnimatorTriggerBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    // Id 0 stands for no instance and is not looked up.
    if (!OneShotClipFirstRun(hasRun) || prefabRendererId == 0) return;
    engine::GameObject* go = HomePrefabInstanceManager::FindHandle(prefabRendererId).Result.get();
    if (!go || triggerName.empty()) return;
    auto* animator = go->GetComponent<engine::Animator>();
    if (!animator) return;
    std::string lower = triggerName;
    // Works on a copy, so the behaviour's own name stays as stored: "Open_Door" sets "open_door".
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    animator->SetTrigger(lower);
}

void DestroyInstanceBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!OneShotClipFirstRun(hasRun) || prefabRendererId == 0) return;
    // Neither the editor nor the run removes anything yet.
    (void)Engine::Utility::IsHomeEditor();
}

void RegisterHomeInstanceClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["ControlPrefabTrack"] = [] { return std::make_shared<ControlPrefabTrack>(); };
    kinds.clips["AnimatorTriggerClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<AnimatorTriggerClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        // Read as 64 bits to match the map keys; a 32-bit read could not hold larger ids.
        clip->template_.prefabRendererId = TimelineReaderInt64(t, "prefabRendererId", 0);
        clip->template_.triggerName = TimelineReaderString(t, "triggerName");
        return clip;
    };
    kinds.clips["DestroyInstanceClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<DestroyInstanceClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.prefabRendererId = TimelineReaderInt64(t, "prefabRendererId", 0);
        clip->template_.isImmediately = TimelineReaderBool(t, "isImmediately", false);
        return clip;
    };
}

}  // namespace story
