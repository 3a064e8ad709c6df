/*
 * Keeps the temporary furniture and effects of a cut-scene and destroys them when their clip, the
 * director or the owner is done. Records are matched by object when one is taken over, and by
 * target plus producer when a clip ends.
 */
#include "storyworld/scene/custom_global_data.h"

#include "engine/timeline.h"
#include "storyworld/attachments/attachment.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {

void OldFurnitureInfo::Dispose() {
    // The reference reads null once the object is gone, so only a living one is destroyed.
    if (Attachment* a = Furniture.get()) engine::Object::Destroy(a->gameObject());
    Reset();
}

OldFurnitureData::OldFurnitureData(engine::PlayableDirector* director) : _director(director) {
    if (!director) return;
    // The director may outlive this record, so the callback checks the shared flag before it
    // touches this.
    std::weak_ptr<bool> watching = _watching;
    director->stopped.push_back([this, watching](engine::PlayableDirector*) {
        if (auto w = watching.lock(); w && *w) OnDirectorStopped();
    });
}

OldFurnitureData::~OldFurnitureData() { Dispose(); }

void OldFurnitureData::Add(Attachment* furniture, int64_t targetId, const void* producer) {
    _data.Add(std::make_shared<OldFurnitureInfo>(furniture, targetId, producer));
}

void OldFurnitureData::Remove(Attachment* furniture) {
    if (!furniture) return;
    for (int32_t i = _data.Length(); i-- > 0;) {
        std::shared_ptr<OldFurnitureInfo> e = _data[i];
        // Records already reset are skipped; otherwise the count would drop twice for one record.
        if (!e || !e->IsValid() || e->Furniture.get() != furniture) continue;
        // Reset only empties the record, so the count has to be lowered by hand.
        e->Reset();
        --_data.UsedNum;
    }
}

void OldFurnitureData::Destroy(int64_t targetId, const void* producer) {
    for (int32_t i = 0; i < _data.Length(); ++i) {
        std::shared_ptr<OldFurnitureInfo> e = _data[i];
        if (e && e->IsValid() && e->TargetId == targetId && e->Producer == producer) _data.ReleaseAt(i);
    }
}

void OldFurnitureData::OnDirectorStopped() {
    const auto& loaded = TransitionCutsceneHooks::StoryWorldLoaded;
    if (!loaded || !loaded()) return;
    _data.Clear();
}

void OldFurnitureData::Dispose() {
    // The destructor calls this again after an explicit Dispose, so each step must bear repeating.
    _data.Dispose();
    // The subscription stays with the director but no longer reaches this record.
    *_watching = false;
    _director = {};
}

CustomGlobalData::CustomGlobalData(engine::PlayableDirector* director)
    : _disappearAnimationData(std::make_unique<PlayableEffectData>()),
      _oldFurnitureData(std::make_unique<storyworld::OldFurnitureData>(director)),
      _effectData(std::make_unique<PlayableEffectData>()) {}

void CustomGlobalData::Dispose() {
    // The pointers are null on a second call and may be null after a setter.
    if (_disappearAnimationData) _disappearAnimationData->Dispose();
    _disappearAnimationData.reset();
    if (_oldFurnitureData) _oldFurnitureData->Dispose();
    _oldFurnitureData.reset();
    if (_effectData) _effectData->Dispose();
    _effectData.reset();
}

}  // namespace storyworld
