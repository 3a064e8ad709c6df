#include "tools/story_task_npcs.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "engine/file_reader.h"

#include <nlohmann/json.hpp>

#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/world_config_table_instance.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_behavior_manager_lua.h"
#include "story/npc/npc_controller_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/timeline_manager.h"
#include "tools/story_cutscene_npcs.h"
#include "tools/story_sample_navigation.h"

namespace fs = std::filesystem;

namespace {

constexpr float kTaskNpcsFrame = 1.0f / 30;
// A placement that loads nothing for this long is given up.
constexpr int kTaskNpcsPlaceFrames = 30 * 10;

struct StoryTaskNpcsLua {};

double TaskNpcsRound(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

// The task line's world, and its areas' navigation maps as its walk fixture lays them out.
constexpr int32_t kTaskNpcsWorld = 1;
constexpr const char* kTaskNpcsNavigation = "navigation/walk_w1.json";

void TaskNpcsPut(nlohmann::ordered_json j) { std::cout << j.dump() << "\n" << std::flush; }

}  // namespace

struct StoryTaskNpcs::State {
    double now = 0;
    // The walking maps outlive the characters that walk on them.
    std::unique_ptr<storyworld::NavigationAreaTables> areas;
    std::shared_ptr<storyworld::NavigationMapManager> nav;
    tools::NoAbilities abilities;
    std::unique_ptr<CutsceneRunNpcs> cast;
    std::vector<uint32_t> observers;
    uint64_t completeId = 0;
    // The module's placement, before the run wrapped it with its report.
    std::function<void(int32_t, bool, std::function<void()>, bool)> placeNpcs;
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
    const fs::path navPath = fs::path(assets) / kTaskNpcsNavigation;
    std::string navText;
    if (!engine::FileReader::ReadAll(navPath.string(), navText)) {
        error_ = "cannot read " + navPath.string();
        return;
    }
    // The navigation tables are those world 1's row of the worlds table names, as a switch to it reads them.
    auto worlds = Global::Singleton::GetInstance<Global::WorldConfigTableInstance>();
    const Framework::Tasks::Task<void> worldsLoad = worlds->InitAsync();
    const std::optional<Global::WorldConfigRow> row =
        worldsLoad.IsCompleted() && !worldsLoad.IsFaulted() ? worlds->GetWorldConfig(kTaskNpcsWorld) : std::nullopt;
    if (!row) {
        error_ = std::string("the worlds table (") + Global::WorldConfigTableInstance::WorldTableLocation + ") has no row of world 1";
        return;
    }
    s->areas = std::make_unique<storyworld::NavigationAreaTables>(tables);
    s->nav = std::make_shared<storyworld::NavigationMapManager>(tables);
    try {
        if (!LoadSampleNavigation(nlohmann::json::parse(navText), 0, *s->areas, *s->nav, s->abilities, &*row))
            error_ = "world 1's navigation maps did not load";
    } catch (const nlohmann::json::exception& e) {
        error_ = navPath.string() + ": " + e.what();
    }
    if (!error_.empty()) return;
    // The world's path finder over its maps, as a switch gives it; each
    // walk's way on the maps is a line of the walker's own.
    auto onMaps = story::StoryWorldEntry::MapPathFinder(s->nav);
    auto findPath = [onMaps](engine::Vector2 from, engine::Vector2 to, int32_t npcId) {
        storyworld::NavPath path = onMaps(from, to, npcId);
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        if (path)
            for (const engine::Vector2& p : *path) points.push_back({TaskNpcsRound(p.x), TaskNpcsRound(p.y)});
        TaskNpcsPut({{"event", "npc"}, {"id", npcId}, {"command", "path"}, {"points", points}});
        return path;
    };
    // The characters' own lines, keyed apart from the task line's steps.
    s->cast = std::make_unique<CutsceneRunNpcs>(
        tables, assets, data, s->now,
        [](nlohmann::ordered_json j) {
            nlohmann::ordered_json out{{"event", j.value("step", std::string())}};
            for (const auto& [k, v] : j.items())
                if (k != "step") out[k] = v;
            TaskNpcsPut(std::move(out));
        },
        false, nullptr, findPath);
    if (!s->cast->error().empty()) return;
    story::NpcControllerManager& manager = *s->manager();
    CutsceneRunNpcs* cast = s->cast.get();
    // World 1's placement; the behaviour cut-scenes are the stored ones beside the task cut-scenes.
    if (!story::StoryWorldEntry::AttachCharacters(
            manager, {.tables = &tables, .worldId = kTaskNpcsWorld, .worldRoot = [cast] { return cast->root(); }}))
        std::cerr << "tessily_story: world 1's task records did not load; the characters stand at the origin\n";

    story::TaskTimelineModule& module = story::TaskTimelineModule::Get();
    // The module's own placement at a cut-scene's end, reported once it is done.
    s->placeNpcs = module.hooks.setupNpc4Task;
    module.hooks.setupNpc4Task = [s](int32_t taskId, bool skipped, std::function<void()> complete, bool pre) {
        if (!s->manager() || !s->placeNpcs) return;
        ++s->placing;
        s->placeNpcs(
            taskId, skipped,
            [s, taskId, complete = std::move(complete)] {
                --s->placing;
                if (complete) complete();
                s->Placed(taskId);
            },
            pre);
    };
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
        m->hooks.setupNpc4Task = s_->placeNpcs;
    }
    if (auto* bus = Core::Event::EventManager::Instance())
        for (uint32_t o : s_->observers) bus->UnRegisterObserver(o);
    s_->cast.reset();
    if (s_->nav) s_->nav->Dispose();
}

const std::string& StoryTaskNpcs::error() const { return error_.empty() && s_->cast ? s_->cast->error() : error_; }

void StoryTaskNpcs::Step(float dt) {
    s_->now += dt;
    s_->cast->Step(dt);
}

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
                Framework::Tasks::MainThreadContext::Instance().RunPosted();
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
                Framework::Tasks::MainThreadContext::Instance().RunPosted();
                if (done()) return true;
            }
            return false;
        });
}
