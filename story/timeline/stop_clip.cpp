/*
 * Holds what the one-shot clips do when their start is reached, and the factories that build these
 * clips and their tracks from stored JSON. A factory fills the clip's template where it has
 * settings, and CreatePlayable gives each new playable its own behaviour with its own hasRun flag.
 * Passing a start again in the same graph therefore does nothing, while playing the cut-scene anew
 * acts again.
 */
#include "story/timeline/stop_clip.h"

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "engine/skeleton_animation.h"
#include "runtime/logging/zb_debug.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_reader_fields.h"
#include "storyworld/transitions/home_black_screen_animation.h"

namespace story {

// Outside play mode the flag is left alone, so a start there does not use up the one run.
bool OneShotClipFirstRun(bool& hasRun) {
    if (!engine::Application::isPlaying() || hasRun) return false;
    hasRun = true;
    return true;
}

void StopBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    // The flag is spent even if no director is playing, so this behaviour will not try to stop one
    // later.
    if (!OneShotClipFirstRun(hasRun)) return;
    // The director's step ends at once and calls nothing more of this graph.
    if (playable.director && playable.director->isPlaying()) playable.director->Stop();
}

void DayNightStartBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    // The start and end clips have separate flags but work on the same tint through static calls,
    // so their order on the timeline decides the result.
    if (!OneShotClipFirstRun(hasRun)) return;
    storyworld::HomeFullScreenDayNightAnimation::Run();
}

void DayNightEndBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    if (!OneShotClipFirstRun(hasRun)) return;
    storyworld::HomeFullScreenDayNightAnimation::End();
}

void MailSpineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) {
    // The run is spent before camera and template are looked up: a mail that finds no main camera
    // is not tried again in this graph.
    if (!OneShotClipFirstRun(hasRun)) return;
    engine::Camera* camera = engine::Camera::main();
    const engine::GameObject* tmpl = mailSpinePrefab;
    // A template set directly wins over the key. With neither, nothing is made and nothing is
    // logged.
    if (tmpl == nullptr && !mailSpinePrefabKey.empty()) {
        AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(_timeLineInstanceId);
        engine::AssetRequestPtr request = pack ? pack->Get(mailSpinePrefabKey, false) : nullptr;
        // No pack, no request, a failed load and an asset that is no game object all end as a null
        // template and the same warning.
        tmpl = request && request->succeeded() ? dynamic_cast<const engine::GameObject*>(request->asset()) : nullptr;
        if (tmpl == nullptr) ZBDebug::LogWarning("MailSpineClip: no template \"" + mailSpinePrefabKey + "\" in the cut-scene's assets");
    }
    // The copy becomes a child of the camera's transform, and no pause handler removes it, so it
    // outlives the clip.
    if (camera && tmpl) created = engine::Instantiate(tmpl, camera->transform());
}

void SpineTimelineBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) { OneShotClipFirstRun(hasRun); }

void SpineTimelineBehaviour::OnBehaviourPause(engine::Playable&, const engine::FrameData&) {
    if (created) engine::Object::Destroy(created);
    // Clearing the pointer keeps a second pause from destroying the same object twice.
    created = nullptr;
}

void TaskNeedBehaviour::OnBehaviourPlay(engine::Playable&, const engine::FrameData&) { OneShotClipFirstRun(hasRun); }

std::vector<int64_t> TaskNeedTrack::getTaskNeedList() const {
    if (clips.empty()) return {};
    // First means first in the clips list, whatever the start times. If that clip is of another
    // kind the list is empty, even when a task-need clip follows.
    auto* first = dynamic_cast<const TaskNeedClip*>(clips.front().asset.get());
    if (!first) return {};
    const TaskNeedBehaviour& t = first->template_;
    // Always three entries here: an id that was not stored stays in the list as 0, so callers must
    // expect zeros.
    return {t.animationId1, t.animationId2, t.animationId3};
}

void RegisterStopClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["StopTrack"] = [] { return std::make_shared<StopTrack>(); };
    kinds.clips["StopClip"] = [](const nlohmann::json& c, int) {
        // A stop clip has no settings, so the result is dropped; the template may be absent.
        TimelineReaderObject(c, "template", false);
        return std::make_shared<StopClip>();
    };
}

void RegisterDayNightClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["DayNightTrack"] = [] { return std::make_shared<DayNightTrack>(); };
    kinds.clips["DayNightStartClip"] = [](const nlohmann::json& c, int) {
        TimelineReaderObject(c, "template", false);
        return std::make_shared<DayNightStartClip>();
    };
    kinds.clips["DayNightEndClip"] = [](const nlohmann::json& c, int) {
        TimelineReaderObject(c, "template", false);
        return std::make_shared<DayNightEndClip>();
    };
}

// The mail's template is a key of the cut-scene's pack; the skeletal clip's
// object is never made, so it needs none.
void RegisterSpineClipKinds(TimelineReaderKinds& kinds) {
    // Templates name their components by text, so this kind must be known before a mail template
    // that lists it is built. The check keeps a repeated call from registering it twice.
    if (!engine::ComponentRegistry::Has("SkeletonAnimation"))
        engine::ComponentRegistry::Register<engine::SkeletonAnimation>("SkeletonAnimation");
    kinds.tracks["MailSpineTrack"] = [] { return std::make_shared<MailSpineTrack>(); };
    kinds.tracks["SpineTrack"] = [] { return std::make_shared<SpineTrack>(); };
    kinds.clips["MailSpineClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<MailSpineClip>();
        // Only the key is stored here. CollectAssetsAsync adds it to the keys to load, and the
        // behaviour later asks the pack for the same key.
        clip->template_.mailSpinePrefabKey = TimelineReaderString(TimelineReaderObject(c, "template", false), "mailSpinePrefab");
        return clip;
    };
    // Nothing is read from the JSON, so spineGo stays null.
    kinds.clips["SpineTimelineClip"] = [](const nlohmann::json&, int) { return std::make_shared<SpineTimelineClip>(); };
}

void RegisterTaskNeedClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["TaskNeedTrack"] = [] { return std::make_shared<TaskNeedTrack>(); };
    kinds.clips["TaskNeedClip"] = [](const nlohmann::json& c, int) {
        auto clip = std::make_shared<TaskNeedClip>();
        const nlohmann::json& t = TimelineReaderObject(c, "template", false);
        // Animation ids need the 64-bit reader: 9000000001, for one, is beyond the 32-bit maximum
        // of 2147483647. A missing id becomes 0.
        clip->template_.animationId1 = TimelineReaderInt64(t, "animationId1", 0);
        clip->template_.animationId2 = TimelineReaderInt64(t, "animationId2", 0);
        clip->template_.animationId3 = TimelineReaderInt64(t, "animationId3", 0);
        clip->template_.index = TimelineReaderInt(t, "index", 0);
        return clip;
    };
}

}  // namespace story
