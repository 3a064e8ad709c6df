#pragma once
// The effect objects cut-scene clips place in the story world, by template
// name, so that a later clip can find or destroy them by that name. What is
// recorded goes when the cut-scene director stops while a story world is
// loaded, or when the owner disposes the registry. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/object.h"
#include "runtime/pools/expandable_array.h"

namespace engine {
class PlayableDirector;
}

namespace storyworld {

class PlayableEffectData {
public:
    class EffectInfo : public Global::IDetector {
    public:
        EffectInfo(std::string name, engine::GameObject* inst) : EffectPrefabName(std::move(name)), EffectPrefabInst(inst) {}
        // True while the instance exists (and was not asked to go).
        bool IsValid() const override;
        bool Equals(const Global::IDetector& other) const override;
        // Destroys the instance if it exists, then forgets name and instance.
        void Dispose() override;

        std::string EffectPrefabName;
        engine::ObjectRef<engine::GameObject> EffectPrefabInst;
    };

    // Subscribes to the cut-scene director's stop when there is one.
    PlayableEffectData();
    ~PlayableEffectData();
    PlayableEffectData(const PlayableEffectData&) = delete;
    PlayableEffectData& operator=(const PlayableEffectData&) = delete;

    void AddPlayableEffect(engine::GameObject* go, const std::string& effectPrefabName);
    // Destroys every live instance recorded under the name.
    void DestroyPlayableEffect(const std::string& effectPrefabName);
    // The first live instance recorded under the name, or null.
    engine::GameObject* GetPlayableEffectPrefabInst(const std::string& effectPrefabName) const;
    // Slots of the registry, free ones included.
    int32_t GetPlayableEffectNum() const;
    // Destroys what is recorded and ignores later additions.
    void Dispose();
    // The director stopped: with a story world loaded, everything recorded goes.
    void OnTimelineStop(engine::PlayableDirector* director);

private:
    std::unique_ptr<Global::ExpandableArray<EffectInfo>> _effectInfoArray;
    std::shared_ptr<bool> _subscribed;
};

}  // namespace storyworld
