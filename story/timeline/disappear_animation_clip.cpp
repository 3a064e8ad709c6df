/*
 * Plays the clips that swap furniture nodes for animation objects, and registers how they are read
 * from JSON. The creator patches its nodes to style 0, then instantiates section prefabs and files
 * them in the host's registry by section key. The player shares just that key with it: it finds
 * the object by name, plays it, and destroys it when its clip has ended. CreatePlayable copies the
 * clip's template behaviour, so the `_played` flag belongs to one playable and the clip can be
 * played again. The node state behaviour patches a single node and uses no registry.
 */
#include "story/timeline/disappear_animation_clip.h"

#include <typeinfo>

#include <boost/core/demangle.hpp>

#include "engine/application.h"
#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "story/timeline/animation_world.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "storyworld/transitions/playable_effect_data.h"
#include "tables/fid_math.h"

namespace story {

// Shared by all creator behaviours, so it is set up and cleared within one CreateDisappearObjects
// call.
WorldClipPackGetter CreateDisappearAnimationBehavior::s_CreateDisappearAnimationAssetGetter{"CreateDisappearAnimation - "};

void CreateDisappearAnimationBehavior::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    // Tested before `_played` is set, so a call outside play mode does not use up the single run.
    // A repeated call would otherwise make a second set of objects.
    if (!engine::Application::isPlaying() || _played) return;
    _played = true;
    // An unset list ends the step without objects, whereas an empty list falls through the loop
    // and still makes them.
    if (!DisappearFId) return;
    storyworld::IFurnitureWorld* scene = WorldClipSceneData();
    const std::vector<int64_t> fids = *DisappearFId;
    for (int64_t fid : fids) {
        // A malformed fid is skipped and the loop goes on, unlike a well-formed one the scene does
        // not know.
        if (!WorldClipFidValid(fid, "CreateDisappearAnimationClip")) continue;
        // Without a scene the first valid fid counts as unknown and ends the step. Nodes patched
        // earlier in the loop are not restored.
        const std::optional<storyworld::FidStruct> record = scene ? scene->GetFidStruct(fid) : std::nullopt;
        // An unknown fid ends the step: the nodes after it stay, no object is made.
        if (!record) {
            Debug::LogError("CreateDisappearAnimation - fid " + std::to_string(fid) +
                            " is not in the scene; the remaining nodes and the animations are skipped");
            return;
        }
        // Style 0 is what empties the node. Area and node come from the scene's record, not from
        // the digits of the fid.
        WorldClipPatch(record->AreaId, record->FNodeId, FnPropertyType::Style, 0);
    }
    CreateDisappearObjects();
}

void CreateDisappearAnimationBehavior::CreateDisappearObjects() {
    if (!AnimationNames) {
        Debug::LogWarning("CreateDisappearAnimation - 跳过创建, 动画列表为空");
        return;
    }
    IAnimationWorld* world = AnimationWorld::Get();
    storyworld::PlayableEffectData* registry = IWorldClipHost::Get().DisappearAnimationData();
    // The pack belongs to the timeline instance, so `_timeLineInstanceId` must have been set by
    // CreatePlayable.
    s_CreateDisappearAnimationAssetGetter.Setup(TimelineAnalyzer::GetRequestPack(_timeLineInstanceId));
    const std::vector<std::optional<std::string>> names = *AnimationNames;
    for (size_t i = 0; i < names.size(); ++i) {
        // A bad name costs just its own object; the index in the message is the zero-based place
        // in the list.
        if (!names[i] || names[i]->empty()) {
            Debug::LogError("CreateDisappearAnimation - 加载第" + std::to_string(i) + "个动画失败, 动画名为空");
            continue;
        }
        const std::string& key = *names[i];
        // A missing world is reported here too, once for each non-empty name.
        if (!world || !world->HasSectionInfoData(key)) {
            Debug::LogError("CreateDisappearAnimation - " + key + " 切片信息失败");
            continue;
        }
        engine::GameObject* go = world->InstantiateSectionPrefab(key, &s_CreateDisappearAnimationAssetGetter);
        if (!go) {
            Debug::LogError("CreateDisappearAnimation - " + key + "实例化失败");
            continue;
        }
        go->SetActive(true);
        Debug::Log("CreateDisappearAnimation - " + key + "实例化成功");
        // The registry keeps the object under its section key, the name a play clip must carry to
        // find it.
        if (registry) registry->AddPlayableEffect(go, key);
        else engine::Object::Destroy(go);  // nothing would release it
    }
    // Failures in the loop use continue, not return, so the shared getter is cleared after them as
    // well.
    s_CreateDisappearAnimationAssetGetter.Clear();
}

std::shared_ptr<engine::Playable> CreateDisappearAnimationClip::CreatePlayable(engine::PlayableGraph& graph,
                                                                               engine::GameObject*) {
    auto b = std::make_shared<CreateDisappearAnimationBehavior>(template_);
    // The template does not know its timeline; the copy gets the id from the clip.
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

// Not a coroutine: the keys are complete when the call returns, and the returned task carries no
// work.
Framework::Tasks::Task<void> CreateDisappearAnimationClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    if (!template_.AnimationNames) return {};
    for (const auto& name : *template_.AnimationNames)
        if (name && !name->empty()) WorldClipCollectSection(*name, keys);
    return {};
}

int64_t CreateDisappearAnimationClip::TargetValue() const {
    // A null list has length 0, so no index passes this test and the dereference below is reached
    // just with a list present.
    if (_targetValueCurSelectIndex < 0 || _targetValueCurSelectIndex >= TargetValueLength()) return -1;
    return tables::fid::NodeFid((*template_.DisappearFId)[static_cast<size_t>(_targetValueCurSelectIndex)]);
}

int32_t CreateDisappearAnimationClip::TargetValueLength() const {
    return template_.DisappearFId ? static_cast<int32_t>(template_.DisappearFId->size()) : 0;
}

void CreateDisappearAnimationClip::SetIndex(int32_t index) {
    // An index out of range keeps the former selection, so -1 cannot be set again through here.
    if (index >= 0 && index < TargetValueLength()) _targetValueCurSelectIndex = index;
}

// One null entry makes the whole clip count as empty, but an empty string does not: ["A", null]
// gives true, [""] gives false.
bool CreateDisappearAnimationClip::CheckIsEmptyClip() const {
    if (!template_.AnimationNames || template_.AnimationNames->empty()) return true;
    for (const auto& name : *template_.AnimationNames)
        if (!name) return true;
    return false;
}

void PlayDisappearAnimationBehavior::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (_played || !engine::Application::isPlaying()) {
        Debug::LogWarning("PlayDisappearAnimation - 已经播放过了");
        return;
    }
    // Set before the lookups, so a play that finds no registry or object is not tried again.
    _played = true;
    storyworld::PlayableEffectData* registry = IWorldClipHost::Get().DisappearAnimationData();
    if (!registry) {
        Debug::LogError("PlayDisappearAnimation - IsometricWorldBehavior.Instance == null");
        return;
    }
    const std::string name = AnimationName.value_or("");
    engine::GameObject* go = registry->GetPlayableEffectPrefabInst(name);
    if (!go) {
        Debug::LogError("PlayDisappearAnimation - 播放" + name + "失败");
        return;
    }
    if (auto* attachment = go->GetComponent<storyworld::IPlayableRenderAttachment>()) {
        // typeid on the dereferenced interface pointer gives the concrete class, and demangling
        // makes its name readable.
        Debug::Log("PlayDisappearAnimation - 播放" + boost::core::demangle(typeid(*attachment).name()));
        attachment->Play();
    }
}

void PlayDisappearAnimationBehavior::OnBehaviourPause(engine::Playable& playable, const engine::FrameData& info) {
    // A pause that is not the clip's end must leave the object in the registry, or it would vanish
    // in the middle of its animation.
    if (!IsAnimationClipEnded(playable, info)) return;
    if (storyworld::PlayableEffectData* registry = IWorldClipHost::Get().DisappearAnimationData())
        registry->DestroyPlayableEffect(AnimationName.value_or(""));
}

void FNSAnimationBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _played) return;
    _played = true;
    // Unset ids and ids of another type, such as a style id with type 1, are dropped silently,
    // before the validity check.
    if (fnsId == 0 || fnsId == FNSAnimationClip::kUnsetStateId || tables::fid::TypeOf(fnsId) != 2) return;
    if (!WorldClipFidValid(fnsId, "FNSAnimationClip")) return;
    // The patch carries the whole id, not just its value part; an id whose value part is 0 writes
    // plain 0 and so resets the state.
    WorldClipPatch(tables::fid::AreaOf(fnsId), tables::fid::NodeOf(fnsId), FnPropertyType::State,
                   tables::fid::ValueOf(fnsId) != 0 ? fnsId : 0);
}

namespace {

// A list that may be null, of strings that may be null.
std::optional<std::vector<std::optional<std::string>>> DisappearReadNames(const nlohmann::json& t, const char* key) {
    // A missing key and a stored null both mean an unset list, while [] gives a set but empty one;
    // CreateDisappearObjects warns just about the first.
    if (!t.contains(key) || t.at(key).is_null()) return std::nullopt;
    const nlohmann::json* v = TimelineReaderField(t, key, nlohmann::json::value_t::array, "an array", true);
    std::vector<std::optional<std::string>> out;
    for (const auto& e : *v) {
        // Null entries keep their place, so later names keep their index and CheckIsEmptyClip can
        // find them.
        if (e.is_null()) out.emplace_back(std::nullopt);
        else if (e.is_string()) out.emplace_back(e.get<std::string>());
        else TimelineReaderFail(std::string("field \"") + key + "\" must hold strings or null");
    }
    return out;
}

}  // namespace

// The map keys are the "type" strings of stored timelines, so renaming one makes existing data
// unreadable under it.
void RegisterDisappearAnimationKinds(TimelineReaderKinds& k) {
    k.tracks["DisappearAnimationTrack"] = [] { return std::make_shared<DisappearAnimationTrack>(); };
    k.tracks["FNSAnimationTrack"] = [] { return std::make_shared<FNSAnimationTrack>(); };
    k.clips["CreateDisappearAnimationClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<CreateDisappearAnimationClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        CreateDisappearAnimationBehavior& b = clip->template_;
        b.AnimationNames = DisappearReadNames(t, "AnimationNames");
        b.AnimationFolderIndexes = TimelineReaderIntList(t, "AnimationFolderIndexes");
        b.AnimationFolders = TimelineReaderStringList(t, "AnimationFolders");
        // Left unset when missing: with an empty list in its place the behaviour would go on to
        // create its objects.
        if (t.contains("DisappearFId") && !t.at("DisappearFId").is_null())
            b.DisappearFId = WorldClipReadInt64List(t, "DisappearFId");
        b.fIdGenerator = TimelineReaderInt64(t, "fIdGenerator", 0);
        // Read from the clip object, not from its template; -1 means nothing is selected.
        clip->_targetValueCurSelectIndex = TimelineReaderInt(c, "_targetValueCurSelectIndex", -1);
        return clip;
    };
    k.clips["PlayDisappearAnimationClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<PlayDisappearAnimationClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        // Leaves the name unset when missing or null, which is what makes the clip report itself
        // as empty.
        if (t.contains("AnimationName") && !t.at("AnimationName").is_null())
            clip->template_.AnimationName = TimelineReaderString(t, "AnimationName");
        clip->template_.IsForbiddenRefreshDuration = TimelineReaderBool(t, "IsForbiddenRefreshDuration", false);
        return clip;
    };
    k.clips["FNSAnimationClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<FNSAnimationClip>();
        clip->template_.fnsId = TimelineReaderInt64(TimelineReaderObject(c, "template", false), "fnsId", 0);
        return clip;
    };
}

}  // namespace story
