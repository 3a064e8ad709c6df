#include "tools/tessily_story/story_task_npcs.h"

#include <cmath>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "runtime/core/event_manager.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/world_config_table_instance.h"
#include "services/lua/binding/lua_binding.h"
#include "story/entry/hook_override.h"
#include "story/entry/story_world_entry.h"
#include "story/entry/story_world_host.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_behavior_manager_lua.h"
#include "story/npc/npc_controller_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/timeline_manager.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_cutscene_npcs.h"
#include "tools/shared/cutscene_run_package.h"
#include "tools/tessily_story/story_scene_run.h"

namespace {

constexpr float kTaskNpcsFrame = 1.0f / 30;
// A placement that loads nothing for this long is given up.
constexpr int kTaskNpcsPlaceFrames = 30 * 10;

struct StoryTaskNpcsLua {};

double TaskNpcsRound(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// The task line's world.
constexpr int32_t kTaskNpcsWorld = 1;

void TaskNpcsPut(nlohmann::ordered_json j) { tools::LineWriter::Write(j.dump()); }

// The task line's virtual clock, which every frame of the world moves.
void TaskNpcsClock(float seconds) { Global::FrameClock::Default().Advance(seconds); }

}  // namespace

struct StoryTaskNpcs::State {
    double now = 0;
    // The run's one package: the world's sections and masks, the characters' models, props and clips.
    std::unique_ptr<CutsceneRunPackage> package;
    // World 1 as a switch enters it; its characters outlive the lines told of them.
    std::unique_ptr<StorySampleWorld> world;
    std::unique_ptr<CutsceneRunNpcs> cast;
    std::vector<uint32_t> observers;
    uint64_t completeId = 0;
    // The module's own placement, wrapped with its report while the run lasts.
    std::optional<story::HookOverride<std::function<void(int32_t, bool, std::function<void()>, bool)>>> placeNpcs;
    int32_t endedTask = 0;
    // Placements asked for and not done yet.
    int placing = 0;

    story::NpcControllerManager* manager() const { return cast ? cast->manager() : nullptr; }

    void Placed(int32_t task) {
        nlohmann::ordered_json npcs = nlohmann::ordered_json::array();
        if (story::NpcControllerManager* m = manager())
            for (story::NpcInfo* info : m->GetCurrentNpcSlots()) {
                if (!info || !info->NpcController) continue;
                const auto p = info->NpcController->position();
                npcs.push_back({{"id", info->NpcController->NPCID()},
                                {"position", {TaskNpcsRound(p.x), TaskNpcsRound(p.y)}},
                                {"state", info->NpcState}});
            }
        TaskNpcsPut({{"event", "npc_placed"}, {"task", task}, {"npcs", npcs}});
    }
};

StoryTaskNpcs::StoryTaskNpcs(config::FlatbufferObjManager& tables, const std::string& assets, const std::string& data)
    : s_(std::make_unique<State>()) {
    State* s = s_.get();
    // The world's row of the worlds table, which the switch reads its areas and navigation tables by.
    auto worlds = Global::Singleton::GetInstance<Global::WorldConfigTableInstance>();
    const Framework::Tasks::Task<void> worldsLoad = worlds->InitAsync();
    const std::optional<Global::WorldConfigRow> row =
        worldsLoad.IsCompleted() && !worldsLoad.IsFaulted() ? worlds->GetWorldConfig(kTaskNpcsWorld) : std::nullopt;
    if (!row) {
        error_ = std::string("the worlds table (") + Global::WorldConfigTableInstance::WorldTableLocation + ") has no row of world 1";
        return;
    }
    // The characters load their models, props and clips from the run's
    // package as the world places them; the world's opening adds the sections
    // with their masks' materials and opens it.
    s->package = std::make_unique<CutsceneRunPackage>(data);
    AddStoryCharacterAssets(assets, s->package->Writer());
    s->world = std::make_unique<StorySampleWorld>();
    if (!s->world->Open(assets, data, kTaskNpcsWorld, s->package.get(), true)) {
        error_ = "world 1 did not load";
        return;
    }
    for (const std::string& m : s->world->MissingMaps())
        error_ += (error_.empty() ? "" : "; ") + std::string("world 1: cannot load ") + m;
    if (!error_.empty()) return;
    // The camera looks at the square's furniture, which its render grid streams in.
    s->world->WorldHost()->LookAt(0, -3);
    for (int frame = 0; frame < kTaskNpcsPlaceFrames; ++frame) s->world->Frame(kTaskNpcsFrame, TaskNpcsClock);
    nlohmann::ordered_json line{{"event", "world"}};
    const nlohmann::ordered_json summary = s->world->Summary();
    for (const auto& [k, v] : summary.items()) line[k] = v;
    TaskNpcsPut(std::move(line));
    story::NpcControllerManager* worldNpcs = story::NpcControllerManager::Current();
    if (worldNpcs == nullptr) {
        error_ = "world 1 switched without its character manager";
        return;
    }
    // The characters' own lines, keyed apart from the task line's steps; each
    // walk's way on the world's maps is a line of the walker's own.
    StorySampleWorld* world = s->world.get();
    s->cast = std::make_unique<CutsceneRunNpcs>(
        *worldNpcs, tables, s->now,
        [](nlohmann::ordered_json j) {
            nlohmann::ordered_json out{{"event", j.value("step", std::string())}};
            for (const auto& [k, v] : j.items())
                if (k != "step") out[k] = v;
            TaskNpcsPut(std::move(out));
        },
        [world](float dt) { world->Frame(dt, TaskNpcsClock); },
        [](int32_t npc, const storyworld::NavPath& path) {
            nlohmann::ordered_json points = nlohmann::ordered_json::array();
            if (path)
                for (const engine::Vector2& p : *path) points.push_back({TaskNpcsRound(p.x), TaskNpcsRound(p.y)});
            TaskNpcsPut({{"event", "npc"}, {"id", npc}, {"command", "path"}, {"points", points}});
        });
    if (!s->cast->error().empty()) return;
    // The task placement of world 1; the behaviour cut-scenes are the stored ones beside the task cut-scenes.
    if (!world->WorldHost()->AttachCharacters(kTaskNpcsWorld))
        std::cerr << "tessily_story: world 1's task records did not load; the characters stand at the origin\n";

    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    // The module's own placement at a cut-scene's end, reported once it is done.
    s->placeNpcs.emplace(module.hooks.setupNpc4Task, [s](int32_t taskId, bool skipped, std::function<void()> complete, bool pre) {
        if (!s->manager() || !s->placeNpcs->real()) return;
        ++s->placing;
        s->placeNpcs->real()(
            taskId, skipped,
            [s, taskId, complete = std::move(complete)] {
                --s->placing;
                if (complete) complete();
                s->Placed(taskId);
            },
            pre);
    });
    s->completeId = module.AddOnTimelineComplete(
        [s](bool realFinish, story::TimelineStopReason reason, int32_t taskId, const story::StoryDcStruct&) {
            s->endedTask = taskId;
            TaskNpcsPut({{"event", "timeline_complete"}, {"task", taskId}, {"realFinish", realFinish},
                         {"reason", story::TimelineStopReasonName(reason)}});
        });
    auto* bus = Core::Event::EventManager::Instance();
    s->observers.push_back(bus->RegisterObserver(story::TaskTimelineModule::kTaskTimelinePlay, [](Core::Event::GameEvent&) {
        story::TaskTimelineModule* m = story::TaskTimelineModule::Existing();
        const int32_t task = m ? m->TaskId() : 0;
        std::optional<story::TaskCutsceneRow> row = m && m->hooks.taskRow ? m->hooks.taskRow(task) : std::nullopt;
        TaskNpcsPut({{"event", "timeline_play"}, {"task", task}, {"timeline", row ? row->Animation : std::string()}});
    }));
    s->observers.push_back(bus->RegisterObserver(story::TaskTimelineModule::kTaskEnd, [s](Core::Event::GameEvent&) {
        TaskNpcsPut({{"event", "task_end"}, {"task", s->endedTask}});
    }));
}

StoryTaskNpcs::~StoryTaskNpcs() {
    story::NPCBehaviorManager::Instance().Reset();
    if (story::TaskTimelineModule* m = story::TaskTimelineModule::Existing()) {
        m->RemoveOnTimelineComplete(s_->completeId);
        s_->placeNpcs.reset();
    }
    if (auto* bus = Core::Event::EventManager::Instance())
        for (uint32_t o : s_->observers) bus->UnRegisterObserver(o);
    // The lines let go of the world's characters before the world goes.
    s_->cast.reset();
    s_->world.reset();
}

const std::string& StoryTaskNpcs::error() const { return error_.empty() && s_->cast ? s_->cast->error() : error_; }

void StoryTaskNpcs::Step(float dt) {
    s_->now += dt;
    s_->cast->Step(dt);
    if (after_) after_();
}

story::StoryWorldHost* StoryTaskNpcs::WorldHost() const { return s_->world ? s_->world->WorldHost() : nullptr; }

void StoryTaskNpcs::Install(Lua::Env& lua) {
    story::InstallNPCBehaviorBindings(lua);
    State* s = s_.get();
    Lua::Class<StoryTaskNpcsLua>(lua, "StoryTaskNpcs")
        // The task's characters, as the world places them when it opens on that task.
        .Static("Place", [this, s](int32_t task) {
            story::NpcControllerManager* m = s->manager();
            if (!m) return false;
            bool placed = false;
            m->SetupNpc4Task(task, false, [&placed] { placed = true; });
            for (int frame = 0; frame < kTaskNpcsPlaceFrames && !placed; ++frame) {
                Step(kTaskNpcsFrame);
            }
            if (placed) s->Placed(task);
            return placed;
        })
        .StaticProperty("Placing", [s] { return s->placing > 0; })
        // The behaviour side's own line: what it did for a task.
        .Static("Line", [](std::string event, int32_t task) { TaskNpcsPut({{"event", event}, {"task", task}}); })
        // Frames of the characters until fn returns true (false when the frames run out first).
        .Static("PlayFrames", [this](std::function<bool()> done, int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                Step(kTaskNpcsFrame);
                if (done()) return true;
            }
            return false;
        });
}
