/*
 * Keeps a list of effect instances by template name and destroys them on request, on disposal or
 * when the director stops. The constructor hooks a callback into the director that it gets from
 * TransitionCutsceneHooks, and that callback leads to OnTimelineStop. Lookup and destruction both
 * scan the slots in order and skip records whose instance is gone. TimelineDirector therefore has
 * to be set before construction for the stop to be heard.
 */
#include "storyworld/transitions/playable_effect_data.h"

#include "engine/game_object.h"
#include "engine/timeline.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {

bool PlayableEffectData::EffectInfo::IsValid() const {
    engine::GameObject* go = EffectPrefabInst.get();
    // An instance already asked to go counts as invalid even while the object can still be
    // reached.
    return go && !go->destroyRequested();
}

bool PlayableEffectData::EffectInfo::Equals(const Global::IDetector& other) const {
    auto* o = dynamic_cast<const EffectInfo*>(&other);
    // The instance takes part too, so two effects recorded under one name stay distinct.
    return o && o->EffectPrefabName == EffectPrefabName && o->EffectPrefabInst.get() == EffectPrefabInst.get();
}

void PlayableEffectData::EffectInfo::Dispose() {
    // If the instance is already gone, only the record is cleared.
    if (engine::GameObject* go = EffectPrefabInst.get()) engine::Object::Destroy(go);
    EffectPrefabName.clear();
    EffectPrefabInst = engine::ObjectRef<engine::GameObject>();
}

PlayableEffectData::PlayableEffectData() : _effectInfoArray(std::make_unique<Global::ExpandableArray<EffectInfo>>(1)) {
    engine::PlayableDirector* director =
        TransitionCutsceneHooks::TimelineDirector ? TransitionCutsceneHooks::TimelineDirector() : nullptr;
    if (!director) return;
    _subscribed = std::make_shared<bool>(true);
    std::weak_ptr<bool> alive = _subscribed;
    // The callback can outlive this object, so it holds a weak token and touches `this` only while
    // _subscribed still owns it.
    director->stopped.push_back([this, alive](engine::PlayableDirector* d) {
        if (alive.lock()) OnTimelineStop(d);
    });
}

PlayableEffectData::~PlayableEffectData() { Dispose(); }

void PlayableEffectData::AddPlayableEffect(engine::GameObject* go, const std::string& effectPrefabName) {
    if (_effectInfoArray) _effectInfoArray->Add(std::make_shared<EffectInfo>(effectPrefabName, go));
}

void PlayableEffectData::DestroyPlayableEffect(const std::string& effectPrefabName) {
    if (!_effectInfoArray || effectPrefabName.empty()) return;
    for (int32_t i = 0; i < _effectInfoArray->Length(); ++i) {
        auto e = (*_effectInfoArray)[i];
        // Releasing frees the slot without shortening the array, so the index scan goes on to
        // later instances of the same name.
        if (e && e->IsValid() && e->EffectPrefabName == effectPrefabName) _effectInfoArray->Release(e);
    }
}

engine::GameObject* PlayableEffectData::GetPlayableEffectPrefabInst(const std::string& effectPrefabName) const {
    if (!_effectInfoArray || effectPrefabName.empty()) return nullptr;
    for (int32_t i = 0; i < _effectInfoArray->Length(); ++i) {
        auto e = (*_effectInfoArray)[i];
        if (e && e->IsValid() && e->EffectPrefabName == effectPrefabName) return e->EffectPrefabInst.get();
    }
    return nullptr;
}

int32_t PlayableEffectData::GetPlayableEffectNum() const { return _effectInfoArray ? _effectInfoArray->Length() : 0; }

void PlayableEffectData::Dispose() {
    // The director's list may have been cleared or reordered meanwhile, so the
    // entry stays and goes quiet instead of being looked up.
    _subscribed.reset();
    if (_effectInfoArray) {
        _effectInfoArray->Dispose();
        _effectInfoArray.reset();
    }
}

void PlayableEffectData::OnTimelineStop(engine::PlayableDirector*) {
    // An unset hook counts as no world loaded, and the effects stay.
    if (!TransitionCutsceneHooks::StoryWorldLoaded || !TransitionCutsceneHooks::StoryWorldLoaded()) return;
    // The array object is kept, unlike in Dispose(), so later additions are still recorded.
    if (_effectInfoArray) _effectInfoArray->Dispose();
}

}  // namespace storyworld
