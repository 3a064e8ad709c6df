#pragma once
// What the clips of a story cut-scene share while it plays: the effect
// instances they create and the temporary furniture objects a clip puts in
// place of a furniture it turns into another state. The records of replaced
// furniture go when their clip ends, when the world takes an object over, or
// all at once when the cut-scene's director stops. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/game_object.h"
#include "runtime/pools/expandable_array.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/transitions/playable_effect_data.h"

namespace engine {
class PlayableDirector;
}

namespace storyworld {

class OldFurnitureInfo final : public Global::IDetector {
public:
    OldFurnitureInfo(Attachment* furniture, int64_t targetId, const void* producer)
        : Furniture(furniture), TargetId(targetId), Producer(producer) {}
    bool IsValid() const override { return Furniture.get() != nullptr; }
    // Target id alone is a record's identity.
    bool Equals(const Global::IDetector& other) const override {
        const auto* o = dynamic_cast<const OldFurnitureInfo*>(&other);
        return o != nullptr && o->TargetId == TargetId;
    }
    // Destroys the furniture object when it is still there.
    void Dispose() override;
    void Reset() {
        Furniture = {};
        Producer = nullptr;
    }

    engine::ObjectRef<Attachment> Furniture;
    int64_t TargetId = 0;
    const void* Producer = nullptr;
};

class OldFurnitureData {
public:
    // Watches the director's stop when one is given.
    explicit OldFurnitureData(engine::PlayableDirector* director = nullptr);
    ~OldFurnitureData();
    OldFurnitureData(const OldFurnitureData&) = delete;
    OldFurnitureData& operator=(const OldFurnitureData&) = delete;

    void Add(Attachment* furniture, int64_t targetId, const void* producer);
    // Forgets the records of this object; the object stays.
    void Remove(Attachment* furniture);
    // Destroys the furniture of the records with this target id made by this
    // producer; another clip's record of the same target is left alone.
    void Destroy(int64_t targetId, const void* producer);
    // Every recorded object destroyed, the array empty (a loaded world only,
    // as TransitionCutsceneHooks::StoryWorldLoaded tells).
    void OnDirectorStopped();
    void Dispose();

    int32_t Count() const { return _data.UsedNum; }

private:
    Global::ExpandableArray<OldFurnitureInfo> _data{1};
    engine::ObjectRef<engine::PlayableDirector> _director;
    std::shared_ptr<bool> _watching = std::make_shared<bool>(true);
};

class CustomGlobalData {
public:
    explicit CustomGlobalData(engine::PlayableDirector* director = nullptr);
    ~CustomGlobalData() { Dispose(); }
    CustomGlobalData(const CustomGlobalData&) = delete;
    CustomGlobalData& operator=(const CustomGlobalData&) = delete;

    PlayableEffectData* DisappearAnimationData() const { return _disappearAnimationData.get(); }
    void DisappearAnimationData(std::unique_ptr<PlayableEffectData> v) { _disappearAnimationData = std::move(v); }
    storyworld::OldFurnitureData* OldFurnitureData() const { return _oldFurnitureData.get(); }
    void OldFurnitureData(std::unique_ptr<storyworld::OldFurnitureData> v) { _oldFurnitureData = std::move(v); }
    PlayableEffectData* EffectData() const { return _effectData.get(); }
    void EffectData(std::unique_ptr<PlayableEffectData> v) { _effectData = std::move(v); }
    void Dispose();

private:
    std::unique_ptr<PlayableEffectData> _disappearAnimationData;
    std::unique_ptr<storyworld::OldFurnitureData> _oldFurnitureData;
    std::unique_ptr<PlayableEffectData> _effectData;
};

}  // namespace storyworld
