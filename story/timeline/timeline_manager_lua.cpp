/*
 * Registers the cut-scene player and its companions as Lua classes in one environment. The
 * player's entries are static and fetch the player again at each call, so scripts use
 * CS.TimelineManager with a dot and no instance. Pause, skip and data objects cross the border as
 * shared pointers: a script can make one, hand it to the player and keep it. The module properties
 * first make the player's module, then return the face found under CS, so those faces must be
 * installed by the time a script reads them. Preparation runs as a coroutine and answers through a
 * callback.
 */
#include "story/timeline/timeline_manager_lua.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/timeline.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/task.h"
#include "runtime/logging/debug.h"
#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_module_lua.h"
#include "story/timeline/animation_module.h"
#include "story/timeline/timeline_asset_reader.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/track_modules_lua.h"

namespace story {

namespace {

// Fetched at each call instead of being kept by the bindings. The first script access may
// therefore be what creates the player, since Get makes it on first use.
TimelineManager& TimelineLuaPlayer() { return TimelineManager::Get(); }

// The class tables of the two enumerations.
struct TimelineLuaStopReasons {};
// Like the struct above it, this is an empty tag: Lua::Class needs a C++ type of its own for each
// table, and no object of it is made here.
struct TimelineLuaStopModes {};

// A module's Lua face, "CS.<name>", once the player has the module.
Lua::LuaTable TimelineLuaModuleFace(const Lua::Env& env, const char* name) {
    // A missing CS table and a missing face both end in a handle that is not valid, so callers
    // need just the one IsValid test. InstallTimelineBindings relies on this when it runs on an
    // environment where nothing is registered yet.
    const auto cs = env.Global().Get<Lua::LuaTable>("CS");
    return cs.IsValid() ? cs.Get<Lua::LuaTable>(name) : Lua::LuaTable();
}

// A module property: the player makes its module, Lua gets the module's face.
template <class M>
auto TimelineLuaModuleGetter(const Lua::Env* env, M& (TimelineManager::*module)(), const char* face) {
    // The environment is captured by address, so it must stay where it is for as long as scripts
    // can read the property. The result of the module call is dropped on purpose: the call is
    // there to create and initialize the module on first use.
    return [env, module, face] {
        (TimelineLuaPlayer().*module)();
        // Looked up at each read, not once at installation, so a script gets whatever face stands
        // under the name at that moment, including one a host put there.
        return TimelineLuaModuleFace(*env, face);
    };
}

// done(ok, message) once the cut-scene's assets are loaded or the preparation failed.
Framework::Tasks::Task<void> TimelineLuaPrepare(std::shared_ptr<engine::TimelineAsset> asset,
                                                std::function<void(bool, std::string)> done) {
    // Doubles as the outcome: an empty text means success, anything else is the message for the
    // script.
    std::string failure;
    try {
        // The asset and the callback are taken by value, so they live in the coroutine's own frame
        // and outlast the Lua call that started it. The task stays in a named local across the
        // await. Starting it and awaiting it are both inside the try, so a throw from either
        // reaches the script as a failure.
        auto prepare = TimelineLuaPlayer().PrepareAssetsAsync(std::move(asset));
        co_await prepare;
    } catch (const std::exception& e) {
        failure = e.what();
        // An exception with an empty what() would otherwise read as success, because the line
        // below takes an empty text for ok.
        if (failure.empty()) failure = "the preparation failed";
    }
    // Called outside the try, so an exception thrown by the callback itself is not turned into a
    // failed preparation and the callback is not called a second time. Success gives (true, ""), a
    // failure (false, message).
    if (done) done(failure.empty(), failure);
}

}  // namespace

// The environment's address goes into the module getters below, so env must outlive the use of
// these tables. Installation makes no track module; that waits until a script reads one of the
// module properties.
void InstallTimelineBindings(Lua::Env& env) {
    // The module faces the player's module properties hand out, unless a
    // host installed its own (a dialog face over another module) before.
    if (!TimelineLuaModuleFace(env, "DialogModule").IsValid()) InstallDialogBindings(env);
    // This one face stands for the whole group: where it is present the call is skipped entirely,
    // so a host that brings its own must also bring the other faces the call would have installed.
    if (!TimelineLuaModuleFace(env, "DialogSelectModule").IsValid()) InstallTrackModuleBindings(env);
    // Scripts get name and duration to read but not to set. Read returns a shared pointer, so a
    // script can keep a cut-scene and pass the same object to PrepareAssetsAsync and later to
    // Play.
    Lua::Class<engine::TimelineAsset>(env, "TimelineAsset")
        .Property("name", [](engine::TimelineAsset* a) { return a->name; })
        .Property("duration", [](engine::TimelineAsset* a) { return a->duration(); })
        // A cut-scene from its stored text; nil when the text is refused (the reason is logged).
        .Static("Read", [](std::string text) {
            // Filled by the reader when it refuses the text. The script sees just nil, so the log
            // is where the reason can be found.
            std::string error;
            auto asset = TimelineAssetReader::TryRead(text, error);
            if (!asset) Debug::LogError("TimelineAsset.Read - " + error);
            return asset;
        });
    // There is no New here: scripts get a director from TimelineManager.Director or as the
    // argument of a play or stop callback. Its time can be written, while duration and isPlaying
    // are read-only.
    Lua::Class<engine::PlayableDirector>(env, "PlayableDirector")
        .Field("time", &engine::PlayableDirector::time)
        .Property("duration", [](engine::PlayableDirector* d) { return d->duration; })
        .Property("isPlaying", [](engine::PlayableDirector* d) { return d->isPlaying(); });
    // New returns a shared pointer because the player's timelinePause is one: a script can drive
    // its own controller first and then assign that same object to the player.
    Lua::Class<TimelinePause>(env, "TimelinePause")
        .Static("New", [] { return std::make_shared<TimelinePause>(); })
        .Field("IsPlayTime", &TimelinePause::IsPlayTime)
        // The player is the registry's: scripts pass CS.TimelineManager.
        .Method("Initialize", [](TimelinePause* p, engine::PlayableDirector* director, Lua::LuaValue) {
            // The script's second argument is accepted and ignored; the controller is tied to the
            // player fetched here, whatever the script passed.
            p->Initialize(director, &TimelineLuaPlayer());
        })
        .Method("PlayTimeLine",
                [](TimelinePause* p, std::shared_ptr<engine::TimelineAsset> asset) { p->PlayTimeLine(asset.get()); })
        .Method("UpdateScene", [](TimelinePause* p) { p->UpdateScene(Global::FrameClock::Current().deltaTime()); })
        .Method("SetCurDialog", &TimelinePause::SetCurDialog)
        .Method("SetCurDialogEnd", &TimelinePause::SetCurDialogEnd)
        .Static("TimeEqual", [](float t, float block) { return TimelinePause::TimeEqual(t, block); });
    // The five callbacks are plain fields that a script fills with functions of its own, while
    // NpcList can be read but not replaced from Lua.
    Lua::Class<TimelineSkip>(env, "TimelineSkip")
        .Static("New", [] { return std::make_shared<TimelineSkip>(); })
        .Field("IsSowing", &TimelineSkip::IsSowing)
        .Field("showTimelineSkipBtnTime", &TimelineSkip::showTimelineSkipBtnTime)
        .Field("createTimelineSkipUiAct", &TimelineSkip::createTimelineSkipUiAct)
        .Field("destroyTimelineSkipUiAction", &TimelineSkip::destroyTimelineSkipUiAction)
        .Field("hideTimelineSkipUiAction", &TimelineSkip::hideTimelineSkipUiAction)
        .Field("showTimelineSkipUiAction", &TimelineSkip::showTimelineSkipUiAction)
        .Field("enableSkipButtonAction", &TimelineSkip::enableSkipButtonAction)
        .Property("NpcList", [](TimelineSkip* s) { return s->NpcList; })
        .Method("CreateTimelineSkipUi", &TimelineSkip::CreateTimelineSkipUi)
        .Method("ShowTimelineSkipUi", &TimelineSkip::ShowTimelineSkipUi)
        .Method("HideTimelineSkipUi", &TimelineSkip::HideTimelineSkipUi)
        .Method("DestroyTimelineSkipUi", &TimelineSkip::DestroyTimelineSkipUi)
        .Method("EnableSkipButton", &TimelineSkip::EnableSkipButton)
        .Method("GetThreeInOneEventCount", &TimelineSkip::GetThreeInOneEventCount)
        .Method("Dispose", &TimelineSkip::Dispose);
    // The index can be written by scripts, but the count is read-only here: it comes from
    // collecting a cut-scene's tracks, and Dispose sets both back to 0.
    Lua::Class<TimelineData>(env, "TimelineData")
        .Static("New", [] { return std::make_shared<TimelineData>(); })
        .Field("currentThreeInOneIndex", &TimelineData::currentThreeInOneIndex)
        .Property("ThreeInOneCount", [](TimelineData* d) { return d->ThreeInOneCount; })
        .Method("Dispose", &TimelineData::Dispose);
    // Without a New, scripts use the counter the player points to. The player holds it as a plain
    // pointer, so assigning timelineFrame passes no ownership.
    Lua::Class<TimelineFrameCount>(env, "TimelineFrameCount")
        .Property("maxFrameRate", [](TimelineFrameCount* f) { return f->maxFrameRate; })
        .Property("minFrameRate", [](TimelineFrameCount* f) { return f->minFrameRate; })
        .Property("averageFrameRate", [](TimelineFrameCount* f) { return f->averageFrameRate; })
        .Method("StartRecord", &TimelineFrameCount::StartRecord)
        .Method("StopRecord", &TimelineFrameCount::StopRecord);
    Lua::Class<AnimationModule>(env, "AnimationModule");
    // The getters of OnPlayEvent and OnStopEvent return copies of the player's lists. Adding a
    // handler to a fetched list does not reach the player until the script assigns the whole list
    // back, and that assignment replaces the handlers that were there. Reasons and modes travel as
    // plain integers.
    Lua::Class<TimelineManager>(env, "TimelineManager")
        .StaticProperty("IsPlaying", [] { return TimelineLuaPlayer().IsPlaying(); },
                        [](bool playing) { TimelineLuaPlayer().IsPlaying(playing); })
        .StaticProperty("IsReady", [] { return TimelineLuaPlayer().IsReady; },
                        [](bool ready) { TimelineLuaPlayer().IsReady = ready; })
        .StaticProperty("IsFinished", [] { return TimelineLuaPlayer().IsFinished(); })
        .StaticProperty("IsInitialized", [] { return TimelineLuaPlayer().IsInitialized(); })
        .StaticProperty("IsEmptyAssetName", [] { return TimelineLuaPlayer().IsEmptyAssetName; },
                        [](bool empty) { TimelineLuaPlayer().IsEmptyAssetName = empty; })
        .StaticProperty("PreviewTimelineType", [] { return TimelineLuaPlayer().PreviewTimelineType; },
                        [](int32_t type) { TimelineLuaPlayer().PreviewTimelineType = type; })
        .StaticProperty("stopReason", [] { return static_cast<int32_t>(TimelineLuaPlayer().stopReason); },
                        [](int32_t reason) { TimelineLuaPlayer().stopReason = static_cast<TimelineStopReason>(reason); })
        .StaticProperty("timelinePause", [] { return TimelineLuaPlayer().timelinePause; },
                        [](std::shared_ptr<TimelinePause> p) { TimelineLuaPlayer().timelinePause = std::move(p); })
        .StaticProperty("timelineSkip", [] { return TimelineLuaPlayer().timelineSkip; },
                        [](std::shared_ptr<TimelineSkip> s) { TimelineLuaPlayer().timelineSkip = std::move(s); })
        .StaticProperty("timelineData", [] { return TimelineLuaPlayer().timelineData; },
                        [](std::shared_ptr<TimelineData> d) { TimelineLuaPlayer().timelineData = std::move(d); })
        .StaticProperty("timelineFrame", [] { return TimelineLuaPlayer().timelineFrame; },
                        [](TimelineFrameCount* f) { TimelineLuaPlayer().timelineFrame = f; })
        .StaticProperty("Director", [] { return TimelineLuaPlayer().Director(); })
        .StaticProperty("OnPlayEvent", [] { return TimelineLuaPlayer().OnPlayEvent; },
                        [](std::vector<TimelineManager::PlayCallback> v) { TimelineLuaPlayer().OnPlayEvent = std::move(v); })
        .StaticProperty("OnStopEvent", [] { return TimelineLuaPlayer().OnStopEvent; },
                        [](std::vector<TimelineManager::StopCallback> v) { TimelineLuaPlayer().OnStopEvent = std::move(v); })
        .StaticProperty("DialogModule", TimelineLuaModuleGetter(&env, &TimelineManager::DialogModule, "DialogModule"))
        .StaticProperty("DialogSelectModule", TimelineLuaModuleGetter(&env, &TimelineManager::DialogSelectModule, "DialogSelectModule"))
        .StaticProperty("IllustrationModule", TimelineLuaModuleGetter(&env, &TimelineManager::IllustrationModule, "IllustrationModule"))
        .StaticProperty("OpenUIModule", TimelineLuaModuleGetter(&env, &TimelineManager::OpenUIModule, "OpenUIModule"))
        // No members of its own: scripts only hold it and pass it on.
        .StaticProperty("AnimationModule", [] { return &TimelineLuaPlayer().AnimationModule(); })
        .Static("Init", [] { TimelineLuaPlayer().Init(); })
        .Static("InitInEditor", [] { TimelineLuaPlayer().InitInEditor(); })
        .Static("OnDestroy", [] { TimelineLuaPlayer().OnDestroy(); })
        .Static("Update", [] { TimelineLuaPlayer().Update(); })
        .Static("Play",
                [](std::shared_ptr<engine::TimelineAsset> asset, TimelineManager::PlayCallback onPlay,
                   TimelineManager::StopCallback onStop) {
                    // A nil asset is ignored: the running cut-scene is left alone and neither
                    // callback is called or registered.
                    if (asset) TimelineLuaPlayer().Play(std::move(asset), std::move(onPlay), std::move(onStop));
                })
        .Static("PrepareAssetsAsync",
                [](std::shared_ptr<engine::TimelineAsset> asset, std::function<void(bool, std::string)> done) {
                    // Answered before the call returns and without touching the player, so a
                    // script must be ready for its callback to run inside PrepareAssetsAsync.
                    if (!asset) {
                        if (done) done(false, "no cut-scene");
                        return;
                    }
                    // The returned task is not kept, so the callback is the script's way to hear
                    // the outcome. A script that passes none can still read IsReady.
                    TimelineLuaPrepare(std::move(asset), std::move(done));
                })
        .Static("Stop", [] { TimelineLuaPlayer().Stop(); })
        .Static("Cancel", [] { TimelineLuaPlayer().Cancel(); })
        .Static("Skip", [] { TimelineLuaPlayer().Skip(); })
        .Static("Finish", [](int32_t mode) { TimelineLuaPlayer().Finish(static_cast<TimelineStopMode>(mode)); })
        .Static("PauseTimeline", [] { TimelineLuaPlayer().PauseTimeline(); })
        .Static("ResumeTimeline", [] { TimelineLuaPlayer().ResumeTimeline(); })
        .Static("HideTimelineNpc", [] { TimelineLuaPlayer().HideTimelineNpc(); })
        .Static("ShowTimelineNpc", [](bool cancel) { TimelineLuaPlayer().ShowTimelineNpc(cancel); })
        .Static("GetTimelineNpcs",
                [] { return TimelineLuaPlayer().GetTimelineNpcs().value_or(std::vector<int32_t>{}); })
        .Static("GetTimelineNpc", [] {
            // The set becomes a list, so Lua gets the ids in ascending order and without
            // duplicates. When there are none this is an empty list, as with GetTimelineNpcs
            // above, whereas TryGetTimelineNpc below gives nil.
            const auto& npcs = TimelineLuaPlayer().GetTimelineNpc();
            return std::vector<int32_t>(npcs.begin(), npcs.end());
        })
        // The ids, or nil when the cut-scene directs none.
        .Static("TryGetTimelineNpc", [] {
            // The bool result can be dropped because the optional already tells the two cases
            // apart: left empty, it becomes nil in Lua.
            std::optional<std::vector<int32_t>> ids;
            TimelineLuaPlayer().TryGetTimelineNpc(ids);
            return ids;
        });
    // The numbers repeat those of the C++ enumeration by hand and must change together with it.
    // The stopReason property casts straight between the two, so a script that sets Cancel stores
    // 2 and the stop handlers then receive 2.
    Lua::Class<TimelineLuaStopReasons>(env, "TimelineStopReason")
        .StaticProperty("None", [] { return 0; })
        .StaticProperty("Success", [] { return 1; })
        .StaticProperty("Cancel", [] { return 2; })
        .StaticProperty("Skip", [] { return 3; })
        .StaticProperty("Error", [] { return -1; });
    // Finish casts the number it is given to TimelineStopMode, so these values too have to match
    // the enumeration: Manual must stay 1 to select a manual stop.
    Lua::Class<TimelineLuaStopModes>(env, "TimelineStopMode")
        .StaticProperty("ApplicationQuit", [] { return 0; })
        .StaticProperty("Manual", [] { return 1; })
        .StaticProperty("Finish", [] { return 2; });
}

}  // namespace story
