#include "tools/tessily_story/story_cutscene_run.h"
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_languages.h"

#include <cmath>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "data/storage/player_archive.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/file_reader.h"
#include "engine/resources.h"
#include "engine/timeline.h"
#include "engine/game_object.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "story/entry/hook_override.h"
#include "story/entry/story_frame.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_controller_manager.h"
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
#include "tools/shared/cutscene_run_package.h"
#include "tools/tessily_story/story_build_run.h"
#include "tools/tessily_story/story_cutscene_camera.h"
#include "tools/tessily_story/story_cutscene_npcs.h"
#include "tools/tessily_story/story_cutscene_talk.h"
#include "tools/tessily_story/story_page_screens.h"

namespace fs = std::filesystem;

namespace {

constexpr float kCutsceneRunFrame = 1.0f / 30;
// Frames played past the real end, to show that nothing runs on.
constexpr int kCutsceneRunAfterFrames = 150;

double CutsceneRunTime(double t) { return std::round(t * 1000) / 1000; }

void CutsceneRunLine(nlohmann::ordered_json j) { tools::LineWriter::Write(j.dump()); }

// The sample task line, loaded from the data folder's archive (a fresh one
// the first time): the finish marker asks it whether the camera returns.
bool CutsceneRunLoadTaskLine(const std::string& data) {
    // The player's files (the task archive, the stored language) live in the
    // run's data folder, which the file roots then hold.
    engine::Application::SetPersistentDataPath(data);
    FileManager::dataDir(data);
    AccountManager::InitAccount("player");
    auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
    tasks->RefreshMainTaskPath();
    bool loaded = false;
    auto load = tasks->LoadDataAsync(tasks->MainTaskPath(), 0, [&loaded] { loaded = true; }, false);
    for (int i = 0; i < 10000 && !loaded; ++i) Framework::Tasks::MainThreadContext::Instance().RunPosted();
    return loaded && tasks->IsInitialized();
}

// The story world's hooks stay the entry's: the program takes them back.
void CutsceneRunEnd() {
    story::TimelineManager::SetWorld(nullptr);
    Global::Singleton::RemoveInstance<story::TaskTimelineModule>();
    Global::Singleton::RemoveInstance<story::FreedomTimelinePlayable>();
    Global::Singleton::RemoveInstance<story::TimelineManager>();
    storage::PlayerArchive::Dispose();
    Global::Singleton::RemoveInstance<story::TaskManager>();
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
    // The worlds a cut-scene loads take their audio mixer from the content's resources.
    engine::Resources::SetRoot((fs::path(assets) / "Resources").string());
    const engine::Asset asset(name, engine::CutscenePlayer::AssetKind, std::move(bytes));
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance();
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    if (std::string error; !BuildStoryLanguages(error)) {
        std::cerr << "tessily_story: " << error << "\n";
        return 1;
    }
    double now = 0;
    // Every part of the run adds its bundles before the package opens.
    CutsceneRunPackage package(data);
    CutsceneRunNpcs cast(tables, assets, data, now, CutsceneRunLine, true, &package);
    if (!cast.error().empty()) {
        std::cerr << "tessily_story: " << cast.error() << "\n";
        return 1;
    }
    if (!CutsceneRunLoadTaskLine(data)) {
        std::cerr << "tessily_story: the sample task line did not load\n";
        CutsceneRunEnd();
        return 1;
    }
    auto tasks = Global::Singleton::GetInstance<story::TaskManager>();
    story::TaskTimelineModule::Get().MarkTaskCutscene(tasks->GetCurrentTaskId(), true);
    // Every event raised is printed, before the sample screens answer it.
    CutsceneTalkRun talk([&now] { return now; }, CutsceneRunLine);
    // The cut-scene's pack and the sample screens that answer its dialogs, choices and pages.
    auto pageScreens = OpenStoryPageScreens(assets, name, kCutsceneRunFrame, [&now] { return CutsceneRunTime(now); },
                                            CutsceneRunLine, package);
    if (!pageScreens) {
        CutsceneRunEnd();
        return 1;
    }
    // Last to add its bundles: the world it may load opens the package.
    StoryBuildRun build(assets, data, name, [&now] { return now; }, package);
    if (!build.ok()) {
        CutsceneRunEnd();
        return 1;
    }
    // A world it loaded made its own characters current: the cut-scenes direct the run's.
    if (cast.manager()) cast.manager()->MakeCurrent();
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock useClock(clock);
    const story::StoryFrame::ClockAdvance advance = [&clock](float seconds) { clock.Advance(seconds); };
    auto* player = engine::CutscenePlayer::Instance();
    auto& manager = story::TimelineManager::Get();
    const auto cameraWatch = WatchCutsceneCamera(manager, [&now] { return now; });
    // The task line's answer, shown as the finish marker asks it.
    std::function<bool()> realReturn = story::FinishTimelineBehaviour::ShouldReturnCamera;
    const story::HookOverride returnCamera(story::FinishTimelineBehaviour::ShouldReturnCamera, std::function<bool()>([&] {
        const bool back = realReturn && realReturn();
        CutsceneRunLine({{"step", "camera"},
                         {"task", story::TaskTimelineModule::CurrentTaskId()},
                         {"return", back},
                         {"time", CutsceneRunTime(now)}});
        return back;
    }));

    if (std::string error; !package.Open(error)) {
        std::cerr << "tessily_story: the run's asset package: " << error << "\n";
        CutsceneRunEnd();
        return 1;
    }
    // The adopted characters stand without their clips until the package is open.
    if (!cast.LoadAdoptedClips()) std::cerr << "tessily_story: the characters' animation clips did not load\n";
    bool prepared = false;
    player->PrepareAssetsAsync(&asset, [&prepared] { prepared = true; });
    for (int i = 0; i < 100 && !prepared; ++i) {
        story::StoryFrame::Step(0, advance);  // the frames that finish the pack loads
        build.Frame(manager);
    }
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
    nlohmann::ordered_json castShown = cast.Shown();
    CutsceneRunLine({{"step", "npcs"}, {"shown", castShown["shown"]}, {"hidden", castShown["hidden"]}, {"time", 0}});
    auto& skip = *manager.timelineSkip;
    skip.createTimelineSkipUiAct = [](int32_t task, std::function<void()>) {
        CutsceneRunLine({{"step", "skip button"}, {"action", "create"}, {"task", task}});
    };
    bool shown = false;
    skip.showTimelineSkipUiAction = [&] {
        if (shown) return;  // shown on every frame of its window: one line
        shown = true;
        CutsceneRunLine({{"step", "skip button"}, {"action", "show"}, {"time", CutsceneRunTime(now)}});
    };
    skip.hideTimelineSkipUiAction = [&] {
        shown = false;
        CutsceneRunLine({{"step", "skip button"}, {"action", "hide"}, {"time", CutsceneRunTime(now)}});
    };
    skip.CreateTimelineSkipUi(0, nullptr, true);
    talk.Watch(manager);

    bool ended = false;
    player->Play(&asset, nullptr, [&](engine::PlayableDirector*, bool realFinish, int32_t reason) {
        CutsceneRunLine({{"step", "stop"},
                         {"realFinish", realFinish},
                         {"reason", story::TimelineStopReasonName(static_cast<story::TimelineStopReason>(reason))},
                         {"time", CutsceneRunTime(now)}});
        if (realFinish) ended = true;
    });
    // The scene objects its control clips name, as the director found them.
    if (engine::PlayableDirector* director = manager.Director()) {
        const auto timeline = std::dynamic_pointer_cast<engine::TimelineAsset>(director->playableAsset);
        nlohmann::ordered_json found = nlohmann::ordered_json::object();
        for (const std::string& name : story::TimelineManager::CollectReferenceNames(timeline.get())) {
            bool valid = false;
            found[name] = director->GetReferenceValue(name, &valid) != nullptr && valid;
        }
        if (!found.empty()) CutsceneRunLine({{"step", "references"}, {"found", found}, {"time", 0}});
    }
    bool playing = manager.IsPlaying();
    size_t running = 0;
    int after = 0;
    for (int frame = 0; frame < 30 * 180 && after < kCutsceneRunAfterFrames; ++frame) {
        now += kCutsceneRunFrame;
        // One frame: the timelines, walks, fades and tweens move once.
        story::StoryFrame::Step(kCutsceneRunFrame, advance);
        cast.AfterFrame();
        talk.Frame();
        build.Frame(manager);
        if (!ended && manager.IsPlaying() != playing) {
            playing = manager.IsPlaying();
            // "at": where the cut-scene stands, which the holds and jumps move apart from the run's time.
            CutsceneRunLine({{"step", playing ? "resume" : "hold"},
                             {"at", manager.Director() ? CutsceneRunTime(manager.Director()->time) : 0.0},
                             {"time", CutsceneRunTime(now)}});
        }
        const size_t r = Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>()
                             ? story::FreedomTimelinePlayable::Instance().RunningCount()
                             : 0;
        if (r != running) {
            running = r;
            CutsceneRunLine({{"step", "sub-timelines"}, {"running", r}, {"time", CutsceneRunTime(now)}});
        }
        if (auto nowShown = cast.Shown(); nowShown != castShown) {
            castShown = std::move(nowShown);
            CutsceneRunLine({{"step", "npcs"},
                             {"shown", castShown["shown"]},
                             {"hidden", castShown["hidden"]},
                             {"time", CutsceneRunTime(now)}});
        }
        if (ended) ++after;
    }
    const size_t pending = Global::Singleton::IsCreateInstance<story::FreedomTimelinePlayable>()
                               ? story::FreedomTimelinePlayable::Instance().PendingRepeatCount()
                               : 0;
    build.End();
    CutsceneRunLine({{"step", "end"},
                     {"packs", story::TimelineAnalyzer::RequestPackCount()},
                     {"sub-timelines", running},
                     {"repeats", pending}});
    CutsceneRunEnd();
    if (!ended) {
        std::cerr << "tessily_story: cut-scene " << name << " did not end\n";
        return 1;
    }
    return 0;
}
