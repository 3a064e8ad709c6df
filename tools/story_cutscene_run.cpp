/*
 * Plays one stored cut-scene on a virtual clock and writes what happens as JSON lines to standard
 * output, with its own failure messages on standard error. RunStoryCutscene loads the characters
 * and the task line, installs the world, prepares the asset by pumping posted work, then steps
 * frames of 1/30 s until some time after the real finish. The lines come from callbacks and from
 * comparing each frame's state with the last one reported. Once the task line load has been tried,
 * every return is preceded by CutsceneRunEnd, which clears the global hooks and singletons.
 */
#include "tools/story_cutscene_run.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "data/storage/player_archive.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/asset_bundle.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "story/npc/npc_controller.h"
#include "story/tasks/task_manager.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/finish_timeline_clip.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/npc_timeline_world.h"
#include "story/timeline/story_cutscene_player.h"
#include "story/timeline/timeline_language.h"
#include "story/timeline/timeline_manager.h"
#include "tables/npc_data_table_generated.h"
#include "tables/table_open.h"
#include "tools/story_build_run.h"
#include "tools/story_cutscene_camera.h"
#include "tools/story_task_hooks.h"

namespace fs = std::filesystem;

namespace {

constexpr float kCutsceneRunFrame = 1.0f / 30;
// Frames played past the real end, to show that nothing runs on.
constexpr int kCutsceneRunAfterFrames = 150;

// Rounds to milliseconds, so the small errors of summed frames stay out of the lines: one frame of
// 0.03333 s is written as 0.033.
double CutsceneRunTime(double t) { return std::round(t * 1000) / 1000; }

// Flushed line by line, so what was reported before an abrupt end is not lost in the buffer.
void CutsceneRunLine(nlohmann::ordered_json j) { std::cout << j.dump() << "\n" << std::flush; }

// The sample world's characters, one controller each, shown as the world opens.
struct CutsceneRunCast {
    // The cast owns these plain pointers and destroys the objects in its destructor.
    std::vector<engine::GameObject*> objects;
    std::vector<std::unique_ptr<story::NpcController>> npcs;
    ~CutsceneRunCast() {
        // The controllers go before the game objects, because init gave each one the transform of
        // its object.
        for (auto& npc : npcs) npc->Dispose();
        npcs.clear();
        for (auto* go : objects) engine::Object::DestroyImmediate(go);
    }
};

bool CutsceneRunLoadCast(config::FlatbufferObjManager& tables, CutsceneRunCast& cast) {
    auto npcTable = tables::KeptTable<NPCData::NpcConfigTable>::Open(tables, "NPCData/NpcConfig.bin");
    const auto* rows = npcTable ? npcTable->table->Data() : nullptr;
    // A missing table or a table without a row list fails the run; an empty row list gives an
    // empty cast and passes.
    if (!rows) return false;
    for (const NPCData::NpcConfig* row : *rows) {
        const std::string name = row->AddressableName() ? row->AddressableName()->str() : std::string("Npc");
        auto* go = engine::GameObject::Create(name);
        story::NpcWorldServices services;
        // The name is captured by copy because the service outlives this round of the loop. The id
        // is ignored: each controller is told its own row's name, whichever character it asks
        // about.
        services.npcName = [name](int32_t) { return name; };
        auto npc = std::make_unique<story::NpcController>(story::NpcController::NowNpcState::Show, services);
        npc->init(row->NpcID(), go->transform());
        cast.objects.push_back(go);
        cast.npcs.push_back(std::move(npc));
    }
    return true;
}

// Who of the cast is shown now, in the table's order.
nlohmann::ordered_json CutsceneRunShown(const CutsceneRunCast& cast) {
    std::vector<int32_t> shown, hidden;
    for (const auto& npc : cast.npcs)
        (npc->nowNpcState == story::NpcController::NowNpcState::Show ? shown : hidden).push_back(npc->NPCID());
    return {{"shown", shown}, {"hidden", hidden}};
}

// The sample task line, loaded from the data folder's archive (a fresh one
// the first time): the finish marker asks it whether the camera returns.
bool CutsceneRunLoadTaskLine(const std::string& data) {
    FileManager::dataDir(data);
    AccountManager::InitAccount("player");
    InstallStoryArchiveFiles();
    InstallStoryTaskHooks([] { std::cerr << "tessily_story: the sample line needs no download\n"; });
    auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
    tasks->RefreshMainTaskPath();
    bool loaded = false;
    auto load = tasks->LoadDataAsync(tasks->MainTaskPath(), 0, [&loaded] { loaded = true; }, false);
    // The load reports back through work posted to this thread, so the queue has to be pumped
    // here. The limit of 10000 rounds turns a load that never reports into a failure instead of an
    // endless wait.
    for (int i = 0; i < 10000 && !loaded; ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
    return loaded && tasks->IsInitialized();
}

// Must run while the locals of RunStoryCutscene are still alive: the manager's world and the
// camera hook refer to them and would be left dangling after the return. It also serves the early
// failures, where some of these were never set, as clearing them again changes nothing.
void CutsceneRunEnd() {
    story::TimelineManager::SetWorld(nullptr);
    engine::CutscenePlayer::Install(nullptr);
    story::FinishTimelineBehaviour::TaskLineReady = nullptr;
    story::FinishTimelineBehaviour::ShouldReturnCamera = nullptr;
    story::FinishTimelineBehaviour::ApplyReturnCamera = nullptr;
    Global::Singleton::RemoveInstance<story::TaskTimelineModule>();
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
    storage::PlayerArchive::Dispose();
    Global::Singleton::RemoveInstance<story::TaskManager>();
    story::TaskManager::HostHooks = nullptr;
}

}  // namespace

int RunStoryCutscene(const std::string& assets, const std::string& data, const std::string& name) {
    const fs::path file = fs::path(assets) / "cutscenes" / (name + ".json");
    std::vector<uint8_t> bytes;
    if (!engine::FileReader::ReadAll(file.string(), bytes)) {
        std::cerr << "tessily_story: cannot read " << file.string() << "\n";
        return 1;
    }
    std::cerr << "tessily_story: cut-scene " << name << ", data in " << data << "\n";
    const engine::Asset asset(name, engine::CutscenePlayer::AssetKind, std::move(bytes));
    // Comes before the loads below, which are waited for by running the work posted to this
    // thread.
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance();
    // The loader has to be in place before the cast opens its table through the same manager.
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    // Declared before the world, which holds plain pointers to these controllers. Locals are
    // destroyed in reverse order, so the world is gone before the cast is.
    CutsceneRunCast cast;
    if (!CutsceneRunLoadCast(tables, cast)) {
        std::cerr << "tessily_story: cannot load NPCData/NpcConfig.bin from " << assets << "\n";
        return 1;
    }
    if (!CutsceneRunLoadTaskLine(data)) {
        std::cerr << "tessily_story: the sample task line did not load\n";
        CutsceneRunEnd();
        return 1;
    }
    auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
    story::TaskTimelineModule::Get().MarkTaskCutscene(tasks->GetCurrentTaskId(), true);
    // The callbacks below read this variable by reference, so each line carries the time of the
    // frame it is written in. It moves only in the frame loop.
    double now = 0;
    StoryBuildRun build(assets, data, name, [&now] { return now; });
    if (!build.ok()) {
        CutsceneRunEnd();
        return 1;
    }
    Global::ManualFrameClock clock;
    // Puts the manual clock in use for the rest of this function. Time then passes only through
    // Advance, so the times do not depend on how fast the machine runs.
    Global::ScopedFrameClock useClock(clock);
    story::NpcTimelineWorld world;
    for (auto& npc : cast.npcs) world.AddNpc(npc.get());
    story::TimelineManager::SetWorld(&world);
    auto* player = engine::CutscenePlayer::Instance();
    auto& manager = story::TimelineManager::Get();
    const auto cameraWatch = WatchCutsceneCamera(manager, [&now] { return now; });
    // The task line's answer, shown as the finish marker asks it.
    auto returnCamera = story::FinishTimelineBehaviour::ShouldReturnCamera;
    // Wraps the hook saved above instead of replacing its answer: the result is passed on
    // unchanged and a line is written for each question. Without an earlier hook the answer is
    // false.
    story::FinishTimelineBehaviour::ShouldReturnCamera = [&] {
        const bool back = returnCamera && returnCamera();
        CutsceneRunLine({{"step", "camera"},
                         {"task", story::TaskTimelineModule::CurrentTaskId()},
                         {"return", back},
                         {"time", CutsceneRunTime(now)}});
        return back;
    };

    bool prepared = false;
    player->PrepareAssetsAsync(&asset, [&prepared] { prepared = true; });
    // At most 100 rounds, with the clock standing still, so the preparation takes no virtual time
    // and the first played frame starts from 0.
    for (int i = 0; i < 100 && !prepared; ++i) {
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        build.Frame(manager);
    }
    // Both are required: the callback says that the preparation has finished, IsReady that the
    // manager can play the result.
    if (!prepared || !manager.IsReady) {
        std::cerr << "tessily_story: cut-scene " << name << " was not prepared\n";
        CutsceneRunEnd();
        return 1;
    }
    const int32_t id = manager.ActiveTimelineInstanceId();
    const auto& texts = story::TimelineLanguageManager::GetTimelineLanguage(id);
    CutsceneRunLine({{"step", "prepared"},
                     {"instance", id},
                     {"keys", story::TimelineAnalyzer::GetRequestPack(id) ? story::TimelineAnalyzer::GetRequestPack(id)->Length() : 0},
                     {"language", static_cast<int32_t>(texts.langID)},
                     {"title", texts.GetLanguageText("title")}});
    // The state the frame loop compares with; a further line is written only when someone's
    // visibility differs from it.
    nlohmann::ordered_json castShown = CutsceneRunShown(cast);
    CutsceneRunLine({{"step", "npcs"}, {"shown", castShown["shown"]}, {"hidden", castShown["hidden"]}, {"time", 0}});
    auto& skip = *manager.timelineSkip;
    // The function handed over with the button is dropped, so the button is reported but never
    // pressed by this run.
    skip.createTimelineSkipUiAct = [](int32_t task, std::function<void()>) {
        CutsceneRunLine({{"step", "skip button"}, {"action", "create"}, {"task", task}});
    };
    bool shown = false;
    skip.showTimelineSkipUiAction = [&] {
        if (shown) return;  // shown on every frame of its window: one line
        shown = true;
        CutsceneRunLine({{"step", "skip button"}, {"action", "show"}, {"time", CutsceneRunTime(now)}});
    };
    // Clearing the flag lets the next window of the button write its own show line.
    skip.hideTimelineSkipUiAction = [&] {
        shown = false;
        CutsceneRunLine({{"step", "skip button"}, {"action", "hide"}, {"time", CutsceneRunTime(now)}});
    };
    // Called after the three hooks are set, so that they are there to report the button.
    skip.CreateTimelineSkipUi(0, nullptr, true);

    bool ended = false;
    // Every stop writes a line, but only a real finish ends the run; after any other stop the
    // frame loop goes on.
    player->Play(&asset, nullptr, [&](engine::PlayableDirector*, bool realFinish, int32_t reason) {
        CutsceneRunLine({{"step", "stop"},
                         {"realFinish", realFinish},
                         {"reason", story::TimelineStopReasonName(static_cast<story::TimelineStopReason>(reason))},
                         {"time", CutsceneRunTime(now)}});
        if (realFinish) ended = true;
    });
    // Read after Play, so the start itself is not reported as a resume.
    bool playing = manager.IsPlaying();
    size_t running = 0;
    int after = 0;
    auto* timers = Core::Manager::TimeManager::Instance();
    // The limit is 1800 frames, or 60 s, including the 150 frames (5 s) after the end. A finish at
    // frame 1750 still counts as an end, with fewer frames played after it.
    for (int frame = 0; frame < 30 * 60 && after < kCutsceneRunAfterFrames; ++frame) {
        clock.Advance(kCutsceneRunFrame);
        now += kCutsceneRunFrame;
        // Timers, main timeline, sub-timelines and posted work all move before the comparisons
        // below, so a change is reported with the time of the frame that caused it.
        timers->Update();
        manager.Step(kCutsceneRunFrame);
        if (Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>())
            story::FreedomTimelinePlayable::Instance().Step(kCutsceneRunFrame);
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
        build.Frame(manager);
        // Not looked at after the real finish, where the stop line already tells that playback
        // ended.
        if (!ended && manager.IsPlaying() != playing) {
            playing = manager.IsPlaying();
            CutsceneRunLine({{"step", playing ? "resume" : "hold"}, {"time", CutsceneRunTime(now)}});
        }
        // Counts as 0 while the playable does not exist, so its removal in mid-run also shows as a
        // change.
        const size_t r = Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>()
                             ? story::FreedomTimelinePlayable::Instance().RunningCount()
                             : 0;
        if (r != running) {
            running = r;
            CutsceneRunLine({{"step", "sub-timelines"}, {"running", r}, {"time", CutsceneRunTime(now)}});
        }
        if (auto nowShown = CutsceneRunShown(cast); nowShown != castShown) {
            castShown = std::move(nowShown);
            CutsceneRunLine({{"step", "npcs"},
                             {"shown", castShown["shown"]},
                             {"hidden", castShown["hidden"]},
                             {"time", CutsceneRunTime(now)}});
        }
        // The frame that brought the finish is itself counted as the first of the frames after it.
        if (ended) ++after;
    }
    // Read before CutsceneRunEnd removes the playable, as are the counts in the end line. A repeat
    // still waiting here was left over when the frames stopped.
    const size_t pending = Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>()
                               ? story::FreedomTimelinePlayable::Instance().PendingRepeatCount()
                               : 0;
    build.End();
    CutsceneRunLine({{"step", "end"},
                     {"packs", story::TimelineAnalyzer::RequestPackCount()},
                     {"sub-timelines", running},
                     {"repeats", pending}});
    CutsceneRunEnd();
    // Reached when the frame limit ran out without a real finish. The end line has been written by
    // then, so only the message and the exit code 1 tell the two cases apart.
    if (!ended) {
        std::cerr << "tessily_story: cut-scene " << name << " did not end\n";
        return 1;
    }
    return 0;
}
