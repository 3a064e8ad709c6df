#include "story/timeline/timeline_manager_lua.h"

#include "services/lua/binding/lua_binding.h"
#include "story/timeline/timeline_manager.h"

namespace story {

namespace {

TimelineManager& TimelineLuaPlayer() { return TimelineManager::Get(); }

// The class tables of the two enumerations.
struct TimelineLuaStopReasons {};
struct TimelineLuaStopModes {};

}  // namespace

void InstallTimelineBindings(Lua::Env& env) {
    Lua::Class<TimelinePause>(env, "TimelinePause")
        .Field("IsPlayTime", &TimelinePause::IsPlayTime)
        .Method("SetCurDialog", &TimelinePause::SetCurDialog)
        .Method("SetCurDialogEnd", &TimelinePause::SetCurDialogEnd)
        .Static("TimeEqual", [](float t, float block) { return TimelinePause::TimeEqual(t, block); });
    Lua::Class<TimelineSkip>(env, "TimelineSkip")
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
    Lua::Class<TimelineData>(env, "TimelineData")
        .Field("currentThreeInOneIndex", &TimelineData::currentThreeInOneIndex)
        .Property("ThreeInOneCount", [](TimelineData* d) { return d->ThreeInOneCount; })
        .Method("Dispose", &TimelineData::Dispose);
    Lua::Class<TimelineFrameCount>(env, "TimelineFrameCount")
        .Property("maxFrameRate", [](TimelineFrameCount* f) { return f->maxFrameRate; })
        .Property("minFrameRate", [](TimelineFrameCount* f) { return f->minFrameRate; })
        .Property("averageFrameRate", [](TimelineFrameCount* f) { return f->averageFrameRate; })
        .Method("StartRecord", &TimelineFrameCount::StartRecord)
        .Method("StopRecord", &TimelineFrameCount::StopRecord);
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
        .StaticProperty("timelinePause", [] { return TimelineLuaPlayer().timelinePause.get(); })
        .StaticProperty("timelineSkip", [] { return TimelineLuaPlayer().timelineSkip.get(); })
        .StaticProperty("timelineData", [] { return TimelineLuaPlayer().timelineData.get(); })
        .StaticProperty("timelineFrame", [] { return TimelineLuaPlayer().timelineFrame; })
        .Static("Stop", [] { TimelineLuaPlayer().Stop(); })
        .Static("Cancel", [] { TimelineLuaPlayer().Cancel(); })
        .Static("Skip", [] { TimelineLuaPlayer().Skip(); })
        .Static("Finish", [](int32_t mode) { TimelineLuaPlayer().Finish(static_cast<TimelineStopMode>(mode)); })
        .Static("PauseTimeline", [] { TimelineLuaPlayer().PauseTimeline(); })
        .Static("ResumeTimeline", [] { TimelineLuaPlayer().ResumeTimeline(); })
        .Static("HideTimelineNpc", [] { TimelineLuaPlayer().HideTimelineNpc(); })
        .Static("ShowTimelineNpc", [](bool cancel) { TimelineLuaPlayer().ShowTimelineNpc(cancel); })
        .Static("GetTimelineNpcs",
                [] { return TimelineLuaPlayer().GetTimelineNpcs().value_or(std::vector<int32_t>{}); });
    Lua::Class<TimelineLuaStopReasons>(env, "TimelineStopReason")
        .StaticProperty("None", [] { return 0; })
        .StaticProperty("Success", [] { return 1; })
        .StaticProperty("Cancel", [] { return 2; })
        .StaticProperty("Skip", [] { return 3; })
        .StaticProperty("Error", [] { return -1; });
    Lua::Class<TimelineLuaStopModes>(env, "TimelineStopMode")
        .StaticProperty("ApplicationQuit", [] { return 0; })
        .StaticProperty("Manual", [] { return 1; })
        .StaticProperty("Finish", [] { return 2; });
}

}  // namespace story
