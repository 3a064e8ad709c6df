// Runs the story world's tables headless.
//   tessily_story [--assets DIR] [--data DIR] worlds N
//   tessily_story [--assets DIR] [--data DIR] walk
//   tessily_story [--assets DIR] [--data DIR] walk --npc N --to X,Y   (or: npc --npc N --to X,Y)
// --assets: the story's source folder (default assets/story of the source
// tree); its built files come from the build (tools/story_content.h);
// --data: the player data folder (default a scratch folder removed at the end);
// the engine's folders (preferences, the default account) are below it too,
// never in the user's own data folder.
// worlds N loads world N's task and character tables in one batch and prints
// one JSON line per table a holder keeps: world, holder, table, rows, ready
// and native bytes; then the world behaviour switches into world N (one
// "switchStep" line per step, the answer, the end of loading, then the
// choice, plate, task, transition and cover steps of tools/story_scene_run.h); then, when
// the sample home scene is there, it loads the
// stored "HomeSceneQuor" template (home_scene/ of the content folder, with
// "CloudRoot" and "VirtualWorldPublic") through the scene registry, the
// camera taking each loaded world's settings from the camera map, and plays
// its scripted camera walk, one JSON line per step (world, camera, events).
// Progress goes to stderr. The same order gives the same lines. Exit status: 0 done, 1 content that cannot be loaded (each missing
// table named on stderr), 2 a bad order.
// walk enters world 2 through the world switch (walk_w2.json names the world,
// the areas it opens, the walker, the furniture changes, covers, talk and
// props) and prints the world's line (its areas, furniture shown, click areas
// and whether its maps are up; with --wiring also the entry's report as the
// switched world has it), then one "path" line for the walker's whole way over
// the world's navigation maps, then walks it leg by leg
// (planning again at each link point) while the sample's furniture changes
// land, one JSON line per 0.5 s step, with its draw order behind the
// furniture, its balloons and the hand props it is shown and puts away
// ("prop" lines, from the templates Props/*.prefab).
// walk --npc N --to X,Y enters the same world and takes character N of the sample
// tables, walks it from the walker's start to the point through its
// controller (its speed from AnimationLoad/MoveSpeed.bin), turns it, plays an
// action and gives it a prop: one JSON line every 10 frames and one per event
// (tools/story_npc_run.cpp).
// --wiring prints first what the story world's entry installed
// ({"wiring":[{"name","set"},...]}; story/entry/story_world_entry.h).
// dialog ID plays every dialog an area, task or dialog id names, in id
// order, through the dialog viewer (tools/story_dialog_run.cpp): one JSON
// line per line said and a "dialog_finish" line per dialog.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/application.h"
#include "engine/data_folder_lock.h"
#include "engine/log_console.h"
#include "story/entry/story_world_entry.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/program_switches.h"
#include "tools/tessily_story/story_build_run.h"
#include "tools/shared/damaged_table.h"
#include "tools/shared/story_content.h"
#include "tools/tessily_story/story_cutscene_run.h"
#include "tools/tessily_story/story_dialog_run.h"
#include "tools/tessily_story/story_order.h"
#include "tools/tessily_story/story_scene_run.h"
#include "tools/tessily_story/story_tasks_run.h"

namespace fs = std::filesystem;
using tools::kStoryUsage;
using tools::OpenFolders;
using tools::ParseStoryOrder;
using tools::RunStoryState;
using tools::RunStoryWalk;
using tools::RunStoryWorlds;
using tools::ScratchData;
using tools::StoryOrder;

namespace {

// The task line over the sample content; the archive stays in the data folder.
int Tasks(const StoryOrder& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    return RunStoryTasks(o.assets, data.path.string(), o.budget);
}

int Cutscene(const StoryOrder& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    StoryBuildRun::SkipAt = o.skipAt;
    return RunStoryCutscene(o.assets, data.path.string(), o.cutscene);
}

// The dialog viewer in the run's data folder, as every subcommand keeps its files.
int Dialogs(const StoryOrder& o) {
    ScratchData data;
    std::unique_ptr<engine::DataFolderLock> lock = OpenFolders(o, data);
    if (!lock) return 1;
    return RunStoryDialogs(o.assets, o.dialog);
}

int Run(const StoryOrder& o) {
    if (o.state) return RunStoryState(o);
    if (o.scene) return RunStoryScene(o.assets, o.data, o.world, o.frames, o.wiring);
    if (o.tasks) return Tasks(o);
    if (!o.cutscene.empty()) return Cutscene(o);
    if (o.dialog != 0) return Dialogs(o);
    return o.walk ? RunStoryWalk(o) : RunStoryWorlds(o);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kStoryUsage)) return *done;
    std::string error;
    std::optional<StoryOrder> o = ParseStoryOrder(argc, argv, error);
    if (!o) {
        std::cerr << "tessily_story: " << error << "\n" << kStoryUsage;
        return 2;
    }
    // Every subcommand takes its data folder as a folder, whether or not it writes there.
    std::error_code ec;
    if (!o->data.empty() && fs::exists(o->data, ec) && !fs::is_directory(o->data, ec)) {
        std::cerr << "tessily_story: --data " << o->data << " is not a folder\n";
        return 1;
    }
    // The engine's own folders (preferences, the default account with its
    // stored language choice) are the run's: the data folder, or a scratch
    // folder removed at the end, never the user's.
    ScratchData engineData;
    if (o->data.empty()) {
        engineData.path = fs::temp_directory_path() / ("tessily_story_engine_" + std::to_string(::getpid()));
        engineData.owned = true;
    }
    engine::Application::SetDataRoot(o->data.empty() ? engineData.path.string() : fs::absolute(o->data, ec).string());
    std::string contentError;
    const std::optional<tools::StoryContent> content =
        tools::ResolveStoryContent(o->assets, TESSILY_STORY_SOURCE_ASSETS_DIR, TESSILY_STORY_ASSETS_DIR, contentError,
                                   // A rebuild of story sources stays in the data folder given.
                                   o->data.empty() ? std::string() : (fs::absolute(o->data, ec) / "story_built").string());
    if (!content) {
        std::cerr << "tessily_story: " << contentError << "\n";
        return 1;
    }
    o->source = content->source;
    o->assets = content->built;
    engine::LogConsole::SetEcho(false);
    // Warnings and errors keep the console's marks. A table whose bytes are
    // there but damaged fails the run, even where the step that met it went on.
    // Sinks run on the thread that logged.
    static std::mutex damagedMutex;
    static std::vector<std::string> damaged;
    auto print = [](engine::LogType t, std::string_view m) {
        if (!engine::LogConsole::Echoes(t)) return;
        const bool error = t == engine::LogType::Error || t == engine::LogType::Exception || t == engine::LogType::Assert;
        std::cerr << (error ? "[E] " : t == engine::LogType::Warning ? "[W] " : "") << m << "\n";
    };
    const int sink = engine::LogConsole::AddSink([print](engine::LogType t, std::string_view m) {
        print(t, m);
        if (std::optional<std::string> table = tools::DamagedTable(m)) {
            std::lock_guard<std::mutex> lock(damagedMutex);
            if (std::find(damaged.begin(), damaged.end(), *table) == damaged.end()) damaged.push_back(*table);
        }
    });
    // Every subcommand's story world is the game's: its hooks, kinds and Lua
    // classes from the entry. Stored archives are read back as files (the
    // task run writes them whole through the atomic writer); nothing is
    // downloaded, the sample line ships whole with the assets.
    // The frames run on a virtual clock; the loaders' per-frame time slices
    // are measured on it too, so a run's lines do not hang on the machine's speed.
    storyworld::TaskAutoSlicing::MeasureOnEngineTime();
    story::StoryWorldEntry::Install({.startDownload = [] { std::cerr << "tessily_story: the sample line needs no download\n"; },
                                     .archiveFiles = true});
    if (o->wiring) tools::LineWriter::Write(story::StoryWorldEntry::Wiring().ToJson());
    const int status = Run(*o);
    story::StoryWorldEntry::Uninstall();
    // What is logged on the way out is printed still, without the run's list.
    engine::LogConsole::AddSink(print);
    engine::LogConsole::RemoveSink(sink);
    std::lock_guard<std::mutex> lock(damagedMutex);
    for (const std::string& table : damaged) std::cerr << "tessily_story: cannot load " << table << ": its bytes are damaged\n";
    return status == 0 && !damaged.empty() ? 1 : status;
}
