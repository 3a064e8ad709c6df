/*
 * Plays a scripted journey step by step through four worlds (home, story, level and merge board),
 * printing one JSON line for each finished step. Progress ties the next step's index to the
 * script's digest and is saved after every printed line, so a later run picks up where this one
 * stopped. The runner enters a world when a step first needs it and keeps it for later steps,
 * except that a level step drops the home. Every step handler shares the same kept worlds and
 * fills a fresh line with what happened and what is still missing. The merge board is taken down
 * in a fixed order, because its parts hold plain pointers to each other.
 */
#include "tools/journey_run.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "merge/merge_main.h"
#include "merge/merge_manager.h"
#include "merge/merge_scene.h"
#include "merge/merge_utility.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "tools/merge_board_tables.h"
#include "services/lua/binding/lua_env.h"
#include "story/entry/story_world_entry.h"
#include "tools/journey_home.h"

namespace journey {

using nlohmann::ordered_json;

namespace {
// Both are read limits in bytes: 65536 for the journey state and 4194304 for the bridge script.
constexpr size_t kMaxStateBytes = size_t{64} << 10;
constexpr size_t kMaxBridgeBytes = size_t{4} << 20;
constexpr const char* kMergeScript = "/merge/scripts/merge_bridge.lua";
constexpr const char* kMergeFolder = "/merge";
// The board's clock (seconds) while the journey is on it, and its seed.
constexpr int32_t kMergeClockStart = 1000000;
constexpr uint32_t kMergeSeed = 7;
}  // namespace

// True means the journey can be played, whether resumed or fresh; `resumed` tells the two apart.
// With no state file, `out` stays at its defaults plus the script's digest.
bool Progress::Load(const std::string& dataFolder, const Script& script, Progress& out, bool& resumed,
                    std::string& error) {
    out = Progress{};
    out.digest = script.digest;
    resumed = false;
    const std::string path = dataFolder + kFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::string text;
    if (auto r = engine::FileReader::ReadAll(path, text, kMaxStateBytes); !r) {
        error = "cannot read the journey state " + path + ": " + r.reason;
        return false;
    }
    // With exceptions turned off, text that is no JSON yields a discarded value, which is not an
    // object and fails the next test. That test has to come first, since value() throws on
    // anything but an object; a key that is absent becomes null and fails its type check.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.value("digest", nlohmann::json()).is_string() ||
        !doc.value("round", nlohmann::json()).is_number_integer() ||
        !doc.value("next", nlohmann::json()).is_number_integer()) {
        error = "the journey state " + path + " is not one";
        return false;
    }
    // The saved position is only an index into the steps, so it means nothing for a script with
    // another digest.
    if (doc["digest"] != script.digest) {
        error = "the journey state " + path + " is another journey's: give another --data";
        return false;
    }
    out.round = doc["round"].get<int64_t>();
    out.next = doc["next"].get<int64_t>();
    // A `next` equal to the step count is in range, as saving after the last step leaves it so.
    // With 5 steps, 0 to 5 pass and 6 is refused; a saved round 1 with next 5 resumes as round 2
    // with next 0.
    if (out.round < 1 || out.next < 0 || out.next > static_cast<int64_t>(script.steps.size())) {
        error = "the journey state " + path + " is out of range";
        return false;
    }
    // A journey played to its end starts its next round.
    if (out.next == static_cast<int64_t>(script.steps.size())) ++out.round, out.next = 0;
    resumed = true;
    return true;
}

bool Progress::Save(const std::string& dataFolder, std::string& error) const {
    const std::string path = dataFolder + kFile;
    std::error_code ec;
    // The folder's error code is not looked at: if the folder could not be made, the write below
    // fails and gives the reason.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string text = ordered_json{{"digest", digest}, {"round", round}, {"next", next}}.dump();
    std::string why;
    if (!engine::AtomicFileWriter::WriteFile(path, text, &why)) {
        error = "cannot save the journey state " + path + ": " + why;
        return false;
    }
    return true;
}

ordered_json WiringObject(const WiringReport& report) {
    ordered_json out = ordered_json::object();
    for (const auto& item : report.items) out[item.name] = item.set;
    return out;
}

// What a step prints.
struct Runner::Line {
    // Set to an empty object, since a default JSON value would print as null for a step that
    // reports nothing.
    ordered_json happened = ordered_json::object();
    // What the step asks for that no world piece does yet.
    std::vector<std::string> missing;
};

// The worlds the journey has entered, kept across its steps.
struct Runner::Worlds {
    std::unique_ptr<JourneyHome> home;
    bool storyInstalled = false;
    // The merge board: the scripts' machine and the manager outlive the scene.
    std::shared_ptr<config::ITableAssetLoader> mergeLoader;
    // The manager's services point at these tables, the loader and the random source without
    // owning them, so all three must live as long as the manager does.
    std::unique_ptr<config::FlatbufferObjManager> mergeTables;
    std::unique_ptr<merge::IMergeRandom> mergeRandom;
    std::unique_ptr<merge::MergeManager> mergeManager;
    std::unique_ptr<Lua::Env> mergeLua;
    std::unique_ptr<merge::MergeScene> mergeScene;
    std::optional<WiringReport> mergeWiring;  // the last board's, once closed
};

Runner::Runner(Context context) : _context(std::move(context)), _worlds(std::make_unique<Worlds>()) {}

// The board goes first, then the home, and the story world is uninstalled last, only if a step of
// this runner installed it.
Runner::~Runner() {
    CloseMerge();
    _worlds->home.reset();
    if (_worlds->storyInstalled) story::StoryWorldEntry::Uninstall();
}

// Run empties this list before each step, so a path noted here is printed with the step being
// played.
void Runner::NoteSave(const std::string& path) { _saves.push_back(path); }

// On failure `progress.next` still names the failed step, so running again with the same progress
// retries it.
bool Runner::Run(const Script& script, Progress& progress, FILE* out, std::string& error) {
    for (; progress.next < static_cast<int64_t>(script.steps.size()); ++progress.next) {
        const Step& step = script.steps[static_cast<size_t>(progress.next)];
        Line line;
        _saves.clear();
        bool ok = false;
        // A world other than home, story or level is handed to Merge.
        if (step.world == "home") ok = Home(step, line, error);
        else if (step.world == "story") ok = Story(step, line, error);
        else if (step.world == "level") ok = Level(step, line, error);
        else ok = Merge(step, line, error);
        if (!ok) {
            error = "step " + std::to_string(progress.next + 1) + " (" + step.world + " " + step.action + "): " + error;
            return false;
        }
        const std::string root = _context.dataFolder + "/";
        ordered_json saves = ordered_json::array();
        // Paths inside the data folder are printed relative to it: with the folder "/d",
        // "/d/a/b.json" becomes "a/b.json". Others are printed whole.
        for (const std::string& s : _saves) saves.push_back(s.rfind(root, 0) == 0 ? s.substr(root.size()) : s);
        const ordered_json text = {{"world", step.world},
                                   {"step", progress.next + 1},
                                   {"round", progress.round},
                                   {"do", step.action},
                                   {"happened", line.happened},
                                   {"saves", saves},
                                   {"missing", line.missing}};
        std::fprintf(out, "%s\n", text.dump().c_str());
        // Flushed before the save, so the progress on disk does not run ahead of the lines handed
        // to the output.
        std::fflush(out);
        // The step is done once its line is out and the progress past it is
        // saved: a run killed between the two plays the step again.
        Progress after = progress;
        // The loop moves `progress` itself only after this save succeeds, hence the copy that is
        // one step ahead.
        after.next = progress.next + 1;
        if (!after.Save(_context.dataFolder, error)) return false;
    }
    return true;
}

// Enters the kept home again, or builds one on first use. `wiringSet` is reported only for a newly
// built home, and one that fails to enter is dropped rather than kept.
bool Runner::EnterHome(Line& line, std::string& error) {
    if (_worlds->home) return _worlds->home->Enter(line.happened, error);
    auto home = std::make_unique<JourneyHome>(_context.assets + "/home", _context.dataFolder);
    if (!home->Enter(line.happened, error)) return false;
    line.happened["wiringSet"] = home->Wiring().AllSet();
    _worlds->home = std::move(home);
    return true;
}

// Every home step enters the home first, "leave" included. An action other than the three named
// does nothing more than enter.
bool Runner::Home(const Step& step, Line& line, std::string& error) {
    if (!EnterHome(line, error)) return false;
    if (step.action == "tap") return _worlds->home->Tap(step, line.happened, error);
    if (step.action == "edit") return _worlds->home->Edit(step, line.happened, error);
    if (step.action == "leave") return _worlds->home->Leave(line.happened, error);
    return true;
}

// Does not fail by its own checks: what cannot be played yet is listed in `missing`, and the
// journey goes on.
bool Runner::Story(const Step& step, Line& line, std::string&) {
    if (!_worlds->storyInstalled) {
        story::StoryWorldEntry::Install({});
        _worlds->storyInstalled = true;
        line.happened["installed"] = true;
    }
    if (step.action == "switch") {
        line.happened["storyWorld"] = step.args.value("storyWorld", 1);
        line.missing.push_back("the world switch: AttachWorld needs a world behaviour no entry builds");
    } else {
        line.missing.push_back("the task line's " + step.action + ": the story world is not switched to");
    }
    return true;
}

bool Runner::Level(const Step& step, Line& line, std::string& error) {
    // The level's scene takes the home's place, as in the game: the home is
    // left first and entered again by the next home step.
    if (_worlds->home) {
        _worlds->home.reset();
        line.happened["leftHome"] = true;
    }
    // The step must carry an integer `level`: indexing constant JSON neither adds a missing key
    // nor gives a default.
    const int32_t level = step.args["level"].get<int32_t>();
    auto result = _context.playLevel(level, error);
    if (!result) return false;
    line.happened["level"] = std::move(*result);
    return true;
}

// While a board is open it is reused and the step's `board` argument is not looked at; another
// board opens only after a close step. The parts are built in locals and stored at the end, so the
// failures returned here leave no half-built board behind.
bool Runner::OpenMerge(const Step& step, Line& line, std::string& error) {
    if (_worlds->mergeScene) return true;
    // The board's tables and layout, read from the content as the board's program reads them.
    const std::string board = step.args.value("board", std::string("test"));
    auto loader = tools::MergeBoardTables(_context.assets + kMergeFolder, board, error);
    if (!loader) return false;
    auto tables = std::make_unique<config::FlatbufferObjManager>();
    tables->SetAssetLoader(loader);
    tables->SetApplicationDataPath("");
    const std::string path = _context.assets + kMergeScript;
    std::string script;
    if (auto r = engine::FileReader::ReadAll(path, script, kMaxBridgeBytes); !r) {
        error = "cannot read " + path + ": " + r.reason;
        return false;
    }
    auto lua = std::make_unique<Lua::Env>();
    auto manager = std::make_unique<merge::MergeManager>();
    auto random = merge::SeededRandom(kMergeSeed);
    // Plain pointers into the locals. Moving the owners into the kept worlds later does not move
    // the objects, so the pointers stay valid.
    manager->services.tables = tables.get();
    manager->services.layouts = loader.get();
    manager->services.random = random.get();
    manager->services.validTime = [] { return kMergeClockStart; };
    manager->services.realtime = [] { return 0.0f; };
    manager->level = board;
    try {
        lua->DoString(script, path);
        // Running the script must leave a global MergeBridge table; this is checked before the
        // scene is opened on the machine.
        if (!lua->Global().Get<Lua::LuaTable>("MergeBridge").IsValid()) {
            error = path + ": the script sets no MergeBridge table";
            return false;
        }
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    _worlds->mergeScene = merge::MergeScene::Open(*manager, *lua);
    _worlds->mergeManager = std::move(manager);
    _worlds->mergeRandom = std::move(random);
    _worlds->mergeTables = std::move(tables);
    _worlds->mergeLoader = std::move(loader);
    _worlds->mergeLua = std::move(lua);
    line.happened["opened"] = true;
    line.happened["wiringSet"] = _worlds->mergeScene->Wiring().AllSet();
    return true;
}

// Takes the board down from its users to what they use: the scene, then the manager and the Lua
// machine, then the random source, tables and loader the manager points at. The wiring is copied
// first, as it is read from the scene. Does nothing when no board is open.
void Runner::CloseMerge() {
    if (!_worlds->mergeScene) return;
    _worlds->mergeWiring = _worlds->mergeScene->Wiring();
    _worlds->mergeScene.reset();
    _worlds->mergeManager.reset();
    _worlds->mergeLua.reset();
    _worlds->mergeRandom.reset();
    _worlds->mergeTables.reset();
    _worlds->mergeLoader.reset();
}

bool Runner::Merge(const Step& step, Line& line, std::string& error) {
    if (step.action == "close") {
        // Closing with no board open is no error; the line then says `closed` is false.
        line.happened["closed"] = _worlds->mergeScene != nullptr;
        CloseMerge();
        return true;
    }
    if (!OpenMerge(step, line, error)) return false;
    if (step.action == "merge")
        line.missing.push_back("the merge: the board's game (the script's LoadGame) needs the board's records "
                               "for the script (MergeBoard), which tessily_merge binds itself and no entry does");
    return true;
}

// Reports only worlds that were entered. A home dropped by a level step is absent until it is
// entered again, while a closed board still shows its last wiring.
ordered_json Runner::Wiring() const {
    ordered_json out = ordered_json::object();
    if (_worlds->home) out["home"] = WiringObject(_worlds->home->Wiring());
    if (_worlds->storyInstalled) out["story"] = WiringObject(story::StoryWorldEntry::Wiring());
    if (_worlds->mergeScene) out["merge"] = WiringObject(_worlds->mergeScene->Wiring());
    else if (_worlds->mergeWiring) out["merge"] = WiringObject(*_worlds->mergeWiring);
    return out;
}

}  // namespace journey
