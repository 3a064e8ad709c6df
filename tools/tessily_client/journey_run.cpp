#include "tools/tessily_client/journey_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <mutex>
#include <string_view>
#include <utility>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "merge/merge_main.h"
#include "net/bh_network_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "merge/merge_manager.h"
#include "merge/merge_scene.h"
#include "merge/merge_utility.h"
#include "merge/merge_board_tables.h"
#include "tools/shared/merge_gesture.h"
#include "tools/shared/merge_touch_player.h"
#include "services/lua/binding/lua_env.h"
#include "story/entry/story_world_entry.h"
#include "tools/tessily_client/journey_home.h"
#include "tools/shared/damaged_table.h"
#include "tools/shared/journey_story.h"
#include "tools/shared/line_writer.h"

namespace journey {

using nlohmann::ordered_json;

namespace {
constexpr size_t kMaxStateBytes = size_t{64} << 10;
constexpr size_t kMaxBridgeBytes = size_t{4} << 20;
constexpr const char* kMergeScript = "/merge/scripts/merge_bridge.lua";
constexpr const char* kMergeFolder = "/merge";
// The board's clock (seconds) while the journey is on it, its seed and the event's issue.
constexpr int32_t kMergeClockStart = 1000000;
constexpr uint32_t kMergeSeed = 7;
constexpr int64_t kMergeIssue = 1;
// The story world a story step switches to when it names none: the sample task line's.
constexpr int32_t kJourneyStoryWorld = 1;

// The item on a cell, 0 for none.
int32_t ItemAt(merge::MergeManager& m, int32_t r, int32_t c) {
    merge::MergeItem* i = m.GetMergeItemByRowCol(r, c);
    return i ? i->itemId : 0;
}

// The items on the board.
int32_t Items(merge::MergeManager& m) {
    int32_t n = 0;
    for (int32_t r = 0; r < merge::MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < merge::MergeConst::MaxCol; ++c) n += ItemAt(m, r, c) != 0;
    return n;
}
}  // namespace

bool Progress::Load(const std::string& dataFolder, const Script& script, Progress& out, bool& resumed,
                    std::string& error) {
    out = Progress{};
    out.digest = script.digest;
    resumed = false;
    const std::string path = dataFolder + kFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    // A state that does not read is kept for a look: the player removes it to start over.
    const std::string advice = " (it is kept as it is): move it away to play the journey from its first step, or give another --data";
    std::string text;
    if (auto r = engine::FileReader::ReadAll(path, text, kMaxStateBytes); !r) {
        error = "cannot read the journey state " + path + ": " + r.reason + advice;
        return false;
    }
    // Read in its order: a saved level line is printed as it was.
    const auto doc = ordered_json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.value("digest", ordered_json()).is_string() ||
        !doc.value("round", ordered_json()).is_number_integer() ||
        !doc.value("next", ordered_json()).is_number_integer()) {
        error = "the journey state " + path + " is not one" + advice;
        return false;
    }
    if (doc["digest"] != script.digest) {
        error = "the journey state " + path + " is another journey's: give another --data";
        return false;
    }
    out.round = doc["round"].get<int64_t>();
    out.next = doc["next"].get<int64_t>();
    if (out.round < 1 || out.next < 0 || out.next > static_cast<int64_t>(script.steps.size())) {
        error = "the journey state " + path + " is out of range" + advice;
        return false;
    }
    if (const auto played = doc.find("levelPlay"); played != doc.end()) {
        if (!played->is_object() || !played->value("step", ordered_json()).is_number_integer() ||
            !played->value("plays", ordered_json()).is_number_integer() || !played->value("line", ordered_json()).is_object()) {
            error = "the journey state " + path + " is not one" + advice;
            return false;
        }
        out.levelPlay = SavedPlay{(*played)["step"].get<int64_t>(), (*played)["plays"].get<int64_t>(), (*played)["line"]};
    }
    // A journey played to its end starts its next round.
    if (out.next == static_cast<int64_t>(script.steps.size())) ++out.round, out.next = 0, out.levelPlay.reset();
    resumed = true;
    return true;
}

bool Progress::Save(const std::string& dataFolder, std::string& error) const {
    const std::string path = dataFolder + kFile;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    ordered_json doc = {{"digest", digest}, {"round", round}, {"next", next}};
    if (levelPlay) doc["levelPlay"] = {{"step", levelPlay->step}, {"plays", levelPlay->plays}, {"line", levelPlay->line}};
    const std::string text = doc.dump();
    std::string why;
    if (!engine::AtomicFileWriter::WriteFile(path, text, &why)) {
        error = "cannot save the journey state " + path + ": " + why;
        return false;
    }
    return true;
}

namespace {
// The error lines logged while a step runs, from any thread, and the tables
// among them that failed for damaged bytes.
class StepErrors {
public:
    StepErrors()
        : _sink(engine::LogConsole::AddSink([this](engine::LogType type, std::string_view message) {
              if (type != engine::LogType::Error && type != engine::LogType::Exception && type != engine::LogType::Assert)
                  return;
              std::string_view line = message.substr(0, message.find('\n'));
              // The debug log's own marks ("> 15:04:29.439 > ") say nothing of the fault.
              while (line.size() > 15 && line.starts_with("> ") && line[4] == ':' && line[7] == ':' && line[10] == '.' &&
                     line[14] == ' ') {
                  line.remove_prefix(15);
                  if (line.starts_with("> ")) line.remove_prefix(2);
              }
              // The game server's connection ending is no world piece's fault: the step's line tells it.
              if (line.starts_with("[BH_NetworkManager] OnError")) return;
              std::lock_guard lock(_mutex);
              if (std::optional<std::string> table = tools::DamagedTable(line);
                  table && std::find(_tables.begin(), _tables.end(), *table) == _tables.end())
                  _tables.push_back(*table);
              _lines.emplace_back(line);
          })) {}
    ~StepErrors() { engine::LogConsole::RemoveSink(_sink); }
    StepErrors(const StepErrors&) = delete;
    StepErrors& operator=(const StepErrors&) = delete;
    // What a step that went on says: the first line, and how many more came; empty when none did.
    std::string First() {
        std::lock_guard lock(_mutex);
        if (_lines.empty()) return {};
        return _lines.front() + (_lines.size() > 1 ? " (and " + std::to_string(_lines.size() - 1) + " more error lines)" : "");
    }
    // What a step that failed adds: the damaged tables, which its own reason cannot name.
    std::string Tables() {
        std::lock_guard lock(_mutex);
        std::string out;
        for (const std::string& t : _tables) out += (out.empty() ? "" : ", ") + t;
        return out.empty() ? out : "; the table " + out + (_tables.size() > 1 ? " do" : " does") + " not load: its bytes are damaged";
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
    std::vector<std::string> _tables;
    int _sink;
};

// A saved file's path from the data folder, the preferences kept beside it
// too ("../prefs/player_prefs.bin"); a path the folder does not reach stays whole.
std::string InDataFolder(const std::string& path, const std::string& dataFolder) {
    const std::filesystem::path from = std::filesystem::path(dataFolder).lexically_normal();
    const std::filesystem::path rel = std::filesystem::path(path).lexically_normal().lexically_relative(from);
    return rel.empty() ? path : rel.string();
}

// An event id by its name, or the number for an id the table does not name.
std::string EventName(uint32_t id) {
    for (const auto& entry : Core::Event::GameEventDef::All())
        if (entry.value == id) return std::string(entry.name);
    return std::to_string(id);
}
}  // namespace

ordered_json WiringObject(const WiringReport& report) {
    ordered_json out = ordered_json::object();
    for (const auto& item : report.items) out[item.name] = item.set;
    return out;
}

// What a step prints.
struct Runner::Line {
    ordered_json happened = ordered_json::object();
    // What the step asks for that no world piece does yet.
    std::vector<std::string> missing;
};

// The worlds the journey has entered, kept across its steps.
struct Runner::Worlds {
    std::unique_ptr<JourneyHome> home;
    bool storyInstalled = false;
    std::unique_ptr<JourneyStory> story;
    std::optional<WiringReport> storyWiring;  // the last story world's, once left
    // The merge board: the scripts' machine and the manager outlive the scene.
    std::unique_ptr<merge::MergeBoardTables> mergeTables;
    std::unique_ptr<merge::IMergeRandom> mergeRandom;
    std::unique_ptr<merge::MergeManager> mergeManager;
    std::unique_ptr<Lua::Env> mergeLua;
    std::unique_ptr<merge::MergeScene> mergeScene;
    std::unique_ptr<tools::MergeTouchPlayer> mergeTouches;
    double mergeElapsed = 0;  // the board's virtual clock, in seconds since it opened
    bool mergeClockInstalled = false;  // the board's clock is the network manager's while it is open
    std::optional<WiringReport> mergeWiring;  // the last board's, once closed
};

Runner::Runner(Context context) : _context(std::move(context)), _worlds(std::make_unique<Worlds>()) {}

Runner::~Runner() {
    CloseMerge();
    CloseStory();
    _worlds->home.reset();
    if (_worlds->storyInstalled) story::StoryWorldEntry::Uninstall();
}

// A file saved several times in a step is named once. The journey's own
// progress is no step's save.
void Runner::NoteSave(const std::string& path) {
    if (path == _context.dataFolder + Progress::kFile) return;
    if (std::find(_saves.begin(), _saves.end(), path) == _saves.end()) _saves.push_back(path);
}

bool Runner::Run(const Script& script, Progress& progress, FILE* out, std::string& error) {
    for (; progress.next < static_cast<int64_t>(script.steps.size()); ++progress.next) {
        const Step& step = script.steps[static_cast<size_t>(progress.next)];
        Line line;
        _saves.clear();
        // The events the step raises, in order, by name.
        std::vector<uint32_t> raised;
        Core::Event::EventManager* bus = Core::Event::EventManager::Instance();
        bus->SetRaisedListener([&raised](uint32_t id) {
            // The connection's own events come when the server sends, not from the step.
            using Def = Core::Event::GameEventDef;
            if (id == Def::LoginCompleteResponse || id == Def::HeartbeatResponse || id == Def::ConnectResult ||
                id == Def::Disconnected)
                return;
            raised.push_back(id);
        });
        struct Unlisten {
            Core::Event::EventManager* bus;
            ~Unlisten() { bus->SetRaisedListener({}); }
        } unlisten{bus};
        // A world piece that fails to load says so in an error line (a table
        // whose bytes do not verify, a file that does not read): the step fails
        // with it rather than going on over what is missing.
        StepErrors faults;
        bool ok = false;
        if (step.world == "home") ok = Home(step, line, error);
        else if (step.world == "story") ok = Story(step, line, error);
        else if (step.world == "level") ok = Level(step, progress, line, error);
        else ok = Merge(step, line, error);
        if (ok) {
            error = faults.First();
            ok = error.empty();
        } else {
            error += faults.Tables();
        }
        if (!ok) {
            error = "step " + std::to_string(progress.next + 1) + " (" + step.world + " " + step.action + "): " + error;
            return false;
        }
        ordered_json events = ordered_json::array();
        for (uint32_t id : raised) events.push_back(EventName(id));
        ordered_json saves = ordered_json::array();
        for (const std::string& s : _saves) saves.push_back(InDataFolder(s, _context.dataFolder));
        ordered_json text = {{"world", step.world},
                             {"step", progress.next + 1},
                             {"round", progress.round},
                             {"do", step.action},
                             {"happened", line.happened},
                             {"events", events},
                             {"saves", saves},
                             {"missing", line.missing}};
        if (const std::optional<std::string> lost = _context.gameServerLost ? _context.gameServerLost() : std::nullopt) {
            // The game does not connect again by itself: the worlds go on without the server.
            text["gameServer"] = "lost: " + *lost;
            engine::LogConsole::Write(engine::LogType::Warning,
                                      "tessily_client: the game server connection was lost by step " +
                                          std::to_string(progress.next + 1) + " (" + *lost +
                                          "); the journey goes on without it");
        }
        tools::LineWriter::Write(out, text.dump());
        // The step is done once its line is out and the progress past it is
        // saved: a run killed between the two plays the step again.
        Progress after = progress;
        after.next = progress.next + 1;
        after.levelPlay.reset();
        if (!after.Save(_context.dataFolder, error)) return false;
        progress.levelPlay.reset();
    }
    return true;
}

bool Runner::EnterHome(Line& line, std::string& error) {
    if (_worlds->home) return _worlds->home->Enter(line.happened, error);
    auto home = std::make_unique<JourneyHome>(_context.assets + "/home", _context.dataFolder);
    if (!home->Enter(line.happened, error)) return false;
    line.happened["wiringSet"] = home->Wiring().AllSet();
    _worlds->home = std::move(home);
    return true;
}

bool Runner::Home(const Step& step, Line& line, std::string& error) {
    CloseStory(&line);
    if (!EnterHome(line, error)) return false;
    if (step.action == "tap") return _worlds->home->Tap(step, line.happened, error);
    if (step.action == "edit") return _worlds->home->Edit(step, line.happened, error);
    if (step.action == "leave") return _worlds->home->Leave(line.happened, error);
    return true;
}

void Runner::CloseStory(Line* line) {
    if (!_worlds->story) return;
    _worlds->storyWiring = _worlds->story->Wiring();
    _worlds->story.reset();
    if (line) line->happened["leftStoryWorld"] = true;
}

bool Runner::Story(const Step& step, Line& line, std::string& error) {
    if (!_worlds->storyInstalled) {
        // The task archive the task line opens is read as the file it was stored to.
        story::StoryWorldEntry::Install({.startDownload = {}, .archiveFiles = true});
        _worlds->storyInstalled = true;
        line.happened["installed"] = true;
    }
    if (_context.storyAssets.empty()) {
        error = "no story world: " + (_context.storyError.empty() ? std::string("no story content was given") : _context.storyError);
        return false;
    }
    // The world switch takes the home's scene's place; the home's entry stays.
    if (_worlds->home && _worlds->home->UnloadScene()) line.happened["homeSceneUnloaded"] = true;
    if (!_worlds->story) {
        auto entered = std::make_unique<JourneyStory>(_context.storyAssets, _context.dataFolder);
        if (!entered->Enter(step.args.value("storyWorld", kJourneyStoryWorld), line.happened, error)) return false;
        _worlds->story = std::move(entered);
    }
    if (step.action == "task") return _worlds->story->Task(step, line.happened, error);
    if (step.action == "tap") return _worlds->story->Tap(step, line.happened, error);
    if (step.action == "style") {
        // The save database is written in place, not through a whole-file save: named here.
        std::vector<std::string> saved;
        const bool ok = _worlds->story->Style(step, line.happened, saved, error);
        for (const std::string& path : saved) NoteSave(path);
        return ok;
    }
    if (step.action == "dialog" || step.action == "cutscene") return _worlds->story->PlayTask(step, line.happened, error);
    return true;
}

bool Runner::Level(const Step& step, Progress& progress, Line& line, std::string& error) {
    CloseStory(&line);
    // The level's scene takes the home's scene's place, as in the game: the
    // home's entry stays, and the next home step enters its scene again.
    if (_worlds->home && _worlds->home->UnloadScene()) line.happened["homeSceneUnloaded"] = true;
    // A play the player state already counts (a kill came between its save
    // and this step's line) is not played again: its line is the one kept for it.
    if (progress.levelPlay && progress.levelPlay->step == progress.next && _context.savedPlays &&
        _context.savedPlays() == progress.levelPlay->plays) {
        line.happened["level"] = progress.levelPlay->line;
        line.happened["alreadyPlayed"] = true;
        return true;
    }
    const int32_t level = step.args["level"].get<int32_t>();
    // The play and its line are kept with the progress before the player
    // state counts it: the two files are written one after the other.
    auto result = _context.playLevel(
        level,
        [&](const ordered_json& played, int64_t plays, std::string& why) {
            Progress saving = progress;
            saving.levelPlay = Progress::SavedPlay{progress.next, plays, played};
            return saving.Save(_context.dataFolder, why);
        },
        error);
    if (!result) return false;
    line.happened["level"] = std::move(*result);
    return true;
}

bool Runner::OpenMerge(const Step& step, Line& line, std::string& error) {
    if (_worlds->mergeScene) return true;
    // The board's tables and layout, read from the content as the board's program reads them.
    const std::string board = step.args.value("board", std::string("test"));
    auto tables = merge::MergeBoardTables::Read(_context.assets + kMergeFolder, board, error);
    if (!tables) return false;
    const std::string path = _context.assets + kMergeScript;
    std::string script;
    if (auto r = engine::FileReader::ReadAll(path, script, kMaxBridgeBytes); !r) {
        error = "cannot read " + path + ": " + r.reason;
        return false;
    }
    auto lua = std::make_unique<Lua::Env>();
    auto manager = std::make_unique<merge::MergeManager>();
    auto random = merge::SeededRandom(kMergeSeed);
    manager->services.random = random.get();
    double& elapsed = _worlds->mergeElapsed;
    elapsed = 0;
    // The board's clock is the network manager's valid time; this journey's
    // scripts install no server time, so the journey's board clock stands in
    // for it while the board is open.
    auto* network = QuorNetwork::BH_NetworkManager::Instance();
    if (!network->luaGetValidTime) {
        network->Init([&elapsed] { return kMergeClockStart + static_cast<int32_t>(std::floor(elapsed)); });
        _worlds->mergeClockInstalled = true;
    }
    merge::MergeScene::networkValidTime = [] { return QuorNetwork::BH_NetworkManager::Instance()->GetValidTime(); };
    manager->services.realtime = [&elapsed] { return static_cast<float>(elapsed); };
    try {
        lua->DoString(script, path);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    // The board's pieces are touched through its own camera, as in the board's program.
    auto touches = std::make_unique<tools::MergeTouchPlayer>();
    auto scene = merge::MergeScene::Open(*manager, *tables, *lua);
    std::shared_ptr<merge::IMergeGameData> game;
    if (!scene->LoadGame(game, error)) {
        error = "the merge board: " + error;
        return false;
    }
    if (!scene->main().Init(game.get(), kMergeIssue, true)) {
        error = "the merge board " + board + " cannot be loaded";
        return false;
    }
    _worlds->mergeScene = std::move(scene);
    _worlds->mergeTouches = std::move(touches);
    _worlds->mergeManager = std::move(manager);
    _worlds->mergeRandom = std::move(random);
    _worlds->mergeTables = std::move(tables);
    _worlds->mergeLua = std::move(lua);
    line.happened["opened"] = true;
    line.happened["resumed"] = game != nullptr;
    line.happened["items"] = Items(*_worlds->mergeManager);
    line.happened["wiringSet"] = _worlds->mergeScene->Wiring().AllSet();
    return true;
}

void Runner::CloseMerge() {
    if (_worlds->mergeScene) _worlds->mergeWiring = _worlds->mergeScene->Wiring();
    _worlds->mergeScene.reset();
    merge::MergeScene::networkValidTime = nullptr;
    if (std::exchange(_worlds->mergeClockInstalled, false)) QuorNetwork::BH_NetworkManager::Instance()->Init(nullptr);
    _worlds->mergeTouches.reset();
    _worlds->mergeManager.reset();
    _worlds->mergeLua.reset();
    _worlds->mergeRandom.reset();
    _worlds->mergeTables.reset();
}

bool Runner::Merge(const Step& step, Line& line, std::string& error) {
    CloseStory(&line);
    if (step.action == "close") {
        line.happened["closed"] = _worlds->mergeScene != nullptr;
        CloseMerge();
        return true;
    }
    if (!OpenMerge(step, line, error)) return false;
    if (step.action == "merge") return MergeItems(step, line, error);
    return true;
}

// A drag from one cell onto another, played as touches; the board saves
// itself as it does after a player's merge, and once more when the step ends.
bool Runner::MergeItems(const Step& step, Line& line, std::string& error) {
    merge::MergeManager& m = *_worlds->mergeManager;
    merge::MergeMain& main = _worlds->mergeScene->main();
    const std::optional<tools::MergeGesture> read = MergeDrag(step, error);
    if (!read) return false;
    const tools::MergeGesture& drag = *read;
    const int32_t from = ItemAt(m, drag.row, drag.col), onto = ItemAt(m, drag.toRow, drag.toCol);
    _worlds->mergeTouches->Play(drag, m, [&] {
        _worlds->mergeTouches->RunFrame(main);
        _worlds->mergeElapsed += tools::MergeTouchPlayer::kFrame;
    });
    const int32_t left = ItemAt(m, drag.row, drag.col), now = ItemAt(m, drag.toRow, drag.toCol);
    // The two items gone into one of another kind on the target cell: a merge.
    const bool merged = from != 0 && from == onto && left == 0 && now != 0 && now != onto;
    main.SetMergeGameData();
    line.happened["drag"] = drag.Name();
    line.happened["from"] = from;
    line.happened["onto"] = onto;
    line.happened["merged"] = merged;
    line.happened["produced"] = merged ? ordered_json(now) : ordered_json(nullptr);
    // A drag that merged nothing says why (a later round finds the board as the last one left it).
    if (!merged)
        line.happened["why"] = from == 0   ? "the drag starts on an empty cell"
                               : onto == 0 ? "the drag ends on an empty cell"
                               : from != onto ? "the two items are not of one kind"
                                              : "the board did not merge the two items";
    line.happened["items"] = Items(m);
    line.happened["saved"] = true;
    return true;
}

ordered_json Runner::Wiring() const {
    ordered_json out = ordered_json::object();
    if (_worlds->home) out["home"] = WiringObject(_worlds->home->Wiring());
    if (_worlds->story) out["story"] = WiringObject(_worlds->story->Wiring());
    else if (_worlds->storyWiring) out["story"] = WiringObject(*_worlds->storyWiring);
    else if (_worlds->storyInstalled) out["story"] = WiringObject(story::StoryWorldEntry::Wiring());
    if (_worlds->mergeScene) out["merge"] = WiringObject(_worlds->mergeScene->Wiring());
    else if (_worlds->mergeWiring) out["merge"] = WiringObject(*_worlds->mergeWiring);
    return out;
}

}  // namespace journey
