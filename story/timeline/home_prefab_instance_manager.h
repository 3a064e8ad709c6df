#pragma once
// The home instances cut-scenes address by a 64-bit id (the renderer id of
// the instance): one map from id to the created scene object, one from id
// to the load handle that created it. The registry neither creates nor
// destroys objects and releases no handles: whoever registers an instance
// owns it and removes it. Main thread only, no locks.
//
// An animator-trigger clip fires a trigger, lower-cased, on the animator of a
// registered instance's handle result; a destroy-instance clip carries its
// instance and removes nothing (what removal it should do is not settled).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/asset_package.h"
#include "engine/object.h"
#include "engine/timeline.h"
#include "story/timeline/addressable_clip.h"

namespace engine {
class GameObject;
}

namespace story {

struct TimelineReaderKinds;

// A load handle: the request and the scene object it created; empty when invalid.
struct HomePrefabHandle {
    engine::AssetRequestPtr request;
    engine::ObjectRef<engine::GameObject> Result;
    bool IsValid() const { return request != nullptr || Result.alive(); }
};

class HomePrefabInstanceManager {
public:
    HomePrefabInstanceManager() = delete;
    // Adding an id twice is the caller's error: false, and the first entry stays.
    static bool Add(int64_t id, engine::GameObject* go);
    static void Remove(int64_t id) { Mappping().erase(id); }
    static engine::GameObject* Find(int64_t id);
    static bool AddHandle(int64_t id, HomePrefabHandle handle);
    static void RemoveHandle(int64_t id) { handleMapping().erase(id); }
    // An empty handle when the id is absent.
    static HomePrefabHandle FindHandle(int64_t id);

private:
    static std::unordered_map<int64_t, engine::ObjectRef<engine::GameObject>>& Mappping();
    static std::unordered_map<int64_t, HomePrefabHandle>& handleMapping();
};

struct AnimatorTriggerBehaviour : engine::PlayableBehaviour {
    int64_t prefabRendererId = 0;
    std::string triggerName;
    bool hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class AnimatorTriggerClip : public AddressableClip {
public:
    AnimatorTriggerBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<AnimatorTriggerBehaviour>(template_));
    }
};

struct DestroyInstanceBehaviour : engine::PlayableBehaviour {
    int64_t prefabRendererId = 0;
    bool isImmediately = false;
    bool hasRun = false;
    void OnBehaviourPlay(engine::Playable& playable, const engine::FrameData& info) override;
};

class DestroyInstanceClip : public engine::PlayableAsset {
public:
    DestroyInstanceBehaviour template_;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        return graph.Create(std::make_shared<DestroyInstanceBehaviour>(template_));
    }
};

class ControlPrefabTrack : public AddressableTrack {};

void RegisterHomeInstanceClipKinds(TimelineReaderKinds& kinds);

}  // namespace story
