// The robot as a program: plays match-3 levels headless from a command-line
// order and writes one JSON line per level played to standard output.
// Usage: tessily-robot [--levels DIR] "local -level 1;12 -ai 1 -seed 7 -repeat 2"
//        tessily-robot [--levels DIR] --replay RECORD.json

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui_tree_dump.h"
#include "match3/core/game_oper_log.h"
#include "qa/cmd_robot_mode.h"
#include "qa/recovery_robot_mode.h"
#include "qa/test_game.h"

using Core::QA::CMDRobotMode;
using Core::QA::LevelResult;
using Core::QA::TestGame;

namespace {

// Turns the command line into a single order string, checks it, and gives it to a TestGame that
// plays it to the end. A record file named with --replay becomes the same "Recovery ..." text that
// can be typed as an order, so both forms go through CheckOrder. Checking comes before standard
// output is redirected and before a game exists, so a bad order ends with status 2 and prints no
// JSON. Results arrive through a callback as the game runs, and the counts it gathers feed the
// closing summary on standard error.
constexpr const char* kHelp =
    R"(usage: tessily-robot [--levels DIR] "ORDER"
       tessily-robot [--levels DIR] --replay RECORD
       tessily-robot --help

Plays match-3 levels headless (logic, bus, view and robot input, nothing
waiting for a clock) and writes one JSON line per level played to standard
output: play, level, seed, player, success, stalled (only when true: the
level never ended), stepsUsed, stepLimit (the level's starting moves),
stepsAdded (moves added during play, by pocket watches, continues or
difficulty answers), goals (id, need, reached), assertFailures and, for a
level whose guides ran, guide: every guide step shown (guideId, type,
highlights, moves, textPosition, textId, controlId, force, style, the tiles of
its highlight mask, shownAtMove, ended, and forcedSwap "played" or "refused"
when the smart player took the swap the step forces). The same order gives the same lines.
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

--levels DIR  the folder of the level files level_N.json (default assets/levels);
              its "guides" folder holds the in-level guides (LevelGuideCatalog.bytes
              and LevelGuideN.bytes), and without that catalog no guide runs
--views DIR   the folder of the item view bundle built by view_bundle_tool
              (default: the build's assets/views); the level views load from it
--ui-tree     after the last level, one more line {"uiTree": [...]}: every
              canvas of the scene as the UI tree dump (names, active flags,
              screen rectangles, widget kinds, texts, sprites, listener counts)

Exit status: 0 when every level was played, 1 when a level could not be
loaded (the levels played before keep their lines), 2 for a bad order.
)";

// The order as the command line must give it; empty when it is fine.
std::string CheckOrder(const std::string& order) {
    // The leading word alone says which order it is: a record may hold "local" anywhere.
    if (Core::QA::LeadingOrderWord(order) == Core::QA::OrderWord::Recovery) {
        // The checks go from cheap to specific, and each relies on the one before: nesting is
        // measured on the raw text before FromJson reads it, and the fields are looked at only
        // once the record has parsed.
        const std::string text = Core::QA::ReplayRecordText(order);
        if (!Core::QA::JsonDepthWithin(text))
            return "the replay record nests deeper than " + std::to_string(Core::QA::kMaxOrderJsonDepth) + " levels";
        Core::GameOperLog record;
        if (!record.FromJson(text)) return "the replay record is not a level record's JSON text";
        if (record.levelId < 1) return "the replay record names no level";
        // The fault is a phrase that completes "the replay record's ...", so RecordFault has to
        // return words that fit after it, or an empty string for a good record.
        if (const std::string fault = Core::QA::RecoveryRobotMode::RecordFault(record); !fault.empty())
            return "the replay record's " + fault;
        return "";
    }
    // Every order that does not lead with the Recovery word ends up here, unknown words included.
    return CMDRobotMode::OrderFault(order);
}

}  // namespace

// Returns 2 for a fault in the order or arguments, found before any play, and 1 when output, the
// view bundle or a level fails later.
int main(int argc, char** argv) {
    std::string levels = "assets/levels";
    std::string views = TESSILY_ITEM_VIEWS_DIR;
    std::string order;
    bool haveOrder = false;
    bool uiTree = false;
    // Options that take a value match only when an argument follows. A trailing "--levels"
    // therefore falls through to the last branches: it is taken as the order text, which
    // CheckOrder then judges, or is rejected as a second order. The same happens to --replay once
    // an order is held.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (a == "--ui-tree") {
            uiTree = true;
        } else if (a == "--levels" && i + 1 < argc) {
            levels = argv[++i];
        } else if (a == "--views" && i + 1 < argc) {
            views = argv[++i];
        } else if (a == "--replay" && i + 1 < argc && !haveOrder) {
            // The index moves on here, so argv[i] in the message below is the file's name and the
            // loop does not see it again as an order.
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in) {
                std::cerr << "tessily-robot: cannot read the record file " << argv[i] << "\n";
                return 2;
            }
            std::stringstream text;
            text << in.rdbuf();
            // The leading word is what makes CheckOrder treat the text as a record. An empty file
            // gives just "Recovery " and is left to that check.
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
    if (const std::string why = CheckOrder(order); !why.empty()) {
        // A replay order is a whole record: its head is enough to say which.
        std::cerr << "tessily-robot: bad order \"" << order.substr(0, 80) << (order.size() > 80 ? "..." : "")
                  << "\": " << why << "\n";
        return 2;
    }

    // Standard output carries the JSON lines only: anything else written there goes to standard error.
    std::fflush(stdout);
    // The order of these calls matters. The duplicate is taken while descriptor 1 still leads to
    // the real output; after dup2 points descriptor 1 at standard error, the json stream is the
    // only way left to reach it.
    const int jsonFd = dup(STDOUT_FILENO);
    FILE* json = jsonFd >= 0 ? fdopen(jsonFd, "w") : nullptr;
    if (json == nullptr || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "tessily-robot: cannot set up standard output\n";
        return 1;
    }
    // Progress for each level is shown only on a terminal; the summary is printed either way.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // Both clocks start before the game is built, so loading the view bundle counts towards the
    // rates in the summary.
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t startedCpu = std::clock();
    int exitCode = 0;
    size_t played = 0, won = 0, failures = 0;
    {
        TestGame::Options options;
        options.levelsDir = levels;
        // The help text promises 50 iterations per step for replays, so the two must change
        // together.
        options.iterationsPerStep = 50;
        options.viewBundleDir = views;
        // The lines printed carry no heap figures.
        options.memoryAtLevelStart = false;
        // The game lives only inside this block. It is destroyed before the times are taken and
        // before json is closed, so its callback cannot write to a closed stream.
        TestGame game(options);
        if (!game.viewBundleError().empty()) {
            std::cerr << "tessily-robot: the item view bundle: " << game.viewBundleError() << "\n";
            return 1;
        }
        // Set before the order starts, so that no result is missed. The callback holds references
        // to json and the counters, which are declared outside the block and so outlive the game.
        game.onLevelResult = [&](const LevelResult& r) {
            const std::string line = r.ToJson().dump();
            std::fprintf(json, "%s\n", line.c_str());
            // Flushed line by line, so a reader sees each level as it ends and the finished lines
            // survive if a later level brings the process down.
            std::fflush(json);
            ++played;
            won += r.success ? 1 : 0;
            failures += r.assertFailures.size();
            // A replay stops where its record ends, so it reports the move reached instead of a
            // win or a loss.
            if (terminal && r.player == "recovery") {
                std::fprintf(stderr, "level %d replayed to move %d of %d%s%s\n", r.level, r.stepsUsed, r.stepLimit,
                             r.stalled ? " (stalled)" : "", r.assertFailures.empty() ? "" : ", assertion failures");
            } else if (terminal) {
                // Stalled is tested before success, so a level that never ended is not called
                // lost.
                std::fprintf(stderr, "level %d (play %d, %s): %s in %d of %d moves%s\n", r.level, r.play,
                             r.player.c_str(), r.stalled ? "stalled" : r.success ? "won" : "lost", r.stepsUsed,
                             r.stepLimit, r.assertFailures.empty() ? "" : ", assertion failures");
            }
        };
        game.StartRobotTest(order);
        // The replay mode turns the robot on itself.
        if (!game.robotStart()) game.turnOrOffRobotTest();
        // A failure here sets the status but does not return: the lines already printed stand, and
        // the UI tree and summary still follow.
        if (!game.RunToEnd()) {
            std::fprintf(stderr, "tessily-robot: %s\n", game.error().c_str());
            exitCode = 1;
        }
        if (uiTree) {
            // The dump is made while the game is still alive, since it reads the canvases of the
            // scene. The inner braces hold a name and a value, which the JSON library turns into
            // an object with one key.
            const std::string line = nlohmann::json{{"uiTree", engine::DumpAllCanvases()}}.dump();
            std::fprintf(json, "%s\n", line.c_str());
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // CPU time beside the clock's: on a busy machine the clock's rate says little about the program.
    const double cpu = static_cast<double>(std::clock() - startedCpu) / CLOCKS_PER_SEC;
    // Each rate is printed as 0.0 when its time is not above zero, which avoids a division by
    // zero. For example, 8 levels in 2.00 s with 1.60 s of CPU time give 4.0 and 5.0 levels/s.
    std::fprintf(stderr,
                 "played %zu levels (%zu won, %zu assertion failures) in %.2f s: %.1f levels/s (%.2f s CPU: %.1f "
                 "levels/s)\n",
                 played, won, failures, seconds, seconds > 0 ? static_cast<double>(played) / seconds : 0.0, cpu,
                 cpu > 0 ? static_cast<double>(played) / cpu : 0.0);
    // Closing also flushes the UI tree line, which was written without a flush of its own.
    std::fclose(json);
    return exitCode;
}
