/*
 * Starts fades on clouds, on scene furniture and on freshly built effect objects, and lets them
 * finish on their own. A behaviour acts once, on its first play, and passes what the fade needs to
 * tweens and timers by value, by shared parameters or by references that notice a destroyed
 * object, so nothing here points back to the behaviour. In-scene and persistent fades look their
 * objects up by fid, while the others build them from section names; both ways meet in
 * FadeEffectFadeObject, which waits out the stay before the tween. RegisterFadeEffectKinds builds
 * the clips from JSON, and each playable works on a copy of its clip's template.
 */
#include "story/timeline/fade_effect_clip.h"

#include <cmath>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "engine/tween_ease.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/debug.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/transitions/playable_effect_data.h"
#include "storyworld/world/cloud_mask.h"
#include "tables/fid_math.h"

namespace story {

namespace {

using storyworld::FnPropertyType;

// What the delayed fades of one start need after the behaviour is gone.
struct FadeEffectParams {
    // Holds just the fids that passed WorldClipFidValid, so it can be empty even when the clip's
    // own list is not.
    std::vector<int64_t> effectId;
    float duration = 1;
    float startValue = 1;
    float endValue = 0;
    float stayDuration = -1;
    bool persistent = false;
    engine::Ease ease = engine::Ease::Linear;
};

// Both ends of the range are accepted. A code outside it becomes Linear, so the cast below only
// meets numbers within the enum's span.
engine::Ease FadeEffectEase(int32_t code) {
    if (code < static_cast<int32_t>(engine::Ease::Unset) || code > static_cast<int32_t>(engine::Ease::InOutBounce))
        return engine::Ease::Linear;
    return static_cast<engine::Ease>(code);
}

int FadeEffectAlphaId() {
    static const int id = engine::Shader::PropertyToID("_Alpha");
    return id;
}

int FadeEffectColorId() {
    static const int id = engine::Shader::PropertyToID("_Color");
    return id;
}

// The style a persistent fade switches on: the fid, or 0 for a fid without style and state.
int64_t FadeEffectShownStyle(int64_t fid) { return tables::fid::ValueOf(fid) != 0 ? fid : 0; }

// The furniture of every fid of the clip: kept by a fade-in (as it was
// switched on), removed by a fade-out.
void FadeEffectSettle(const FadeEffectParams& p) {
    // Walks the whole list, not just the object whose timer fired. Removal needs an endValue of
    // exactly 0: a fade that ends at 0.2 counts as kept and writes the shown style again.
    for (int64_t fid : p.effectId)
        WorldClipPatch(tables::fid::AreaOf(fid), tables::fid::NodeOf(fid), FnPropertyType::Style,
                       p.endValue == 0 ? 0 : FadeEffectShownStyle(fid));
}

// Runs when the stay is over. Start values are written to the materials before the object is
// activated, so it does not appear with the alpha its material had before.
void FadeEffectTweenObject(const std::shared_ptr<const FadeEffectParams>& p, engine::GameObject* go) {
    if (!go) return;
    for (engine::Renderer* r : go->GetComponentsInChildren<engine::Renderer>(false)) {
        if (!r->sharedMaterial()) continue;
        engine::Material* m = r->material();
        // The tween holds the material weakly: it does not keep it alive, and its setter does
        // nothing once the material is gone. The start value goes through m and later values
        // through this pointer, so both must mean the same material.
        std::weak_ptr<engine::Material> weak = r->materials.front();
        // "_Alpha" wins when a material has both properties. With neither, the material is left as
        // it is, but the object is still activated below.
        if (m->HasProperty(engine::Shader::IdToName(FadeEffectAlphaId()))) {
            m->SetFloat(FadeEffectAlphaId(), p->startValue);
            engine::Tweening::To<float>(
                [weak](float v) {
                    if (auto mat = weak.lock()) mat->SetFloat(FadeEffectAlphaId(), v);
                },
                p->startValue, p->endValue, p->duration)
                ->SetEase(p->ease);
        } else if (m->HasProperty(engine::Shader::IdToName(FadeEffectColorId()))) {
            engine::Color c = m->GetColor(FadeEffectColorId());
            c.a = p->startValue;
            m->SetColor(FadeEffectColorId(), c);
            engine::Tweening::To<float>(
                [weak](float v) {
                    auto mat = weak.lock();
                    if (!mat) return;
                    // The colour is read again at each step so that only alpha is overwritten; a
                    // change made to red, green or blue during the fade survives.
                    engine::Color col = mat->GetColor(FadeEffectColorId());
                    col.a = v;
                    mat->SetColor(FadeEffectColorId(), col);
                },
                p->startValue, p->endValue, p->duration)
                ->SetEase(p->ease);
        }
    }
    go->SetActive(true);
    // Counted from the start of the tween, not of the clip: with a stay of 1.5 and a duration of
    // 1, the result settles 2.5 s after the object was found.
    if (p->persistent) Core::Manager::TimeManager::Instance()->timer(p->duration, [p] { FadeEffectSettle(*p); });
}

// At once, or after the stay when there is one; the object may be gone by then.
void FadeEffectFadeObject(const std::shared_ptr<const FadeEffectParams>& p, engine::GameObject* go) {
    if (!go) return;
    if (p->stayDuration <= 0) {
        FadeEffectTweenObject(p, go);
        return;
    }
    // During the stay the object is neither activated nor given its start value. If it is
    // destroyed meanwhile, ref.get() yields null and FadeEffectTweenObject returns at once.
    engine::ObjectRef<engine::GameObject> ref(go);
    Core::Manager::TimeManager::Instance()->timer(p->stayDuration, [p, ref] { FadeEffectTweenObject(p, ref.get()); });
}

// Looks each fid's object up in the scene, one frame after another while it
// streams in, for at most the fade's duration.
void FadeEffectSceneFade(const std::shared_ptr<const FadeEffectParams>& p) {
    if (p->effectId.empty()) return;
    const float startTime = Global::FrameClock::Current().time();
    // The step closure is copied into the updater, so the position is shared: fids handled by the
    // first direct call are not handled again.
    auto next = std::make_shared<size_t>(0);
    // The updater's handle exists only after its closure has been made, so the closure captures
    // this holder, which is filled afterwards.
    auto cancel = std::make_shared<std::shared_ptr<Core::Manager::ICancel>>();
    // Returns true when there is nothing left to do, either because every fid was handled or
    // because the time is up, and false to try again at the next update.
    auto step = [p, startTime, next] {
        while (*next < p->effectId.size() && Global::FrameClock::Current().time() - startTime <= p->duration) {
            engine::GameObject* go = WorldClipNodeObject(p->effectId[*next]);
            // Fids are taken in list order. A missing object ends this pass, and the ones behind
            // it wait until it turns up or the time runs out.
            if (!go) return false;
            FadeEffectFadeObject(p, go);
            ++*next;
        }
        return true;
    };
    // Objects already in the scene start fading in this very call; an updater is made only if one
    // is missing.
    if (step()) return;
    *cancel = Core::Manager::TimeManager::Instance()->updater([step, cancel] {
        if (!step()) return;
        if (*cancel) (*cancel)->cancel();
        // Empties the holder that the closure itself owns, so the closure no longer keeps its own
        // handle.
        cancel->reset();
    });
}

}  // namespace

WorldClipPackGetter FadeEffectPlayBehavior::s_FadeEffectPlayAssetGetter{"FadeEffectPlayBehavior - "};

bool CloudMaskFadeOutBehavior::CanPlay() const { return engine::Application::isPlaying() && !_played; }

int64_t CloudMaskFadeOutBehavior::GetTargetId() {
    TargetId = tables::fid::NodeFid(TargetId);
    return TargetId;
}

void CloudMaskFadeOutBehavior::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!CanPlay()) return;
    // Set before the checks below, so an invalid fid or a missing mask is not tried again by this
    // behaviour.
    _played = true;
    if (!WorldClipFidValid(TargetId, "CloudMaskFadeOutClip")) return;
    const int32_t area = tables::fid::AreaOf(TargetId);
    const int32_t node = tables::fid::NodeOf(TargetId);
    storyworld::CloudMask* mask = WorldClipCloudMask(area, node);
    if (!mask) return;
    engine::ObjectRef<storyworld::CloudMask> ref(mask);
    const bool removeStyle = tables::fid::TypeOf(TargetId) == 1;
    // Starts from the mask's current fade, so there is no jump. InCirc begins slowly: going from 1
    // to 0 in 2 s, the value after 1 s is still sqrt(0.75), about 0.87.
    engine::Tweening::To<float>(
        [ref](float v) {
            if (storyworld::CloudMask* m = ref.get()) m->fade(v);
        },
        mask->fade(), 0.0f, Duration)
        ->SetEase(engine::Ease::InCirc)
        .OnComplete([ref, removeStyle, area, node] {
            if (storyworld::CloudMask* m = ref.get()) m->gameObject()->SetActive(false);
            // Needs only the copied numbers, so the style is removed even if the mask was
            // destroyed before the tween completed.
            if (removeStyle) WorldClipPatch(area, node, FnPropertyType::Style, 0);
        });
}

bool FadeEffectPlayBehavior::CanPlay() const { return engine::Application::isPlaying() && !_played; }

void FadeEffectPlayBehavior::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!CanPlay()) return;
    _played = true;
    // Both lists must have entries, even for fades in the scene, which never read the names, and
    // for built objects, whose fade never reads the fids.
    if (effectId.empty() || effectPrefabNames.empty()) return;
    auto p = std::make_shared<FadeEffectParams>();
    for (int64_t fid : effectId)
        if (WorldClipFidValid(fid, "FadeEffectPlayClip")) p->effectId.push_back(fid);
    p->duration = duration;
    p->startValue = startValue;
    p->endValue = endValue;
    p->stayDuration = stayDuration;
    p->persistent = persistent;
    p->ease = FadeEffectEase(ease);
    // Tested before persistent: a clip with both flags skips the switch-on below, yet still
    // settles its furniture, because FadeEffectTweenObject looks at persistent alone.
    if (inScene) {
        FadeEffectSceneFade(p);
        return;
    }
    if (persistent) {
        // The style is switched on before the lookup, which then waits for objects that are not
        // there yet.
        for (int64_t fid : p->effectId)
            WorldClipPatch(tables::fid::AreaOf(fid), tables::fid::NodeOf(fid), FnPropertyType::Style,
                           FadeEffectShownStyle(fid));
        FadeEffectSceneFade(p);
        return;
    }
    IAnimationWorld* world = AnimationWorld::Get();
    if (!world) return;
    // The getter is static, so it is set up for this timeline's request pack just before use and
    // cleared after the loop. Failures inside the loop therefore continue instead of returning.
    s_FadeEffectPlayAssetGetter.Setup(TimelineAnalyzer::GetRequestPack(_timeLineInstanceId));
    for (const std::string& name : effectPrefabNames) {
        if (name.empty()) continue;
        if (!world->HasSectionInfoData(name)) {
            Debug::LogError("FadeEffectPlayBehavior - " + name + "切片信息失敗");
            continue;
        }
        engine::GameObject* go = world->InstantiateSectionPrefab(name, &s_FadeEffectPlayAssetGetter);
        if (!go) {
            Debug::LogError("FadeEffectPlayBehavior - " + name + "实例化失败");
            continue;
        }
        // Registered before the fade starts, so that a destroy clip with the same name can find
        // the object even during its stay.
        if (storyworld::PlayableEffectData* registry = IWorldClipHost::Get().EffectData())
            registry->AddPlayableEffect(go, name);
        FadeEffectFadeObject(p, go);
    }
    s_FadeEffectPlayAssetGetter.Clear();
}

std::shared_ptr<engine::Playable> FadeEffectPlayClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // The copy carries its own _played flag, so playing it leaves the template ready for the next
    // playable.
    auto b = std::make_shared<FadeEffectPlayBehavior>(template_);
    b->SetTimelineInstanceId(_timelineInstanceID);
    return graph.Create(std::move(b));
}

Framework::Tasks::Task<void> FadeEffectPlayClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // These are the two cases in which OnBehaviourPlay returns before it builds any section, so
    // there is nothing to load for them.
    if (template_.inScene || template_.persistent) return {};
    for (const std::string& name : template_.effectPrefabNames)
        if (!name.empty()) WorldClipCollectSection(name, keys);
    return {};
}

int64_t FadeEffectPlayClip::TargetValue() const {
    // The index is checked again here because effectId is public and may have changed since
    // SetIndex accepted it. Without a valid selection the answer is -1.
    if (_targetValueCurSelectIndex < 0 || _targetValueCurSelectIndex >= static_cast<int32_t>(template_.effectId.size()))
        return -1;
    const int64_t fid = template_.effectId[static_cast<size_t>(_targetValueCurSelectIndex)];
    return template_.inScene && template_.endValue == 0 ? tables::fid::WithoutState(fid) : fid;
}

bool FadeEffectDestroyBehavior::CanPlay() const { return engine::Application::isPlaying() && !_played; }

void FadeEffectDestroyBehavior::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!CanPlay()) return;
    _played = true;
    if (effectPrefabName.empty()) return;
    // The name is the key under which a play behaviour registered its object.
    if (storyworld::PlayableEffectData* registry = IWorldClipHost::Get().EffectData())
        registry->DestroyPlayableEffect(effectPrefabName);
}

// The fallback values repeat the initial values of the behaviours' fields, so a clip read without
// them equals one made in code. Change both together.
void RegisterFadeEffectKinds(TimelineReaderKinds& k) {
    k.tracks["FadeEffectTrack"] = [] { return std::make_shared<FadeEffectTrack>(); };
    k.clips["CloudMaskFadeOutClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<CloudMaskFadeOutClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.TargetId = TimelineReaderInt64(t, "TargetId", 0);
        clip->template_.Duration = TimelineReaderFloat(t, "Duration", 0);
        return clip;
    };
    k.clips["FadeEffectPlayClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<FadeEffectPlayClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        FadeEffectPlayBehavior& b = clip->template_;
        b.effectPrefabNames = TimelineReaderStringList(t, "effectPrefabNames");
        b.effectPrefabFolderIndexes = TimelineReaderIntList(t, "effectPrefabFolderIndexes");
        b.effectPrefabFolders = TimelineReaderStringList(t, "effectPrefabFolders");
        b.effectId = WorldClipReadInt64List(t, "effectId");
        b.duration = TimelineReaderFloat(t, "duration", 1);
        b.startValue = TimelineReaderFloat(t, "startValue", 1);
        b.endValue = TimelineReaderFloat(t, "endValue", 0);
        b.stayDuration = TimelineReaderFloat(t, "stayDuration", -1);
        b.inScene = TimelineReaderBool(t, "inScene", false);
        b.persistent = TimelineReaderBool(t, "persistent", false);
        b.ease = TimelineReaderInt(t, "ease", 1);
        b.fIdGenerator = TimelineReaderInt64(t, "fIdGenerator", 0);
        // Read from the clip's own object c, not from its template t, since the selection is a
        // field of the clip.
        clip->_targetValueCurSelectIndex = TimelineReaderInt(c, "_targetValueCurSelectIndex", -1);
        return clip;
    };
    k.clips["FadeEffectDestroyClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<FadeEffectDestroyClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        clip->template_.effectPrefabName = TimelineReaderString(t, "effectPrefabName");
        clip->template_.effectSectionInfo = TimelineReaderString(t, "effectSectionInfo");
        return clip;
    };
}

}  // namespace story
