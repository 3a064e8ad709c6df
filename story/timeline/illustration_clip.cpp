/*
 * Shows an illustration page inside a cut-scene and reads such clips from JSON.
 * RegisterIllustrationClipKinds fills a clip's template_, CollectAssetsAsync names the assets to
 * load, and CreatePlayable gives the graph a copy of the template. When the clip starts,
 * OnBehaviourPlay pauses the timeline manager, asks IllustrationModule to show the page and starts
 * a coroutine that polls the module's info->isPlaying. The collected keys must match the names
 * OnEnterClip looks up in the request pack.
 */
#include "story/timeline/illustration_clip.h"

#include "engine/application.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

namespace {

using nlohmann::json;

// Waits for the page to close; without a page the cut-scene goes on at once.
Framework::Tasks::Task<void> IllustrationRoutine(bool shown, double duration, TimelineHold hold) {
    // The manager is fetched again on each pass because it may be gone after a yield. The hold is
    // a by-value parameter, so it lives in the coroutine frame after OnBehaviourPlay has returned.
    for (;;) {
        TimelineManager* m = TimelineManager::Existing();
        // Once the hold is no longer current, the wait ends without touching the time or the play
        // state, so whatever plays by then is left alone.
        if (m == nullptr || !hold.Current()) co_return;
        if (!shown || !m->GetTrackModule<IllustrationModule>().info->isPlaying) {
            // Moves past the clip before resuming: a clip from 1 to 1.5 s has duration 0.5, so a
            // time held at 1.03 goes on from 1.53.
            hold.director->time += duration;
            m->IsPlaying(true);
            co_return;
        }
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
}

}  // namespace

void IllustrationBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || playable.director == nullptr) return;
    TimelineManager& manager = TimelineManager::Get();
    // Paused before the page is asked for, so the routine is the one place that resumes, whether
    // or not something was shown.
    manager.IsPlaying(false);
    const TimelineHold hold = TimelineHold::Take(playable.director);
    const bool shown = manager.GetTrackModule<IllustrationModule>().OnEnterClip(
        _timeLineInstanceId, illustrationName.value_or(std::string()), false, isPhone, phoneInfo, isLetter, letterInfo,
        isComics, skipNameId);
    if (!shown) Debug::LogError("IllustrationClip - " + label.ToString() + " has no illustration to show; the cut-scene goes on");
    IllustrationRoutine(shown, playable.duration, hold);
}

std::shared_ptr<engine::Playable> IllustrationClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    auto b = std::make_shared<IllustrationBehaviour>(template_);
    // Set on the copy given to the graph; OnEnterClip finds the request pack by this id.
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

const std::vector<ClipAsset>& IllustrationClip::GetClipAssets(const ClipData&) {
    static constexpr const char* group = "TaskTimelineIllustration";
    // The list is a member rebuilt here, so a reference from an earlier call sees the new content.
    _clipAssets.clear();
    const IllustrationBehaviour& b = template_;
    if (b.illustrationName && !b.illustrationName->empty())
        _clipAssets.push_back({0, *b.illustrationName, "Assets/ArtAssetBuild/" + *b.illustrationName, group});
    if (b.isPhone)
        _clipAssets.push_back({0, b.phoneInfo.phoneImage, "Assets/AX/W0/Ttp_01/" + b.phoneInfo.phoneImage, group});
    if (b.isLetter)
        _clipAssets.push_back({0, IllustrationModule::LetterTemplateKey,
                               "Assets/ArtAssetBuild/IllustrationRes/Common/Letter_Template.prefab", group});
    return _clipAssets;
}

Framework::Tasks::Task<void> IllustrationClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    const IllustrationBehaviour& b = template_;
    // No coroutine is involved: the keys are appended before the function returns, and a missing
    // or empty name adds none.
    if (b.illustrationName && !b.illustrationName->empty()) keys.push_back(*b.illustrationName);
    if (b.isLetter) keys.push_back(IllustrationModule::LetterTemplateKey);
    if (b.isPhone && !b.phoneInfo.phoneImage.empty()) keys.push_back(b.phoneInfo.phoneImage);
    return {};
}

void RegisterIllustrationClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["IllustrationTrack"] = [] { return std::make_shared<IllustrationTrack>(); };
    kinds.clips["IllustrationClip"] = [](const json& c, int) {
        auto clip = std::make_shared<IllustrationClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        IllustrationBehaviour& b = clip->template_;
        // A missing or null name leaves the optional unset, which is what CheckIsEmptyClip tests;
        // an empty string counts as set.
        if (t.contains("illustrationName") && !t["illustrationName"].is_null())
            b.illustrationName = TimelineReaderString(t, "illustrationName");
        b.isPhone = TimelineReaderBool(t, "isPhone", false);
        const json& phone = TimelineReaderObject(t, "phoneInfo", false);
        b.phoneInfo.phoneNpcName = TimelineReaderString(phone, "phoneNpcName");
        b.phoneInfo.phoneImage = TimelineReaderString(phone, "phoneImage");
        b.isLetter = TimelineReaderBool(t, "isLetter", false);
        const json& letter = TimelineReaderObject(t, "letterInfo", false);
        b.letterInfo.envelopeContent = TimelineReaderInt(letter, "envelopeContent", 0);
        b.letterInfo.paperTitle = TimelineReaderInt(letter, "paperTitle", 0);
        b.letterInfo.paperContent = TimelineReaderInt(letter, "paperContent", 0);
        b.letterInfo.paperSignature = TimelineReaderInt(letter, "paperSignature", 0);
        b.isComics = TimelineReaderBool(t, "isComics", false);
        b.skipNameId = TimelineReaderInt(t, "skipNameId", 0);
        // Name and start come from the clip object, not its template; they identify the clip in
        // the error log.
        b.label = {TimelineReaderString(c, "displayName"), TimelineReaderNumber(c, "start", false)};
        return clip;
    };
}

}  // namespace story
