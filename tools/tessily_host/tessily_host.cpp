// The start-up host: runs the game's entry headless with the packaged
// configuration and the boot pipeline script under assets/startup, to the
// first idle frame after the pipeline finished, printing the steps.
// Usage: tessily_host [--assets DIR] [--data DIR] [--vendor-sdk] [--patch-key HEX] [--content URL]
//                     [--background-download] [--game-server URL [--ca FILE]] [--level N [--qa-robot]]
//                     [--screen NAME] [--ui-tree] [--wiring] [--story-world N] [frames]
//   frames: the most frames to run (1 to 1000000, default 300, at 60 per second)
//   --assets: the folder holding startup/ (default assets)
//   --data: the application's data root (default the engine's); one process
//     at a time: a second one on the same folder exits with 1
//   --vendor-sdk: the mainland channel's SDK binding instead of the recording one
//   --patch-key: the public key (64 hex digits) code patches are checked against
//   --content: the content server (as the configuration's cdns name it): the
//     in-game update check and the on-demand package downloads use it
//   --game-server: after the boot, connect to this wss:// game server and log
//     in through the login process (default: none, the run stays offline)
//   --ca: extra trusted roots (PEM) for the game server's certificate
//   --level: after the boot, the robot plays this level of <assets>/levels
//   --qa-robot: with --level, the scripts' QA robot plays it instead: once
//     the board is in, a Lua chunk on the game's Lua host starts it
//   --screen: after the boot, opens the sample screen Sample/UI/NAME of the
//     built-in resources, flings its recycling list twice by scripted touches
//     and prints one JSON line after each fling came to rest (the live and
//     visible entries, the content position, how many cells were reused)
//   --ui-tree: one line, {"uiTree": [...]}, the canvases open after the boot
//     and the screen
//   --wiring: one line first, {"wiring": [...]}, what the story world's entry
//     installed in the boot (story/entry/story_world_entry.h)
//   --story-world: after the boot, switch into this story world of the story
//     content (<assets>/story, built) through the story world's entry and
//     print one line, {"storyWorld": {...}, "wiring": {...}}: what the switch
//     did and what the entry had set once the world was shown
// It prints what the audio layer played in the boot and in the level ("audio ..."),
// the welcome text the content gave ("welcome text: ..."), the login's outcome
// ("login: ...") and the content version reached ("content version ...", with
// --content the files the run downloaded).
// Exit status 0 when the pipeline finished (and the login, when asked, was
// accepted), 1 when it did not or a content file it needs is broken, 2 for a
// usage error.

#include <algorithm>
#include <filesystem>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "data/storage/archive_data_manager.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/audio.h"
#include "engine/frame_driver.h"
#include "engine/web_request.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui_tree_dump.h"
#include "qa/level_scene_entry.h"
#include "runtime/core/singleton.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "services/gm/gm_behaviour.h"
#include "services/lua/lua_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "services/tracking/event_tracker_mgr.h"
#include "services/tracking/local_databases.h"
#include "startup/config/app_config.h"
#include "story/entry/story_world_entry.h"
#include "tools/shared/game_server_session.h"
#include "tools/shared/host_boot.h"
#include "tools/shared/journey_story.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/story_content.h"
#include "tools/shared/sample_screen.h"
#include "tools/shared/program_switches.h"

namespace {

constexpr int kDefaultFrames = 300;
constexpr int kMaxFrames = 1000000;
constexpr int kMaxLevel = 100000;
constexpr int kHostMaxStoryWorld = 99;

// One line of the host's output, its parts written as a stream writes them.
template <class... Parts>
void HostLine(const Parts&... parts) {
    std::ostringstream line;
    (line << ... << parts);
    tools::LineWriter::Write(line.str());
}

void PrintUsage(std::ostream& out) {
    out << "usage: tessily_host [--assets DIR] [--data DIR] [--vendor-sdk] [--patch-key HEX] [--content URL] "
                 "[--background-download] [--game-server URL [--ca FILE]] "
                 "[--level N [--qa-robot]] [--screen NAME] [--ui-tree] [--wiring] [--story-world N] [frames]   (frames: 1.."
        << kMaxFrames << ", default " << kDefaultFrames << ")\n";
}

int Usage(const std::string& why) {
    std::cerr << "tessily_host: " << why << "\n";
    PrintUsage(std::cerr);
    return 2;
}

bool ParseCount(std::string_view text, int most, int& count) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, count);
    return ec == std::errc() && ptr == end && count >= 1 && count <= most;
}

void PrintAudioHeard(const std::string& part);

// The level scene the robot plays in: loaded as the game loads it, so the
// sound preload, the GM speed and the frame-rate controller see the load.
// The robot's game starts on a fresh engine, so they join it here.
void LoadLevelScene() {
    engine::GameObject* root = engine::GameObject::Create("DynamicFrameRoot");
    engine::Object::DontDestroyOnLoad(root);
    root->AddComponent<Global::DynamicFrameRoot>();
    GmBehaviour::InstallSceneHook();
    AudioManager::Instance().Init();
    ProcessStreamWatchManager::Instance()->BeginStreamWatch(3);
    engine::SceneManager::RegisterScene("GameScene", [](engine::Scene) {});
    // Beside the robot's objects, which a single load would take down.
    if (engine::SceneManager::LoadScene("GameScene", engine::LoadSceneMode::Additive))
        HostLine("scene GameScene loaded: time scale ", engine::Time::timeScale());
}

// The level stream's moments, one line each: a moment the scene records
// again (its level start comes once from the load and once from the level
// data) is the stream's first of that number, printed once.
void PrintLevelStopwatch() {
    std::istringstream lines(ProcessStreamWatchManager::Instance()->GetWatchLog(3));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) all.push_back(line);
    std::set<std::string> printed;
    for (size_t i = 0; i < all.size(); ++i) {
        // The first line names the stream and the last ends it; the others are moments "id|des|cost".
        const bool moment = i > 0 && i + 1 < all.size();
        if (moment && !printed.insert(all[i].substr(0, all[i].find('|'))).second) continue;
        HostLine("stopwatch level: ", all[i]);
    }
}

// The level as the game plays it (its level scene, the in-app robot making
// the moves), one logic step to an engine fixed step, so its sounds load and
// play on the engine's clock.
bool PlayLevel(const std::string& assets, int level, bool qaRobot) {
    constexpr int kMostFrames = 1000000;
    Core::QA::LevelSceneEntry::Options options;
    options.levelsDir = assets + "/levels";
    options.itemViewsFile = assets + "/views/item_views.json";
    if (qaRobot)
        options.startPlayer = [] {
            const char* chunk = "CS.TestGameRobot.StartQARobot(true)";
            const std::vector<Lua::LuaValue> r = LuaManager::Instance()->doString(std::string("return ") + chunk);
            HostLine("qa robot: ", chunk, " gave ", !r.empty() && r[0].AsBool() ? "true" : "false");
        };
    // The level starts on a fresh engine; its scene is loaded beside it.
    options.ownScene = false;
    std::string why;
    bool played = false;
    {
        Core::QA::LevelSceneEntry entry(options);
        LoadLevelScene();
        if (const std::string fault = entry.contentError(); !fault.empty()) why = fault;
        else if (entry.Play(level, why)) {
            for (int i = 0; i < kMostFrames && !entry.Ended() && !engine::FrameDriver::hasQuit(); ++i) host::HostBoot::Frame();
            played = entry.Ended();
            if (!played) why = "it did not end";
        }
        if (played) {
            const Core::QA::LevelResult& r = entry.result();
            // The goal items that flew to the scripts' goal panel.
            HostLine("level ", r.level, " played: ", r.success ? "won" : "lost", " in ", r.stepsUsed, " moves",
                     r.goalFlights ? ", " + std::to_string(*r.goalFlights) + " goal flights" : std::string(),
                     // A cut attempt's record that was damaged: set aside, the level played from its start.
                     r.recordDamaged ? ", record damaged" : "");
            // Before the level goes: it takes the engine's records with it.
            PrintAudioHeard("level " + std::to_string(level));
            PrintLevelStopwatch();
        }
    }
    if (!played) std::cerr << "tessily_host: level " << level << " could not be played: " << why << "\n";
    return played;
}

// A story world switched to through the entry, as the game's world switch
// enters it, over the built story content; one line with what happened and
// what the entry had set while the world was shown.
bool EnterStoryWorld(const tools::StoryContent& content, int world) {
    std::string error;
    nlohmann::ordered_json happened = nlohmann::ordered_json::object();
    nlohmann::ordered_json wired = nlohmann::ordered_json::object();
    {
        journey::JourneyStory story(content.built, engine::Application::persistentDataPath());
        if (!story.Enter(world, happened, error)) {
            std::cerr << "tessily_host: " << error << "\n";
            return false;
        }
        for (const auto& item : story.Wiring().items) wired[item.name] = item.set;
    }
    tools::LineWriter::Write(nlohmann::ordered_json{{"storyWorld", happened}, {"wiring", wired}}.dump());
    return true;
}

// What the sources were asked to play, in order: the clip, the mixer group,
// the real time it started at and whether it loops.
void PrintAudioHeard(const std::string& part) {
    size_t plays = 0;
    for (const auto& e : engine::AudioRecorder::Events()) {
        if (e.what != "play") continue;
        ++plays;
        char start[32];
        std::snprintf(start, sizeof start, "%.2f", e.time);
        HostLine("audio ", part, ": ", e.clip.empty() ? std::string("(no clip)") : e.clip, " group ",
                 e.group.empty() ? std::string("Master") : e.group, " start ", start, " loop ", e.loop ? "yes" : "no");
    }
    HostLine("audio ", part, ": ", plays, " plays");
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, PrintUsage)) return *done;
    int frames = kDefaultFrames;
    host::BootOptions options;
    host::GameServerOptions gameServer;
    bool haveFrames = false;
    std::string content;
    int level = 0;
    std::string screen;
    bool uiTree = false;
    bool qaRobot = false;
    bool wiring = false;
    int storyWorld = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::string* value = a == "--assets"        ? &options.assets
                             : a == "--data"        ? &options.data
                             : a == "--game-server" ? &gameServer.url
                             : a == "--ca"          ? &gameServer.caFile
                             : a == "--patch-key"   ? &options.patchKey
                             : a == "--content"     ? &content
                             : a == "--screen"      ? &screen
                                                    : nullptr;
        const bool valued = value != nullptr || a == "--level" || a == "--story-world";
        if (valued && i + 1 >= argc) return Usage("no value for " + std::string(a));
        if (value) {
            *value = argv[++i];
        } else if (a == "--level") {
            if (!ParseCount(argv[++i], kMaxLevel, level))
                return Usage("--level takes a level from 1 to " + std::to_string(kMaxLevel) + ", not " + argv[i]);
        } else if (a == "--story-world") {
            if (!ParseCount(argv[++i], kHostMaxStoryWorld, storyWorld))
                return Usage("--story-world takes a world from 1 to " + std::to_string(kHostMaxStoryWorld) + ", not " +
                             argv[i]);
        } else if (a == "--qa-robot") {
            qaRobot = true;
        } else if (a == "--ui-tree") {
            uiTree = true;
        } else if (a == "--wiring") {
            wiring = true;
        } else if (a == "--vendor-sdk") {
            options.vendorSdk = true;
        } else if (a == "--background-download") {
            options.backgroundDownload = true;
        } else if (!haveFrames && ParseCount(a, kMaxFrames, frames)) {
            haveFrames = true;
        } else if (a.starts_with("-")) {
            return Usage("unknown option " + std::string(a));
        } else {
            return Usage(haveFrames ? "one frame count only: " + std::string(a)
                                    : "the frames are a count from 1 to " + std::to_string(kMaxFrames) + ", not " +
                                          std::string(a));
        }
    }
    if (!gameServer.caFile.empty() && gameServer.url.empty()) return Usage("--ca goes with --game-server");
    if (qaRobot && level == 0) return Usage("--qa-robot goes with --level");
    if (!options.patchKey.empty() && !host::IsPatchKey(options.patchKey))
        return Usage("--patch-key takes 64 hexadecimal digits");
    // A screen name is one resource name, never a path out of the sample folder.
    if (!screen.empty() && screen.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                               std::string::npos) {
        std::cerr << "tessily_host: --screen takes a screen name (letters, digits, _): " << screen << "\n";
        return 2;
    }
    if (!content.empty() && !engine::WebRequest::IsAddress(content)) {
        std::cerr << "tessily_host: --content is not an address (it needs an http or https scheme and a host): " << content
                  << "\n";
        return 2;
    }

    // The story world asked for is one the story content holds, checked before the boot.
    std::optional<tools::StoryContent> story;
    if (storyWorld > 0) {
        std::string error;
        // A rebuild of story sources stays in the data folder, where a killed run's leftover is removed next time.
        std::error_code ec;
        const std::string built =
            options.data.empty() ? std::string() : (std::filesystem::absolute(options.data, ec) / "story_built").string();
        story = tools::ResolveStoryContent(options.assets + "/story", TESSILY_STORY_SOURCE_ASSETS_DIR,
                                           TESSILY_STORY_ASSETS_DIR, error, built);
        std::optional<std::vector<int32_t>> worlds;
        if (story) worlds = journey::JourneyStory::Worlds(story->built, error);
        if (!worlds) {
            std::cerr << "tessily_host: no story world: " << error << "\n";
            return 1;
        }
        if (std::find(worlds->begin(), worlds->end(), storyWorld) == worlds->end()) {
            std::string held;
            for (int32_t w : *worlds) held += (held.empty() ? "" : ", ") + std::to_string(w);
            return Usage("--story-world " + std::to_string(storyWorld) + ": the story content " + story->source +
                         " holds worlds " + (held.empty() ? std::string("none") : held));
        }
    }

    host::HostBoot boot;
    if (std::string error; !boot.Start(options, error)) {
        std::cerr << "tessily_host: " << error << "\n";
        return 1;
    }
    if (wiring) tools::LineWriter::Write(story::StoryWorldEntry::Wiring().ToJson());
    // A content server switches the downloads on: the in-game update check and
    // the packages the content asks for on demand come from it.
    if (!content.empty()) {
        AppConfig::Instance().SetCdns({content});
        ZBDebug::Log("host", "content downloads from {0}", {content});
    }
    // What the download folder held before the run, so the run can say what it fetched.
    const std::set<std::string> stored = host::HostBoot::StoredContentFiles();
    int ran = 0;
    const bool finished = boot.RunPipeline(frames, ran);
    if (const std::string contentError = boot.contentError(); !contentError.empty()) {
        std::cerr << "tessily_host: " << contentError << "\n";
        boot.Shutdown();
        return 1;
    }
    if (!finished) std::cerr << "tessily_host: " << boot.pipelineError() << "\n";
    if (finished)
        HostLine("welcome text: ", boot.welcomeText().empty() ? std::string("none") : nlohmann::json(boot.welcomeText()).dump());
    const float frameDelta = 1.0f / 60.0f;
    bool loggedIn = true;
    if (finished && !gameServer.url.empty()) {
        const host::LoginOutcome login = host::LogIn(gameServer);
        loggedIn = login.ok;
        if (login.ok) {
            HostLine("login: user ", login.userId, " logged in at ", gameServer.url);
        } else {
            HostLine("login: failed at ", gameServer.url);
            std::cerr << "tessily_host: the login failed: " << login.error << "\n";
        }
        host::CloseGameServer(gameServer.timeoutMs);
    }

    // The local databases in the persistent folder, which the boot's pipeline
    // waited for: one save job and one tracking event.
    if (finished) {
        auto databases = Tracking::AwaitLocalDatabases();
        bool saved = false, used = false;
        for (int i = 0; i < 5000 && !used && !engine::FrameDriver::hasQuit(); ++i) {
            engine::FrameDriver::RunFrame(frameDelta);
            if (!databases.IsCompleted()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            used = true;
            if (databases.Result()) {
                auto save = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
                auto row = std::make_shared<ArchiveSQL::LegacyData>();
                row->archiveType = 1;
                row->archiveData = {1, 2, 3};
                save->RunInTransactionForUpdateDataAsync([&saved](bool ok) { saved = ok; }, {row}, {}, false);
                Global::Singleton::GetInstance<Tracking::EventTrackerMgr>()->AddNewRecordToSQL(
                    "{\"event\":\"host_start\"}", 0, 0, true, 1);
            }
        }
        for (int i = 0; i < 5000 && used && !saved && databases.Result(); ++i) {
            engine::FrameDriver::RunFrame(frameDelta);
            if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ZBDebug::Log("host", "local databases ready: {0}, save job committed: {1}",
                     {used && databases.Result() ? std::string("yes") : std::string("no"),
                      saved ? std::string("yes") : std::string("no")});
    }
    // A second more, in which the loading music the boot asked for starts.
    for (int i = 0; finished && i < 60; ++i) host::HostBoot::Frame();
    PrintAudioHeard("boot");
    bool screenShown = true;
    if (finished && !screen.empty()) {
        std::string error;
        screenShown = host::SampleScreen::Run(screen, std::cout, error);
        if (!screenShown) std::cerr << "tessily_host: " << error << "\n";
    }
    // Before a level, whose game starts on a fresh engine.
    if (uiTree) tools::LineWriter::Write(nlohmann::json{{"uiTree", engine::DumpAllCanvases()}}.dump());
    // The version the boot and its update checks reached, and what they fetched.
    if (finished) {
        std::string fetched;
        for (const std::string& name : host::HostBoot::ContentFetchedSince(stored))
            fetched += (fetched.empty() ? "" : ", ") + name;
        HostLine("content version ",
                 engine::AssetPackage::isInitialized() ? engine::AssetPackage::version() : std::string("none"),
                 content.empty() ? std::string()
                                 : " (content server " + content + "; downloaded: " +
                                       (fetched.empty() ? std::string("nothing") : fetched) + ")");
    }
    bool storyShown = true;
    if (finished && story) storyShown = EnterStoryWorld(*story, storyWorld);
    bool levelPlayed = true;
    if (finished && level > 0) levelPlayed = PlayLevel(options.assets, level, qaRobot);
    // A table met broken after the boot (by the level, the screen or the world) fails the run too.
    const std::string contentError = boot.contentError();
    if (!contentError.empty()) std::cerr << "tessily_host: " << contentError << "\n";
    boot.Shutdown();
    if (!finished || !loggedIn || !levelPlayed || !screenShown || !storyShown || !contentError.empty()) return 1;
    return engine::Application::exitCode();
}
