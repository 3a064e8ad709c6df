/*
 * Turns ready and not-ready requests for a world into changes of its cloud object and of the
 * shared shader strength. A request looks up its entry, marks it, stops the running fade, then
 * either settles the end state within the call or hands over to Fade. The fading mark stays set
 * after the fade ends, so a further request for that world is dropped, callback included, until
 * ResetFadingState. Init must come first, as lookups go through the map it builds.
 */
#include "storyworld/world/cloud_setting.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"

namespace storyworld {

void CloudSetting::Init(engine::GameObject* cloudRoot) {
    cloudRootTrf = cloudRoot ? cloudRoot->transform() : nullptr;
    subWorldMapping.clear();
    for (size_t i = 0; i < cloudSubWorlds.size(); ++i) {
        CloudSubWorld& e = cloudSubWorlds[i];
        std::string name = e.SceneWorldId == SceneWorldId ? "NewHome" : "SubWorld" + std::to_string(e.SceneWorldId);
        engine::Transform* child = cloudRootTrf ? cloudRootTrf->Find(name) : nullptr;
        e.subWorld = child ? child->gameObject()->GetComponent<SubWorld>() : nullptr;
        // An existing key is left alone by emplace, so ids 2, 3, 100, 2 map 2 to index 0, and
        // index 3 is not reachable by id. Since indexes are stored, reordering the entries calls
        // for another Init.
        if (!subWorldMapping.emplace(e.SceneWorldId, i).second)
            ZBDebug::LogError("[VW] cloud entry of world " + std::to_string(e.SceneWorldId) + " is listed again; the first is kept");
    }
    _fadeStrength = 0;
    ChangeCloudFadeStrength(0);
}

CloudSubWorld* CloudSetting::Find(int32_t sceneWorldId) {
    auto it = subWorldMapping.find(sceneWorldId);
    return it == subWorldMapping.end() ? nullptr : &cloudSubWorlds[it->second];
}

const CloudSubWorld* CloudSetting::Entry(int32_t sceneWorldId) const {
    auto it = subWorldMapping.find(sceneWorldId);
    return it == subWorldMapping.end() ? nullptr : &cloudSubWorlds[it->second];
}

bool CloudSetting::SubWorldIsReady(int32_t sceneWorldId) const {
    const CloudSubWorld* e = Entry(sceneWorldId);
    return e && e->readyState;
}

namespace {
void SetActive(CloudSubWorld& e, bool active) {
    if (SubWorld* s = e.subWorld.get())
        if (s->gameObject()->activeSelf() != active) s->gameObject()->SetActive(active);
}
}  // namespace

void CloudSetting::Fade(size_t index, float from, float to, bool deactivateAtEnd, std::function<void()> onComplete) {
    CloudSubWorld& e = cloudSubWorlds[index];
    e.fadeStrength = from;
    ChangeCloudFadeStrength(from);
    SetActive(e, true);
    // The lambdas hold this and an index, so the setting must stay at its address while a fade
    // runs; the destructor ends the fade through Dispose.
    auto t = engine::Tweening::To<float>([this, index](float v) {
        cloudSubWorlds[index].fadeStrength = v;
        ChangeCloudFadeStrength(v);
    },
                                         from, to, fadeTime);
    t->SetEase(engine::Ease::Linear).SetTarget(this);
    engine::Tween* raw = t.get();
    t->OnComplete([this, index, to, deactivateAtEnd, raw, cb = std::move(onComplete)] {
        CloudSubWorld& entry = cloudSubWorlds[index];
        entry.fadeStrength = to;
        if (deactivateAtEnd) SetActive(entry, false);
        // Cleared before the callback, so that IsFadeRunning is already false there. The pointer
        // test leaves a newer fade alone.
        if (_fadeStrengthTweener.get() == raw) _fadeStrengthTweener.reset();
        if (cb) cb();
    });
    _fadeStrengthTweener = t;
}

void CloudSetting::SubWorldNotReady(int32_t sceneWorldId, const std::string& reason, std::function<void()> onComplete, bool immediate) {
    CloudSubWorld* e = Find(sceneWorldId);
    if (!e || e->fading) return;
    e->readyState = false;
    e->fading = true;
    ZBDebug::Log("[VW] worldId:" + std::to_string(sceneWorldId) + ", state:Not Ready,reason:" + reason);
    // The old tween must stop before the strength is set, or its next step would overwrite it. Its
    // callback does not run, and its world keeps the strength it had reached.
    Dispose();
    if (std::fabs(e->fadeStrength - 1) <= 0.000001f || immediate) {
        e->fadeStrength = 1;
        ChangeCloudFadeStrength(1);
        SetActive(*e, true);
        if (onComplete) onComplete();
        return;
    }
    // Starts from 0 whatever the current strength: a cloud at 0.5 drops to 0, then rises.
    Fade(static_cast<size_t>(e - cloudSubWorlds.data()), 0, 1, false, std::move(onComplete));
}

void CloudSetting::SubWorldReady(int32_t sceneWorldId, std::function<void()> onComplete, bool immediate) {
    CloudSubWorld* e = Find(sceneWorldId);
    if (!e || e->fading) return;
    // The world counts as ready from the start of the fade, while its cloud is still visible.
    e->readyState = true;
    e->fading = true;
    ZBDebug::Log("[VW] worldId:" + std::to_string(sceneWorldId) + ", state:Ready");
    Dispose();
    if (std::fabs(e->fadeStrength) <= 0.000001f || immediate) {
        e->fadeStrength = 0;
        ChangeCloudFadeStrength(0);
        SetActive(*e, false);
        if (onComplete) onComplete();
        return;
    }
    Fade(static_cast<size_t>(e - cloudSubWorlds.data()), 1, 0, true, std::move(onComplete));
}

void CloudSetting::ResetFadingState() {
    for (CloudSubWorld& e : cloudSubWorlds) e.fading = false;
}

void CloudSetting::ChangeCloudFadeStrength(float strength) { engine::Shader::SetGlobalFloat(FadeStrengthName, strength); }

float CloudSetting::CurrentCloudFadeStrength() { return engine::Shader::GetGlobalFloat(FadeStrengthName); }

void CloudSetting::Dispose() {
    // The member is emptied before Kill, so code that Kill might run sees no fade in progress.
    engine::TweenPtr t = std::move(_fadeStrengthTweener);
    _fadeStrengthTweener.reset();
    if (t) t->Kill();
}

}  // namespace storyworld
