/*
 * Runs the page clips of a cut-scene: each stops the player, lets a page take over and moves the
 * time on past the clip afterwards. An open-UI clip starts a coroutine that waits, calls the page
 * module and then polls the module's record until isPlaying is cleared. An open-view clip needs no
 * polling, as it sends a close function along with its event. Both carry a TimelineHold taken at
 * the start and check it before touching the director again, so a late close cannot move another
 * cut-scene. The factories at the end build the clips from JSON.
 */
#include "story/timeline/open_ui_view_clip.h"

#include "engine/application.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/frame_clock.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

namespace {

using nlohmann::json;

// Frames until `seconds` of frame time have passed; false when the hold ended first.
Framework::Tasks::Task<bool> OpenUiWait(float seconds, TimelineHold hold) {
    const float start = Global::FrameClock::Current().time();
    // A frame's worth less: six frames of 1/30 s add up to a little under 0.2 s in floats.
    while (Global::FrameClock::Current().time() - start < seconds - 1e-4f) {
        // Checked on every frame, so a stop ends the wait at once instead of after the full delay.
        // The check after the loop covers a hold that ended during the last frame.
        if (!hold.Current()) co_return false;
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
    co_return hold.Current();
}

// A copy of what the routine needs, so it does not have to reach back into the behaviour on later
// frames.
struct OpenUiPage {
    int32_t instanceId = 0;
    bool isOtherUI = false;
    uint32_t otherType = 0;
    uint32_t type = 0;
    std::string spriteName;
    uint32_t systemType = 0;
    double duration = 0;
};

// Takes both arguments by value: they live in the coroutine's frame, which goes on after
// OnBehaviourPlay has returned.
Framework::Tasks::Task<void> OpenUiRoutine(OpenUiPage page, TimelineHold hold) {
    auto delay = OpenUiWait(OpenUIViewBehaviour::OpenDelay, hold);
    if (!co_await delay) co_return;
    TimelineManager::Get().GetTrackModule<OpenUIModule>().OnEnterClip(page.instanceId, page.isOtherUI, page.otherType,
                                                                      page.type, page.spriteName, page.systemType);
    // At 30 frames per second 0.02 s is less than one frame, so this wait lasts a single frame
    // there.
    auto settle = OpenUiWait(OpenUIViewBehaviour::PollDelay, hold);
    if (!co_await settle) co_return;
    for (;;) {
        // Looked up again on each pass, because the player may have gone between two frames. The
        // hold is tested before its director is used.
        TimelineManager* m = TimelineManager::Existing();
        if (m == nullptr || !hold.Current()) co_return;
        // Reads info through the module each time and keeps no pointer: a capture swaps the
        // placeholder for a second record, and the page clears the flag on that one.
        if (!m->GetTrackModule<OpenUIModule>().info->isPlaying) {
            m->ShowTimelineNpc(false);
            // The time stood still at the clip's start, so adding the duration lands on its end: a
            // clip from 1 s to 1.5 s resumes at 1.0 + 0.5 = 1.5. The skip button is then given the
            // new time.
            hold.director->time += page.duration;
            m->IsPlaying(true);
            if (m->timelineSkip) m->timelineSkip->ShowTimelineSkipUi(hold.director->time);
            co_return;
        }
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
}

template <class E>
E OpenUiEnum(const json& t, const char* key, int32_t last) {
    // A missing key counts as 0, the first enumerator. last is inclusive: with last 3, a
    // systemType of 3 is accepted and 4 is reported as "systemType 4 is out of range".
    const int32_t v = TimelineReaderInt(t, key, 0);
    if (v < 0 || v > last) TimelineReaderFail(std::string(key) + " " + std::to_string(v) + " is out of range");
    return static_cast<E>(v);
}

}  // namespace

void OpenUIViewBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || playable.director == nullptr) return;
    TimelineManager& manager = TimelineManager::Get();
    manager.IsPlaying(false);
    if (manager.timelineSkip) manager.timelineSkip->HideTimelineSkipUi();
    if (ITimelineWorld* world = TimelineManager::World(); HideAllNpc && world && world->CanDirectNpcs())
        world->FadeAllNpcs(false, TimelineManager::NpcFadeTime);
    OpenUiPage page{_timeLineInstanceId,
                    isOtherUI,
                    static_cast<uint32_t>(otherType),
                    static_cast<uint32_t>(type),
                    spriteName.value_or(std::string()),
                    static_cast<uint32_t>(systemType),
                    playable.duration};
    OpenUiRoutine(std::move(page), TimelineHold::Take(playable.director));
}

std::shared_ptr<engine::Playable> OpenUIViewClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // The playable gets its own copy of the template, and the instance id is written to that copy.
    // The id is what later finds the cut-scene's request pack.
    auto b = std::make_shared<OpenUIViewBehaviour>(template_);
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

const std::vector<ClipAsset>& OpenUIViewClip::GetClipAssets(const ClipData&) {
    // The list is rebuilt on each call, so the returned reference shows the latest result only. It
    // stays empty when no picture is named.
    _clipAssets.clear();
    if (template_.spriteName && !template_.spriteName->empty())
        _clipAssets.push_back({0, *template_.spriteName, "Assets/AX/W0/" + *template_.spriteName, "TaskTimelineIllustration"});
    return _clipAssets;
}

Framework::Tasks::Task<void> OpenUIViewClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    // A capture replaces the picture for the share group: nothing to load then.
    if (template_.spriteName && !template_.spriteName->empty() && !OpenUIModule::ShareWantsCapture())
        keys.push_back(*template_.spriteName);
    return {};
}

void OpenViewBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || _hasRun) return;
    // Set before the checks below, so a clip without a view also counts as run and does not start
    // again.
    _hasRun = true;
    if (viewType == OpenViewType::None || playable.director == nullptr) return;
    TimelineManager& manager = TimelineManager::Get();
    manager.IsPlaying(false);
    if (manager.timelineSkip) manager.timelineSkip->HideTimelineSkipUi();
    auto* bus = Core::Event::EventManager::Instance();
    if (bus == nullptr) return;
    const TimelineHold hold = TimelineHold::Take(playable.director);
    const double duration = playable.duration;
    // std::function can be copied, and a plain bool would be copied with it. The shared flag makes
    // a second call do nothing, whichever copy is called.
    auto closed = std::make_shared<bool>(false);
    std::function<void()> onClose = [hold, duration, closed] {
        TimelineManager* m = TimelineManager::Existing();
        // Once, and only for the play it held.
        if (*closed || m == nullptr || !hold.Current()) return;
        *closed = true;
        if (m->timelineSkip) m->timelineSkip->ShowTimelineSkipUi(hold.director->time);
        hold.director->time += duration;
        m->IsPlaying(true);
    };
    auto e = bus->getGameEvent();
    e->ID(Core::Event::GameEventDef::OpenNameEditorUI);
    // The receiver reads these by position: the close function is 0, the view type 1, the flag 2
    // and the language id 3.
    e->AddData(onClose, static_cast<int32_t>(viewType), true, languageId);
    bus->fireEvent(e);
}

std::shared_ptr<engine::Playable> OpenViewClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    return graph.Create(std::make_shared<OpenViewBehaviour>(template_));
}

void RegisterOpenUiViewClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["OpenUIViewTrack"] = [] { return std::make_shared<OpenUIViewTrack>(); };
    kinds.clips["OpenUIViewClip"] = [](const json& c, int) {
        auto clip = std::make_shared<OpenUIViewClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        OpenUIViewBehaviour& b = clip->template_;
        // The limits here and below are the highest values of their enums; a new enumerator needs
        // its limit raised too, or the reader refuses it.
        b.type = OpenUiEnum<OpenUIInfo::OpenUI>(t, "type", 2);
        // An absent or null name leaves the optional empty, which CheckIsEmptyClip reports as an
        // empty clip. An empty string does not count as empty there, though both lead to a
        // capture.
        if (t.contains("spriteName") && !t["spriteName"].is_null()) b.spriteName = TimelineReaderString(t, "spriteName");
        b.systemType = OpenUiEnum<OpenUIInfo::SystemType>(t, "systemType", 3);
        b.isOtherUI = TimelineReaderBool(t, "isOtherUI", false);
        b.otherType = OpenUiEnum<OpenUIInfo::OtherUI>(t, "otherType", 3);
        b.HideAllNpc = TimelineReaderBool(t, "HideAllNpc", true);
        return clip;
    };
    kinds.clips["OpenViewClip"] = [](const json& c, int) {
        auto clip = std::make_shared<OpenViewClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        clip->template_.viewType = OpenUiEnum<OpenViewType>(t, "viewType", 3);
        clip->template_.languageId = TimelineReaderInt(t, "languageId", 0);
        return clip;
    };
}

}  // namespace story
