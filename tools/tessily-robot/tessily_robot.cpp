// The robot as a program: plays match-3 levels headless from a command-line
// order and writes one JSON line per level played to standard output.
// Usage: tessily-robot [--assets DIR] [--levels DIR] [--data DIR] "local -level 1;12 -ai 1 -seed 7 -repeat 2"
//        tessily-robot [--assets DIR] [--levels DIR] [--data DIR] --replay RECORD.json
//        tessily-robot [--assets DIR] [--levels DIR] [--data DIR] --task-server 127.0.0.1:9999

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/input.h"
#include "engine/transform.h"
#include "engine/ui_controls.h"
#include "match3/scene/scene_content.h"
#include "runtime/platform/base64.h"
#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "engine/ui_tree_dump.h"
#include "match3/core/game_oper_log.h"
#include "engine/time.h"
#include "engine/web_request.h"
#include "qa/cmd_robot_mode.h"
#include "qa/game_mode_info_panel.h"
#include "qa/net_robot_mode.h"
#include "qa/recovery_robot_mode.h"
#include "qa/test_game.h"
#include "qa/test_game_debug.h"
#include "qa/test_local_console.h"
#include "qa/test_robot_local_set_view.h"
#include "qa/ui_robot_mode.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/program_switches.h"

using Core::QA::CMDRobotMode;
using Core::QA::LevelResult;
using Core::QA::TestGame;

namespace {

#if TESSILY_QA_REMOTE
// The name is used in the usage text alone; the messages on standard error spell out
// "tessily-robot" in both builds, so a script that looks for that prefix works with either
// program.
#define TESSILY_ROBOT_NAME "tessily-robot-qa"
#else
#define TESSILY_ROBOT_NAME "tessily-robot"
#endif

// The program name is joined in as an adjacent string literal, so TESSILY_ROBOT_NAME must stay a
// macro that expands to a literal; a constant would not compile here. It is kept apart from the
// body because a macro is not expanded inside a raw string.
constexpr const char* kUsageHead =
    "usage: " TESSILY_ROBOT_NAME " [--assets DIR] [--levels DIR] \"ORDER\"\n"
    "       " TESSILY_ROBOT_NAME " [--assets DIR] [--levels DIR] --replay RECORD\n"
#if TESSILY_QA_REMOTE
    "       " TESSILY_ROBOT_NAME " [--assets DIR] [--levels DIR] --task-server HOST:PORT\n"
#endif
    "       " TESSILY_ROBOT_NAME " --help\n";

// The raw string is closed before each #if and reopened after it: a directive inside a raw string
// would be printed as text instead of choosing the part. The compiler joins the pieces into one
// literal, so each piece carries its own final line break.
constexpr const char* kUsageBody = R"(
Plays match-3 levels headless (logic, bus, view and robot input, nothing
waiting for a clock) and writes one JSON line per level played to standard
output: play, level, seed, player, success, stalled (only when true: the
level never ended), stepsUsed, stepLimit (the level's starting moves),
stepsAdded (moves added during play, by pocket watches, continues or
difficulty answers), goals (id, need, reached), assertFailures and, for a
level whose guides ran, guide: every guide step shown (guideId, type,
highlights, moves, textPosition, textId, controlId, force, style, the tiles of
its highlight mask, shownAtMove, ended, and forcedSwap "played" or "refused"
when the smart player took the swap the step forces), and guideErrors for a
level whose guide catalog or guide file did not load (each file with its
fault; the level is played without it, and a warning on standard error names
the file and the level). The same order gives the same lines.
Progress and a summary go to standard error.

ORDER is "local" followed by options, each "-key value" (any letter case;
values hold no blank and no "-"; anything else is a bad order):
  -level A      play level A              -level A;B   play levels A to B (A <= B)
  -repeat N     play the level or range N times (1 to 100000, default 1)
  -ai 1         the smart player; any other value the random player (default)
  -seed S       level seed S (above 0) for every level; also seeds the robot
  -step N       give each level N moves (1 to 1000000)
  -toolrate R   the random player's chance per move to use a booster (0 to 1)
  -props JSON   start boosters, e.g. {"1":2} (tool type to count, 0 to 999)
  -speed F (above 0, at most 100), -ddaopen B, -ddatest B, -activity ID;ID,
  -abtest ID:V;ID:V
                accepted and passed to the level (B is true or false)
Example: tessily-robot "local -level 1;4 -ai 1 -seed 7 -repeat 2"

A replay order is the word "Recovery" followed by a level record's JSON text (the
record an interrupted level leaves, as the app's log export writes it). The
record's level is rebuilt with its seed and settings and every recorded
command is applied again where it was logged, 50 logic iterations per step;
one JSON line (player "recovery") reports where the record ends. A record
nested deeper than 16 levels, or with a value out of its range (a cell off
any board, more than 999 moves added at once), is a bad order.
--replay RECORD  the same, with the record's JSON text read from a file
)"
#if TESSILY_QA_REMOTE
    R"(--task-server HOST:PORT  take level tasks from a test-task server (an IP
              address, an IPv6 one in brackets) and report each level to it,
              until the server has no task: one line {"task": ...} per task
              the server sends (once for all runs of a checked task), each
              run's level line when its report is sent, and {"endpoint": ...,
              "status": N} per answer to a report (status 0: no answer);
              a server that does not answer (no connection, an error
              status) is asked again a few times, then the run ends with
              status 1 naming it. Only in this QA build of the robot
              (never shipped):
                scripts/qa_task_server --port 9999 &
                build/release/tools/tessily-robot-qa --task-server 127.0.0.1:9999
The QA build also plays as the app and as the test scene's panels do:
--in-app ORDER  the app's robot plays the level the local ORDER opens (the
              test scene's own robot stays off), given ORDER as the app's
              scripts give it, a JSON object {"step": moves, "ai": 1,
              "tool": booster chance}: one line {"inApp": {"order", "level",
              "told" ("True" won, "False" lost or out of moves),
              "stepsUsed"}} when the robot tells the level's end
--settings-repeat N  types N into the settings panel's repeat field and gives
              ORDER (a word that is not "local"): the panel's mode plays the
              level editor's level N times with the smart player; one line
              {"settingsView": {"repeat", "console"}} with the console's top
              line as the mode starts and one {"settingsView": {"played",
              "console"}} with its summary at the end
--custom-level L  level L stands for the level the editor sent (only in a
              build that takes editor levels)
--debug-panel  presses Tab once the level runs: one line {"debugPanel":
              {"shown", "panel", "frame"}} with the panel shown, its
              sub-panel and the frame panel's text
)"
#endif
    R"(--assets DIR  the content folder (default assets): the level files come from
              its levels/ unless --levels names another folder, and the item
              views (the templates' sprites, clips and goal targets) from its
              views/item_views.json
--levels DIR  the folder of the level files level_N.json (default <assets>/levels);
              its "guides" folder holds the in-level guides (LevelGuideCatalog.bytes
              and LevelGuideN.bytes), and without that catalog no guide runs
--data DIR    the application's data folder (the device id, log files and
              replay records go below it); default a fresh temporary
              folder, removed at the end
--views DIR   the folder of the item view bundle built by view_bundle_tool
              (default: the build's assets/views); the level views load from it
--ui-tree     after the last level, one more line {"uiTree": [...]}: every
              canvas of the scene as the UI tree dump (names, active flags,
              screen rectangles, widget kinds, texts, sprites, listener counts),
              among them the scene's goal panel "TestGameCanvas"

Exit status: 0 when every level was played, 1 when a level could not be
loaded (the levels played before keep their lines), 2 for a bad order.
)";

void PrintHelp(std::ostream& out) { out << kUsageHead << kUsageBody; }

// The order as the command line must give it; empty when it is fine.
std::string CheckOrder(const std::string& order) {
    // The leading word alone says which order it is: a record may hold "local" anywhere.
    if (Core::QA::LeadingOrderWord(order) == Core::QA::OrderWord::Recovery) {
        // A record read by --replay gets here as well, since main puts the word "Recovery" in
        // front of the file's text.
        const std::string text = Core::QA::ReplayRecordText(order);
        // The depth is measured on the raw text before FromJson builds anything from it, so a
        // record nested too deep is turned down without being parsed into a GameOperLog.
        if (!Core::QA::JsonDepthWithin(text))
            return "the replay record nests deeper than " + std::to_string(Core::QA::kMaxOrderJsonDepth) + " levels";
        Core::GameOperLog record;
        if (!record.FromJson(text)) return "the replay record is not a level record's JSON text";
        if (record.levelId < 1) return "the replay record names no level";
        // RecordFault returns the rest of a sentence, or an empty string for a usable record; its
        // text has to read on after "the replay record's ". It comes last because it needs a
        // record that has been parsed.
        if (const std::string fault = Core::QA::RecoveryRobotMode::RecordFault(record); !fault.empty())
            return "the replay record's " + fault;
        return "";
    }
    // Orders with any other leading word, or with none, end here, so an unknown word is judged by
    // the same rules as a local order.
    return CMDRobotMode::OrderFault(order);
}

#if TESSILY_QA_REMOTE
// HOST:PORT of a task server: the host an IP address ("[...]" around IPv6),
// the port 1 to 65535; false when it is not one.
bool ParseTaskServer(const std::string& text, std::string& host, int32_t& port) {
    // The last colon parts host and port, because an IPv6 host holds colons itself: "[::1]:9999"
    // splits into "[::1]" and "9999". The second test turns down an empty port, which also means
    // that stoi below never gets an empty string.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    host = text.substr(0, colon);
    // Brackets are taken off so that IsIpAddress gets the bare address. Without them a colon left
    // in the host is refused, since "::1:9999" does not tell where the address ends and the port
    // begins.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    else if (host.find(':') != std::string::npos) return false;  // IPv6 without brackets
    const std::string digits = text.substr(colon + 1);
    // Five digits at most, and digits alone, keep stoi from throwing: the largest number it can
    // meet is 99999, which the range test below then refuses.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(digits);
    return port >= 1 && port <= 65535 && Core::QA::NetRobotMode::IsIpAddress(host);
}
#endif

// Plays the server's tasks until it has none; 1 when the scene fails.
int RunTaskServer(TestGame& game, const std::string& host, int32_t port, FILE* json) {
    // The order handed to StartRobotTest is the bare host, so the port has to be set on the robot
    // before that call. The mode it chooses is then looked up by its type; a null cast means the
    // order led to some other mode, and the run ends with status 2.
    Core::QA::TestGameRobot* robot = game.testGameRobot();
    robot->testServerPort = port;
    game.StartRobotTest(host);
    auto* mode = dynamic_cast<Core::QA::NetRobotMode*>(robot->RobotMode.get());
    if (mode == nullptr) {
        std::fprintf(stderr, "tessily-robot: no task-server mode in this build\n");
        return 2;
    }
    // The mode's waits count the scene's time, not the clock's: a run is as fast as it can play.
    // Time spent with nothing to play (a reply awaited, a retry's delay) counts as it passes.
    const auto origin = Core::QA::NetRobotMode::Clock::now();
    // The clock below captures this by reference, so waiting time added at the end of a loop round
    // counts at its next reading.
    Core::QA::NetRobotMode::Clock::duration idle{};
    // The mode's time is the start, plus the frames played times the fixed step, plus the time
    // spent waiting. With a fixed step of 0.02 s, for example, 500 frames and 3 s of waiting put
    // it 13 s after origin, however quickly the frames were played.
    mode->now = [&game, &idle, origin] {
        return origin + idle +
               std::chrono::duration_cast<Core::QA::NetRobotMode::Clock::duration>(
                   std::chrono::duration<double>(static_cast<double>(game.totalFrames) * engine::Time::fixedDeltaTime()));
    };
    // Both callbacks must be in place before the loop starts, or the lines for the first tasks and
    // replies would be lost.
    mode->onTask = [json](const nlohmann::ordered_json& task) {
        tools::LineWriter::Write(json, nlohmann::ordered_json{{"task", task}}.dump());
    };
    // These two endpoints fetch data and are not reports, so their answers give no line; an answer
    // from any other endpoint is written with its status.
    mode->onReply = [json](const std::string& endpoint, long status) {
        if (endpoint == "GetTestLevel" || endpoint == "GetInComeConfig") return;
        tools::LineWriter::Write(json, nlohmann::ordered_json{{"endpoint", endpoint}, {"status", status}}.dump());
    };
    // Tasks and reports are asked for again after the mode's request time-out; a run with no
    // task at all, or none after the last, ends, and so does one whose server stopped answering.
    while (game.error().empty() && mode->serverLost.empty()) {
        // Finished requests are handed over before the end test and the step, so that both go by
        // the latest replies.
        engine::WebRequest::DeliverCompleted();
        // Having no task is not enough to stop: a request still held by the mode, one still in
        // flight or an entry left in the queue may be a report, and leaving early would drop it.
        if (mode->noTask && !mode->req && engine::WebRequest::InFlightCount() == 0 && mode->queue.empty()) break;
        // The frame counter shows whether the step played anything. If it moved, the loop goes
        // straight on without waiting, which lets levels run faster than real time.
        const int64_t before = game.totalFrames;
        game.FixedUpdate();
        if (game.totalFrames != before) continue;
        // Nothing played (a reply awaited, a retry due): wait instead of spinning.
        const auto waitFrom = Core::QA::NetRobotMode::Clock::now();
        // With nothing in flight no completion can end a wait, so the thread sleeps 5 ms.
        // Otherwise it waits for completions, with a bound, so that a reply can be taken up early.
        if (engine::WebRequest::InFlightCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        else engine::WebRequest::WaitForCompletions(0.005);
        // The time really spent is added, not the nominal 5 ms. The frame count stands still while
        // nothing plays, so without this the mode's clock would stop and a retry delay or time-out
        // would never run out.
        idle += Core::QA::NetRobotMode::Clock::now() - waitFrom;
    }
    // A lost server is looked at first, so its message is the one printed if the scene has an
    // error too.
    if (!mode->serverLost.empty()) {
        std::fprintf(stderr, "tessily-robot: %s\n", mode->serverLost.c_str());
        return 1;
    }
    if (!game.error().empty()) {
        std::fprintf(stderr, "tessily-robot: %s\n", game.error().c_str());
        return 1;
    }
    return 0;
}

// A text for one line of a message: line breaks and other control bytes
// written as escapes ("\n", "\u0001").
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Plain char may be signed, and a byte from 0x80 up would then be negative and pass for a
        // control byte. As unsigned values the bytes of UTF-8 text go through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            out += code;
        } else out += c;
    }
    return out;
}

// The data folder of a run without --data: made fresh, removed at the end.
struct TemporaryDataFolder {
    // Empty means there is nothing to remove. It stays empty in a run with --data, so the user's
    // own folder is never deleted. The object owns the folder it names, so it must not be copied:
    // the first copy destroyed would remove the folder.
    std::string path;
    // The error_code form of remove_all reports a failure without throwing for it; an exception
    // leaving a destructor would end the program.
    ~TemporaryDataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

#if TESSILY_QA_REMOTE
// The scene's level as the local order opens it, its own robot off; false
// when no level came up.
bool OpenLevelUnplayed(TestGame& game, const std::string& order) {
    // The robot is not switched on here, unlike in the other local runs, which call
    // turnOrOffRobotTest after the order. The level is stepped until its view logic exists, with a
    // limit of 1000 steps so that a level that never comes up cannot hang the run.
    game.StartRobotTest(order);
    for (int i = 0; i < 1000 && game.GetGameViewLogic() == nullptr && game.error().empty(); ++i) game.FixedUpdate();
    return game.GetGameViewLogic() != nullptr;
}

// Two robots exist here: the scene's, left off, and a separate one that gets the inApp order and
// plays. The scene is there to open the level and step it, and the outcome comes back through the
// second robot's OnLevelEnd.
int RunInApp(TestGame& game, const std::string& order, const std::string& inApp, FILE* json) {
    if (!OpenLevelUnplayed(game, order)) {
        std::fprintf(stderr, "tessily-robot: the level did not open: %s\n", game.error().c_str());
        return 1;
    }
    // The app's robot component: the order reaches it with the test scene not in use.
    Core::QA::TestGameRobot app;
    // Empty stands for "not told yet" and is what keeps the loop below running, until OnLevelEnd
    // stores a result.
    std::string told;
    app.OnLevelEnd = [&told](const std::string& result) { told = result; };
    // The flag is static and so shared with the scene. It is false just while the order is handed
    // over and is set back before the first step, so the scene plays on as usual.
    TestGame::isAvailable = false;
    app.SetTestUrl(inApp);
    TestGame::isAvailable = true;
    // This robot is a local object, so its Update has to be called by hand, once after each scene
    // step, so that it acts on the state just reached. The step limit ends a run in which no
    // result is ever told.
    for (int64_t i = 0; i < 2000000 && told.empty() && game.error().empty(); ++i) {
        game.FixedUpdate();
        app.Update();
    }
    if (told.empty()) {
        std::fprintf(stderr, "tessily-robot: the app's robot told no end of level %d\n", game.LevelId());
        return 1;
    }
    // Each braced pair that starts with a string becomes a key with its value, and ordered_json
    // keeps the order written here, so the line always has its fields in the same sequence.
    const nlohmann::ordered_json line = {
        {"inApp", {{"order", inApp}, {"level", game.LevelId()}, {"told", told}, {"stepsUsed", game.getUseStep()}}}};
    tools::LineWriter::Write(json, line.dump());
    return 0;
}

// The order of steps matters: the editor's level goes in first, then the repeat count, then the
// order that chooses the mode, and the robot is switched on last. The return value is 0 when the
// number of runs recorded equals repeat, and 1 otherwise.
int RunSettingsView(TestGame& game, const std::string& levels, const std::string& order, int repeat, int customLevel,
                    FILE* json) {
    Core::QA::TestRobotLocalSetView* panel = game.robotSetView();
    Core::QA::TestLocalConsole* console = game.localConsole();
    if (panel == nullptr || panel->_repeat == nullptr || console == nullptr || console->top == nullptr) {
        std::fprintf(stderr, "tessily-robot: the test scene has no settings panel\n");
        return 1;
    }
#ifdef TESSILY_EDITOR_INPUT
    if (customLevel > 0) {
        // The level the editor would have sent.
        const std::string path = levels + "/level_" + std::to_string(customLevel) + ".json";
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint8_t> bytes;
        std::string why = "cannot read it";
        // A file that could not be opened stops at the first test, so the converter is not called
        // and the message keeps the default reason.
        if (!in || !Core::ConvertLevelJsonOnce(text.str(), bytes, why)) {
            std::fprintf(stderr, "tessily-robot: level %d (%s) is not a level file: %s\n", customLevel, path.c_str(), why.c_str());
            return 1;
        }
        // The converted level is binary, and JSON strings must be valid UTF-8, so the bytes travel
        // as Base64 text.
        const nlohmann::json message = {
            {"type", "Editor.Play"},
            {"data", Core::Base64::Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))}};
        if (!game.OnEditorMessage(message.dump())) return 1;
        // The scene takes the editor's level at its next step; the panel's mode plays it from then on.
        game.FixedUpdate();
    }
#else
    (void)levels;
    (void)customLevel;
#endif
    // The field is filled before the order is given, so the number is there whenever the chosen
    // mode reads it.
    panel->_repeat->SetText(std::to_string(repeat));
    game.StartRobotTest(order);
    if (!dynamic_cast<Core::QA::UIRobotMode*>(game.testGameRobot()->RobotMode.get())) {
        std::fprintf(stderr, "tessily-robot: the settings panel's mode was not chosen\n");
        return 1;
    }
    // Written before the robot is switched on, so the console text is the one from the mode's
    // start and not from a run under way.
    tools::LineWriter::Write(json, nlohmann::ordered_json({{"settingsView", {{"repeat", repeat}, {"console", console->top->text}}}}).dump());
    // The call switches the robot the other way, so it is made only while the robot is off; made
    // on a running robot it would stop it.
    if (!game.robotStart()) game.turnOrOffRobotTest();
    auto* mode = dynamic_cast<Core::QA::UIRobotMode*>(game.testGameRobot()->RobotMode.get());
    // The mode adds to runRecords as it plays, and the loop ends once there are repeat of them. A
    // scene error or the limit of 2000000 steps ends it sooner.
    for (int64_t i = 0; i < 2000000 && game.error().empty() && mode->runRecords.size() < static_cast<size_t>(repeat); ++i)
        game.FixedUpdate();
    if (!game.error().empty()) {
        std::fprintf(stderr, "tessily-robot: %s\n", game.error().c_str());
        return 1;
    }
    tools::LineWriter::Write(
        json, nlohmann::ordered_json({{"settingsView", {{"played", mode->runRecords.size()}, {"console", console->top->text}}}}).dump());
    // With repeat 3 and two records when the step limit is reached, the line above shows "played"
    // 2 and the status is 1.
    return mode->runRecords.size() == static_cast<size_t>(repeat) ? 0 : 1;
}

// The panel is looked at while the level is running, so the order is started and stepped by hand
// first; RunToEnd plays the rest after the panel's line has been written.
int RunWithDebugPanel(TestGame& game, const std::string& order, FILE* json) {
    game.StartRobotTest(order);
    if (!game.robotStart()) game.turnOrOffRobotTest();
    for (int i = 0; i < 1000 && game.GetGameViewLogic() == nullptr && game.error().empty(); ++i) game.FixedUpdate();
    for (int i = 0; i < 2 && game.error().empty(); ++i) game.FixedUpdate();
    if (game.GetGameViewLogic() == nullptr) {
        std::fprintf(stderr, "tessily-robot: the level did not open: %s\n", game.error().c_str());
        return 1;
    }
    // Tab pressed and released on a frame of the engine, then a frame for the panel to show.
    engine::FrameDriver::TapKey(engine::KeyCode::Tab);
    engine::FrameDriver::RunFrame(1.0f / 60);
    engine::FrameDriver::RunFrame(1.0f / 60);
    engine::GameObject* panel = game.testGameDebug() ? game.testGameDebug()->gameObject() : nullptr;
    std::string shown, frame;
    // The names are tried in this order and the search stops at the first active child. If none is
    // active, shown stays empty; frame is filled only when that child has a TestGameDebugFrame
    // with a text.
    if (panel != nullptr)
        for (const char* name : {"Frame", "LevelChange", "LogHelper", "PlaneDebug"})
            if (engine::Transform* t = panel->transform()->Find(name); t != nullptr && t->gameObject()->activeSelf()) {
                shown = name;
                if (auto* f = t->gameObject()->GetComponent<Core::QA::TestGameDebugFrame>(); f != nullptr && f->show != nullptr)
                    frame = f->show->text;
                break;
            }
    const nlohmann::ordered_json line = {
        {"debugPanel", {{"shown", panel != nullptr && panel->activeSelf()}, {"panel", shown}, {"frame", frame}}}};
    tools::LineWriter::Write(json, line.dump());
    if (!game.RunToEnd()) {
        std::fprintf(stderr, "tessily-robot: %s\n", game.error().c_str());
        return 1;
    }
    return 0;
}
#endif

}  // namespace

// Runs in stages: read the switches, check the order, make the data folder, set standard output
// aside for the JSON lines, then build the scene and hand it to one way of playing. The order is
// checked before a folder or scene exists, so a bad one costs nothing and leaves nothing behind.
// Status 2 stands for a bad command line, 1 for a run that failed.
int main(int argc, char** argv) {
    // A returned value means the switch has been fully dealt with and is the exit status; an empty
    // one lets the run go on.
    if (auto done = tools::ProgramSwitches::Take(argc, argv, PrintHelp)) return *done;
#if TESSILY_QA_REMOTE
    // Set before the scene and its robot are built and before an order reaches them.
    Core::QA::TestGameRobot::remoteModes = true;
#endif
    std::string assets = "assets";
    std::string levels;
    std::string views = TESSILY_ITEM_VIEWS_DIR;
    std::string order;
    bool haveOrder = false;
    bool uiTree = false;
    std::string taskServer;
    std::string data;
    std::string inApp;
    int settingsRepeat = 0;
    int customLevel = 0;
    bool debugPanel = false;
    // A switch that needs a value matches only when a word follows it. As the last word, "--data"
    // falls through to the branch that takes a word as the order, or to the message about one
    // order only. An unknown switch goes the same way.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            PrintHelp(std::cout);
            return 0;
        }
        if (a == "--ui-tree") {
            uiTree = true;
        } else if (a == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (a == "--levels" && i + 1 < argc) {
            levels = argv[++i];
        } else if (a == "--views" && i + 1 < argc) {
            views = argv[++i];
        } else if (a == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (a == "--in-app" && i + 1 < argc) {
            inApp = argv[++i];
        } else if ((a == "--settings-repeat" || a == "--custom-level") && i + 1 < argc) {
            const std::string v = argv[++i];
            char* end = nullptr;
            // The end pointer must reach the terminator, so "12x" is refused. A number too big for
            // long comes back as the largest or smallest long, which the range test refuses too.
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1000) {
                std::cerr << "tessily-robot: " << a << " wants a whole number from 1 to 1000, not \"" << Escaped(v.substr(0, 40))
                          << "\"\n";
                return 2;
            }
            (a == "--settings-repeat" ? settingsRepeat : customLevel) = static_cast<int>(n);
        } else if (a == "--debug-panel") {
            debugPanel = true;
        } else if (a == "--task-server" && i + 1 < argc && !haveOrder) {
            // The server address counts as the order, so a quoted order or a --replay beside it is
            // refused as a second one.
            taskServer = argv[++i];
            haveOrder = true;
        } else if (a == "--replay" && i + 1 < argc && !haveOrder) {
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in) {
                std::cerr << "tessily-robot: cannot read the record file " << argv[i] << "\n";
                return 2;
            }
            std::stringstream text;
            text << in.rdbuf();
            // The file's text is made into the order a user could have typed, so both forms of
            // replay go through the same checks and the same mode.
            order = "Recovery " + text.str();
            haveOrder = true;
        } else if (!haveOrder) {
            order = a;
            haveOrder = true;
        } else {
            std::cerr << "tessily-robot: one order only (quote it); see --help\n";
            return 2;
        }
    }
    if (!haveOrder) {
        std::cerr << "tessily-robot: no order given; see --help\n";
        return 2;
    }
    // Filled in after the loop, so --assets sets the default wherever it stands on the command
    // line, and a given --levels still wins.
    if (levels.empty()) levels = assets + "/levels";
#if !TESSILY_QA_REMOTE
    if (!inApp.empty() || settingsRepeat > 0 || customLevel > 0 || debugPanel) {
        std::cerr << "tessily-robot: --in-app, --settings-repeat, --custom-level and --debug-panel are in tessily-robot-qa, "
                     "the QA build of this program\n";
        return 2;
    }
#endif
#ifndef TESSILY_EDITOR_INPUT
    if (customLevel > 0) {
        std::cerr << "tessily-robot: --custom-level stands for the level editor's level, which this build does not take\n";
        return 2;
    }
#endif
    // This keeps the ways of playing apart. The chain that picks one further down takes the first
    // that matches, so a mixed command line would otherwise drop a switch without a word.
    if ((!inApp.empty() || debugPanel) && (settingsRepeat > 0 || !taskServer.empty())) {
        std::cerr << "tessily-robot: --in-app and --debug-panel play a local order, not with --settings-repeat or "
                     "--task-server\n";
        return 2;
    }
    if (customLevel > 0 && settingsRepeat == 0) {
        std::cerr << "tessily-robot: --custom-level is the level of --settings-repeat\n";
        return 2;
    }
    std::string serverHost;
    int32_t serverPort = 0;
    if (!taskServer.empty()) {
#if TESSILY_QA_REMOTE
        if (!ParseTaskServer(taskServer, serverHost, serverPort)) {
            std::cerr << "tessily-robot: bad task server \"" << Escaped(taskServer.substr(0, 80))
                      << "\": give HOST:PORT with an IP address, e.g. 127.0.0.1:9999\n";
            return 2;
        }
#else
        std::cerr << "tessily-robot: --task-server is in tessily-robot-qa, the QA build of this program\n";
        return 2;
#endif
    } else if (settingsRepeat > 0) {
        // CheckOrder is not called on this path, so the word is tested here: a leading "local" or
        // "Recovery" would select another mode than the settings panel's.
        if (Core::QA::LeadingOrderWord(order) != Core::QA::OrderWord::None) {
            std::cerr << "tessily-robot: --settings-repeat takes an order that is neither local nor a replay, not \""
                      << Escaped(order.substr(0, 80)) << "\"\n";
            return 2;
        }
    } else if (const std::string why = CheckOrder(order); !why.empty()) {
        // A replay order is a whole record: its head is enough to say which.
        std::cerr << "tessily-robot: bad order \"" << Escaped(order.substr(0, 80)) << (order.size() > 80 ? "..." : "")
                  << "\": " << Escaped(why) << "\n";
        return 2;
    }

    // The device id, logs and records go below the data folder, never into the user's home.
    TemporaryDataFolder temporary;
    if (data.empty()) {
        std::error_code ec;
        std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tessily-robot-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X in place, which is why it gets the
        // string's own buffer; tmpl holds the real path afterwards.
        if (::mkdtemp(tmpl.data()) == nullptr) {
            std::cerr << "tessily-robot: cannot make a temporary data folder\n";
            return 1;
        }
        // The path is noted for removal only once the folder has been made, so a failed mkdtemp
        // leaves the destructor nothing to delete.
        data = temporary.path = tmpl;
    } else {
        std::error_code ec;
        // The result is not looked at because a folder that is already there is fine too; the
        // is_directory test decides, and it also catches a plain file of that name.
        std::filesystem::create_directories(data, ec);
        if (!std::filesystem::is_directory(data, ec)) {
            std::cerr << "tessily-robot: the data folder " << data << " is not a folder and cannot be made\n";
            return 1;
        }
        // Made absolute so that the folder stays the same one even if the working directory
        // changes later.
        data = std::filesystem::absolute(data, ec).string();
    }
    engine::Application::SetDataRoot(data);

    // Standard output carries the JSON lines only: anything else written there goes to standard error.
    std::fflush(stdout);
    // The copy keeps the real standard output reachable while descriptor 1 is pointed at standard
    // error. The flush before it matters: text still buffered would otherwise come out on the
    // wrong stream. From here on json is the one way to the caller's output.
    const int jsonFd = dup(STDOUT_FILENO);
    FILE* json = jsonFd >= 0 ? fdopen(jsonFd, "w") : nullptr;
    if (json == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "tessily-robot: cannot set up standard output\n";
        return 1;
    }
    // The progress line per level is for someone watching and is left out when standard error goes
    // to a file or pipe; warnings and the closing summary are printed in either case.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t startedCpu = std::clock();
    int exitCode = 0;
    size_t played = 0, won = 0, failures = 0;
    {
        // The scene lives inside this block, so it is gone before the times are taken, before json
        // is closed and before the temporary data folder is removed.
        TestGame::Options options;
        options.levelsDir = levels;
        // The help text tells users of 50 logic iterations per step, so a change here has to be
        // made there as well.
        options.iterationsPerStep = 50;
        options.itemViewsFile = assets + "/views/item_views.json";
        options.viewBundleDir = views;
        // The lines printed carry no heap figures.
        options.memoryAtLevelStart = false;
        // Only a task server's reports carry the step times.
        options.stepTimes = !taskServer.empty();
        TestGame game(options);
        // Missing item views or a missing view bundle end the run, while a guide fault further
        // down is only a warning, because levels can be played without guides.
        if (!game.viewsError().empty()) {
            std::cerr << "tessily-robot: " << game.viewsError() << "\n";
            return 1;
        }
        if (!game.viewBundleError().empty()) {
            std::cerr << "tessily-robot: the item view bundle: " << game.viewBundleError() << "\n";
            return 1;
        }
        if (!game.guideError().empty())
            std::cerr << "tessily-robot: warning: " << game.guideError() << "; no level runs its guides\n";
        Core::QA::GameModeInfoPanel panel;
        // Set before any order starts, since it is what writes the level lines and keeps the
        // totals for the summary, whichever way of playing is chosen below. It captures by
        // reference and uses json, so json must stay open as long as levels can end.
        game.onLevelResult = [&](const LevelResult& r) {
            for (const std::string& fault : r.guideErrors)
                std::cerr << "tessily-robot: warning: level " << r.level << ": " << fault
                          << "; the level is played without it\n";
            panel.Refresh(r.level, game.gameModeInfo);
            const std::string line = r.ToJson().dump();
            tools::LineWriter::Write(json, line);
            ++played;
            won += r.success ? 1 : 0;
            failures += r.assertFailures.size();
            if (terminal && r.player == "recovery") {
                std::fprintf(stderr, "level %d replayed to move %d of %d%s%s\n", r.level, r.stepsUsed, r.stepLimit,
                             r.stalled ? " (stalled)" : "", r.assertFailures.empty() ? "" : ", assertion failures");
            } else if (terminal) {
                // Stalled is tested before success, so a level that never ended is shown as
                // stalled and not as won or lost.
                std::fprintf(stderr, "level %d (play %d, %s): %s in %d of %d moves%s\n", r.level, r.play,
                             r.player.c_str(), r.stalled ? "stalled" : r.success ? "won" : "lost", r.stepsUsed,
                             r.stepLimit, r.assertFailures.empty() ? "" : ", assertion failures");
            }
        };
        if (!taskServer.empty()) {
            // The order of the tests decides: a task server first, then the QA ways of playing,
            // and a plain local or replay order when none of them was asked for. Each one returns
            // the exit status.
            exitCode = RunTaskServer(game, serverHost, serverPort, json);
#if TESSILY_QA_REMOTE
        } else if (!inApp.empty()) {
            exitCode = RunInApp(game, order, inApp, json);
        } else if (settingsRepeat > 0) {
            exitCode = RunSettingsView(game, levels, order, settingsRepeat, customLevel, json);
        } else if (debugPanel) {
            exitCode = RunWithDebugPanel(game, order, json);
#endif
        } else {
        game.StartRobotTest(order);
        // The replay mode turns the robot on itself.
        if (!game.robotStart()) game.turnOrOffRobotTest();
        // Levels finished before a failure have already been written by the callback, so an error
        // changes the exit status but takes no lines back.
        if (!game.RunToEnd()) {
            std::fprintf(stderr, "tessily-robot: %s\n", game.error().c_str());
            exitCode = 1;
        }
        }
        // Done while the scene still exists, as its canvases are what is dumped; it is written
        // after a failed run as well.
        if (uiTree) {
            const std::string line = nlohmann::json{{"uiTree", engine::DumpAllCanvases()}}.dump();
            tools::LineWriter::Write(json, line);
        }
    }
    // The time runs from before the scene was built, so loading the views counts in the rate and a
    // short run looks slower per level than a long one.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // CPU time beside the clock's: on a busy machine the clock's rate says little about the program.
    const double cpu = static_cast<double>(std::clock() - startedCpu) / CLOCKS_PER_SEC;
    // Ten levels in 4 s on the clock with 2 s of CPU time give 2.5 and 5.0 levels/s. The tests for
    // zero keep a run too short to measure from dividing by zero.
    std::fprintf(stderr,
                 "played %zu levels (%zu won, %zu assertion failures) in %.2f s: %.1f levels/s (%.2f s CPU: %.1f "
                 "levels/s)\n",
                 played, won, failures, seconds, seconds > 0 ? static_cast<double>(played) / seconds : 0.0, cpu,
                 cpu > 0 ? static_cast<double>(played) / cpu : 0.0);
    // Closing flushes any lines still buffered, so it comes after the last write.
    std::fclose(json);
    return exitCode;
}
