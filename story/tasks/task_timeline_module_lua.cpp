/*
 * Opens the task cut-scene module to Lua scripts: playing, skipping and pausing, its state flags,
 * its record and its three subscriber lists. Each module binding fetches the module when it is
 * called and forwards to it, so no state is kept here. Enum values cross as plain integers in both
 * directions. Subscribers are handed a copy of the record, while the storyDcStruct property hands
 * out a pointer to the module's own, so that property is the way for a script to edit the real
 * one.
 */
#include "story/tasks/task_timeline_module_lua.h"

#include "services/lua/binding/lua_binding.h"
#include "story/tasks/task_timeline_module.h"

namespace story {

namespace {

// Empty tag: the source values are static properties, so the binding needs a C++ type only to hang
// the Lua name on.
struct TaskTimelineLuaSources {};

// Looked up at every call rather than captured at install, so no binding holds on to an instance
// that has since been removed.
TaskTimelineModule& TaskTimelineLuaModule() { return TaskTimelineModule::Get(); }

}  // namespace

void InstallTaskTimelineBindings(Lua::Env& env) {
    using Record = std::shared_ptr<StoryDcStruct>;
    Lua::Class<StoryDcStruct>(env, "StoryDcStruct")
        .Static("New", [] { return std::make_shared<StoryDcStruct>(); })
        .Field("storyInlet", &StoryDcStruct::storyInlet)
        .Field("branchId", &StoryDcStruct::branchId)
        .Field("taskId", &StoryDcStruct::taskId)
        .Field("action", &StoryDcStruct::action)
        .Field("chapterId", &StoryDcStruct::chapterId)
        .Field("skipType", &StoryDcStruct::skipType)
        .Field("frameRate", &StoryDcStruct::frameRate)
        .Field("maxFrameRate", &StoryDcStruct::maxFrameRate)
        .Field("minFrameRate", &StoryDcStruct::minFrameRate);
    Lua::Class<TaskTimelineLuaSources>(env, "TimelineSource")
        .StaticProperty("Normal", [] { return static_cast<int32_t>(TimelineSource::Normal); })
        .StaticProperty("Task", [] { return static_cast<int32_t>(TimelineSource::Task); })
        .StaticProperty("PetInteract", [] { return static_cast<int32_t>(TimelineSource::PetInteract); });
    Lua::Class<TaskTimelineModule>(env, "TaskTimelineModule")
        // The scripts report a task's cut-scene over to the host.
        .Static("OnTimelineComplete",
                [](int32_t taskId) {
                    // Calling an empty std::function throws, so without a host handler the
                    // script's call does nothing.
                    if (TaskTimelineModule::ScriptsCutsceneEnded) TaskTimelineModule::ScriptsCutsceneEnded(taskId);
                })
        // By task id, or by asset name (then noTaskShowSkip comes second); the source defaults to Task.
        .Static("PlayTimeline",
                [](Lua::LuaValue what, std::optional<Lua::LuaValue> second, std::optional<Lua::LuaValue> third,
                   std::optional<int32_t> fourth) {
                    // An absent, nil or non-string argument becomes an empty string, which is also
                    // the C++ default for activityType.
                    auto text = [](const std::optional<Lua::LuaValue>& v) {
                        return v && v->type() == Lua::LuaType::String ? v->AsString() : std::string();
                    };
                    auto source = [](std::optional<int64_t> v) {
                        return v ? static_cast<TimelineSource>(*v) : TimelineSource::Task;
                    };
                    // The Lua type of the first argument picks the overload and the meaning of the
                    // rest. ("Walk", false, "Fish", 2) is name, noTaskShowSkip, activity, source;
                    // (101, "Fish", 2) is task id, activity, source. A string of digits such as
                    // "101" still counts as an asset name.
                    if (what.type() == Lua::LuaType::String) {
                        const bool showSkip = second && second->AsBool();
                        TaskTimelineLuaModule().PlayTimeline(what.AsString(), showSkip, text(third), source(fourth));
                        return;
                    }
                    // In the task id form the source is the third argument. An explicit nil is
                    // filtered out before AsInteger, so it falls back to Task just like a missing
                    // argument.
                    std::optional<int64_t> src;
                    if (third && !third->IsNil()) src = third->AsInteger();
                    TaskTimelineLuaModule().PlayTimeline(static_cast<int32_t>(what.AsInteger()), text(second),
                                                         source(src));
                })
        .Static("TimelineSkip", [] { TaskTimelineLuaModule().TimelineSkip(); })
        .Static("PauseTimeline", [] { TaskTimelineLuaModule().PauseTimeline(); })
        .Static("ResumeTimeline", [] { TaskTimelineLuaModule().ResumeTimeline(); })
        .Static("Dispose", [] { TaskTimelineLuaModule().Dispose(); })
        .StaticProperty("IsInTask", [] { return TaskTimelineLuaModule().IsInTask(); })
        .StaticProperty("IsInMainTask", [] { return TaskTimelineLuaModule().IsInMainTask(); })
        .StaticProperty("TaskId", [] { return TaskTimelineLuaModule().TaskId(); })
        .StaticProperty("storyDcStruct", [] { return &TaskTimelineLuaModule().storyDcStruct(); })
        .StaticProperty(
            "timelineSource", [] { return static_cast<int32_t>(TaskTimelineLuaModule().timelineSource); },
            [](int32_t s) { TaskTimelineLuaModule().timelineSource = static_cast<TimelineSource>(s); })
        .StaticProperty(
            "NeedSkipEvent", [] { return TaskTimelineLuaModule().NeedSkipEvent; },
            [](bool on) { TaskTimelineLuaModule().NeedSkipEvent = on; })
        .Static("AddOnTimelineStart",
                [](std::function<void(Record)> fn) {
                    // The record arrives by reference, so each call copies it into a shared
                    // pointer the script may keep afterwards. One handler's edits reach neither
                    // the module nor the next handler. The returned id is what the matching
                    // removal takes.
                    return TaskTimelineLuaModule().AddOnTimelineStart(
                        [fn](const StoryDcStruct& r) { fn(std::make_shared<StoryDcStruct>(r)); });
                })
        .Static("AddOnTimelineSkip",
                [](std::function<void(Record)> fn) {
                    return TaskTimelineLuaModule().AddOnTimelineSkip(
                        [fn](const StoryDcStruct& r) { fn(std::make_shared<StoryDcStruct>(r)); });
                })
        .Static("AddOnTimelineComplete",
                [](std::function<void(bool, int32_t, int32_t, Record)> fn) {
                    return TaskTimelineLuaModule().AddOnTimelineComplete(
                        [fn](bool real, TimelineStopReason reason, int32_t taskId, const StoryDcStruct& r) {
                            // The stop reason goes to Lua as its number, and scripts compare it as
                            // such.
                            fn(real, static_cast<int32_t>(reason), taskId, std::make_shared<StoryDcStruct>(r));
                        });
                })
        .Static("RemoveOnTimelineStart", [](uint64_t id) { TaskTimelineLuaModule().RemoveOnTimelineStart(id); })
        .Static("RemoveOnTimelineSkip", [](uint64_t id) { TaskTimelineLuaModule().RemoveOnTimelineSkip(id); })
        .Static("RemoveOnTimelineComplete", [](uint64_t id) { TaskTimelineLuaModule().RemoveOnTimelineComplete(id); });
}

}  // namespace story
