// The headless client: from a data folder (empty on a first start) to a
// played level. It boots like the host, checks the content server for a
// newer content version, downloads the content it lacks and verifies every
// downloaded file, logs in to the game server, receives the player data,
// plays a sample level with the robot and saves the player state.
// Usage: tessily_client --data DIR --content URL --game-server URL --level N
//                       [--ca FILE] [--assets DIR] [--levels DIR] [--views DIR] [--patch-key HEX]
//                       [--background-download]
//                       [--plays N] [--stop-in-save K] [--stop-after-save K] [--stop-at-move K] [--ui-tree]
//   --data: the application's data root (the player state lives under it);
//     one process at a time: a second one on the same folder exits with 1
//   --content: the content server (its address as the configuration's cdns name it)
//   --game-server: the wss:// game server
//   --level: the level the robot plays, as the game plays it (its level
//     scene, no test scene); an attempt of it that a kill cut off is first
//     replayed from its record and resumed where it stopped
//   --ca: extra trusted roots (PEM) for the game server's certificate
//   --assets: the folder holding startup/ and streaming/ (default assets)
//   --levels: the level files (default <assets>/levels)
//   --views: the item view bundle (default the build's, refused when
//     <assets>/views/item_views.json was changed after it was built)
//   --patch-key: the public key (64 hex digits) code patches are checked
//     against; without one no code patch applies
//   --background-download: content modules go to the headless background
//     download plug-in, which fetches them from the content server
//   --plays: play the level N times (1 to 1000, default 1), saving after each
//   --stop-in-save: fault drill: the K-th save stops, after its new bytes are
//     written and before they replace the old state, and waits to be killed
//   --stop-after-save K: fault drill: once the K-th save is whole the run
//     stops and waits to be killed (a journey's level step before its line)
//   --stop-at-move: fault drill: once the level's K-th move is recorded the
//     run stops and waits to be killed (not in a resumed attempt)
//   --ui-tree: one more line after the summary, {"uiTree": [...]}, the
//     user-interface tree of every canvas once the content is in place (the
//     update screen with its bar when a newer version came)
//   --journey: after the login, play the journey script FILE (tools/journey_script.h)
//     instead of the level: the summary becomes the first line ("world": "boot")
//     and each step prints one line; the data folder keeps where the journey is
//     and the next run resumes there (--level is then not needed)
//   --wiring: with --journey, one last line {"wiring": {world: {name: set}}},
//     what each world's entry installed and whether it is set, and under
//     "game" what the boot put in place
// Standard output carries one JSON summary line (with "contentError": why the
// content server could not be asked, "address: reason", or null; the run then
// goes on offline with the content in place, and an error line says so;
// "codePatchRecords": the
// records of the code patch the boot applied, 0 without one or when refused;
// "updateScreen": the bar's values frame by frame while the update screen was
// open, or null); log lines and a line per
// save ("tessily_client: saved " and the state's JSON) go to standard error.
// Exit status 0 on success, 1 with a message on any failure, 2 for a usage
// error.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/modules/ab_dlc_manager.h"
#include "content/runtime/md5_utility.h"
#include "data/storage/archive_file_access.h"
#include "data/storage/player_archive_table.h"
#include "engine/asset_bundle.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/hot_patch_runtime.h"
#include "engine/log_console.h"
#include "engine/ui_tree_dump.h"
#include "engine/web_request.h"
#include "qa/level_scene_entry.h"
#include "runtime/core/coroutine_runner.h"
#include "startup/boot/booting_up_resource_system.h"
#include "startup/boot/game_boot.h"
#include "startup/boot/player_level.h"
#include "startup/config/app_config.h"
#include "startup/legacy/update_controller.h"
#include "startup/update/module_download_engine.h"
#include "tools/shared/game_server_session.h"
#include "tools/shared/host_boot.h"
#include "tools/tessily_client/journey_run.h"
#include "tools/shared/journey_script.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/story_content.h"
#include "tools/shared/program_switches.h"

namespace {

using nlohmann::ordered_json;

constexpr const char* kStateFile = "/Archive/player_state.archive";
// Engine frames a level may take before it counts as stuck.
constexpr int kLevelFrames = 400000;

constexpr const char* kUsage =
    "usage: tessily_client --data DIR --content URL --game-server URL --level N [--ca FILE] "
    "[--assets DIR] [--levels DIR] [--views DIR] [--patch-key HEX] [--background-download] [--plays N] [--stop-in-save K] "
    "[--stop-after-save K] [--stop-at-move K] [--ui-tree]\n"
    "       tessily_client --data DIR --content URL --game-server URL --journey FILE [--wiring] [--ca FILE] [--assets DIR] ...\n";

int Usage(const std::string& why) {
    std::cerr << "tessily_client: " << why << "\n" << kUsage;
    return 2;
}

int Fail(const std::string& why) {
    std::cerr << "tessily_client: " << why << "\n";
    return 1;
}

bool ParseCount(std::string_view text, int low, int high, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= low && out <= high;
}

// What the client keeps of the player between starts.
struct PlayerState {
    int64_t userId = 0;
    std::string nick;
    int32_t plays = 0, wins = 0, lastLevel = 0, lastSuccess = 0, lastStepsUsed = 0;
    std::map<int32_t, int32_t> properties;

    ordered_json ToJson() const {
        ordered_json props = ordered_json::object();
        for (const auto& [k, v] : properties) props[std::to_string(k)] = v;
        return {{"userId", userId}, {"nick", nick},           {"plays", plays},
                {"wins", wins},     {"lastLevel", lastLevel}, {"lastSuccess", lastSuccess != 0},
                {"lastStepsUsed", lastStepsUsed}, {"properties", props}};
    }
};

// The archive's objects: 0 the user (id, nick), 1 the play counters, 2 the
// server's properties as key, value pairs.
void Store(storage::PlayerArchiveTable& table, const PlayerState& s) {
    std::vector<int64_t> user{s.userId};
    table.SetLong(0, &user);
    if (auto* o = table.GetObjectPtr(0)) o->SetString(s.nick);
    std::vector<int32_t> counters{s.plays, s.wins, s.lastLevel, s.lastSuccess, s.lastStepsUsed};
    table.SetInt(1, &counters);
    std::vector<int32_t> props;
    for (const auto& [k, v] : s.properties) props.insert(props.end(), {k, v});
    table.SetInt(2, &props);
}

std::optional<PlayerState> Read(storage::PlayerArchiveTable& table) {
    if (table.Count() < 3) return std::nullopt;
    PlayerState s;
    const auto user = table.GetLong(0);
    const auto counters = table.GetInt(1);
    const auto props = table.GetInt(2);
    if (user.size() != 1 || counters.size() != 5 || props.size() % 2 != 0) return std::nullopt;
    s.userId = user[0];
    if (auto* o = table.GetObjectPtr(0)) s.nick = o->GetString();
    s.plays = counters[0];
    s.wins = counters[1];
    s.lastLevel = counters[2];
    s.lastSuccess = counters[3];
    s.lastStepsUsed = counters[4];
    for (size_t i = 0; i < props.size(); i += 2) s.properties[props[i]] = props[i + 1];
    return s;
}

// The bar of the update screen the content check opened, each frame it changed.
struct UpdateBar {
    // In hundredths, worked out in double precision: a single-precision 0.04
    // printed as a double would read 0.03999999910593033.
    std::vector<double> values;
    void Sample() {
        UpdateView* view = BootingUpResourceSystem::updateView();
        auto* controller = view && view->updateUI ? view->updateUI->GetComponent<UpdateController>() : nullptr;
        if (!controller) return;
        const double v = std::round(static_cast<double>(controller->slider) * 100) / 100;
        if (values.empty() || values.back() != v) values.push_back(v);
    }
    // Frames until the bar has caught up with the download.
    void Settle() {
        UpdateView* view = BootingUpResourceSystem::updateView();
        auto* controller = view && view->updateUI ? view->updateUI->GetComponent<UpdateController>() : nullptr;
        for (int i = 0; controller && i < 10000 && controller->slider < controller->target; ++i) {
            host::HostBoot::Frame();
            Sample();
        }
    }
} updateBar;

// Runs a boot step to its end.
template <class T>
bool Await(Framework::Tasks::Task<T>& task, int frames = 100000) {
    for (int i = 0; i < frames && !task.IsCompleted(); ++i) {
        host::HostBoot::Frame();
        updateBar.Sample();
        if (engine::WebRequest::InFlightCount() > 0) ::usleep(500);
    }
    return task.IsCompleted();
}

// The raw files of the version beyond the first packs that the device lacks,
// handed to the background downloader; `done` gets those that arrived.
bool DownloadInBackground(std::vector<std::string>& done, std::string& error) {
    const std::set<std::string> first(std::begin(BootingUpResourceSystem::FirstPacks),
                                      std::end(BootingUpResourceSystem::FirstPacks));
    std::vector<std::string> modules;
    for (const auto& f : engine::AssetPackage::Files())
        if (f.raw && !first.count(f.name) && !engine::AssetPackage::IsDownloaded(f.name)) modules.push_back(f.name);
    if (modules.empty()) return true;
    AssetBundleMgr::InstallModuleDownloads();
    auto downloads = AssetBundleMgr::AbDlcManager::DownloadEngine();
    auto handle = downloads->DownloadByDLC(modules, nullptr);
    AssetBundleMgr::DlcDownloadRecord r;
    for (int i = 0; i < 100000; ++i) {
        host::HostBoot::Frame();
        r = handle->record();
        if (r.progress >= 1 || !r.error.empty()) break;
        if (engine::WebRequest::InFlightCount() > 0) ::usleep(500);
    }
    if (r.error.empty() && r.progress < 1) r.error = "it did not end";
    if (!r.error.empty()) {
        error = "the background download failed: " + r.error;
        return false;
    }
    for (const auto& m : modules)
        if (engine::AssetPackage::IsDownloaded(m)) done.push_back(m);
    return true;
}

// The files an asset or raw-file path of the package needs.
std::vector<engine::PackageFile> FilesOf(const std::string& path) {
    if (auto raw = engine::AssetPackage::RawFile(path)) return {*raw};
    std::vector<engine::PackageFile> out;
    const std::string bundle = engine::AssetPackage::BundleOf(path);
    if (!bundle.empty())
        for (const auto& b : engine::AssetPackage::BundleWithDependencies(bundle))
            if (auto f = engine::AssetPackage::Bundle(b)) out.push_back(*f);
    return out;
}

// Every file of the package in the download folder, checked against its MD5.
bool VerifyDownloads(std::vector<std::string>& verified, std::string& error) {
    const std::string folder = engine::AssetPackage::downloadFolder() + "/";
    for (const auto& f : engine::AssetPackage::Files()) {
        const std::string path = engine::AssetPackage::LocalPath(f);
        if (path.rfind(folder, 0) != 0) continue;
        std::string bytes;
        if (!engine::FileReader::ReadAll(path, bytes)) {
            error = "cannot read the downloaded " + f.name;
            return false;
        }
        if (engine::AssetPackage::Md5Hex(bytes) != f.md5) {
            error = "the downloaded " + f.name + " does not match its MD5";
            return false;
        }
        verified.push_back(f.name);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    host::BootOptions boot;
    boot.name = "tessily client";
    host::GameServerOptions gameServer;
    std::string content, levels, views = TESSILY_ITEM_VIEWS_DIR;
    int level = 0, plays = 1, stopInSave = 0, stopAfterSave = 0, stopAtMove = 0;
    bool uiTree = false, viewsGiven = false, wiring = false;
    std::string journeyFile;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--background-download") {
            boot.backgroundDownload = true;
            continue;
        }
        if (a == "--ui-tree") {
            uiTree = true;
            continue;
        }
        if (a == "--wiring") {
            wiring = true;
            continue;
        }
        static constexpr std::string_view kValued[] = {"--data",  "--assets",    "--content", "--game-server",
                                                       "--ca",    "--levels",    "--journey", "--views",
                                                       "--patch-key", "--level", "--plays",   "--stop-in-save",
                                                       "--stop-after-save", "--stop-at-move"};
        if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued))
            return Usage("unknown argument " + std::string(a));
        if (i + 1 >= argc) return Usage("no value for " + std::string(a));
        const std::string_view v = argv[++i];
        if (a == "--data") boot.data = v;
        else if (a == "--assets") boot.assets = v;
        else if (a == "--content") content = v;
        else if (a == "--game-server") gameServer.url = v;
        else if (a == "--ca") gameServer.caFile = v;
        else if (a == "--levels") levels = v;
        else if (a == "--journey") journeyFile = v;
        else if (a == "--views") views = v, viewsGiven = true;
        else if (a == "--patch-key") {
            if (!host::IsPatchKey(v)) return Usage("--patch-key takes 64 hexadecimal digits");
            boot.patchKey = v;
        }
        else if (a == "--level") {
            if (!ParseCount(v, 1, 100000, level)) return Usage("bad level " + std::string(v));
        } else if (a == "--plays") {
            if (!ParseCount(v, 1, 1000, plays)) return Usage("bad play count " + std::string(v));
        } else if (a == "--stop-in-save") {
            if (!ParseCount(v, 1, 1000, stopInSave)) return Usage("bad save number " + std::string(v));
        } else if (a == "--stop-after-save") {
            if (!ParseCount(v, 1, 1000, stopAfterSave)) return Usage("bad save number " + std::string(v));
        } else if (a == "--stop-at-move") {
            if (!ParseCount(v, 1, 1000, stopAtMove)) return Usage("bad move number " + std::string(v));
        } else {
            return Usage("unknown argument " + std::string(a));
        }
    }
    std::string error;
    if (boot.data.empty() || content.empty() || gameServer.url.empty() || (level == 0 && journeyFile.empty()))
        return Usage("--data, --content, --game-server and --level or --journey are needed");
    if (wiring && journeyFile.empty()) return Usage("--wiring goes with --journey");
    // The whole script is checked before anything starts.
    std::optional<journey::Script> script;
    if (!journeyFile.empty()) {
        script = journey::ReadScript(journeyFile, error);
        if (!script) return Usage(error);
    }
    if (!engine::WebRequest::IsAddress(content))
        return Usage("--content is not an address (it needs an http or https scheme and a host): " + content);
    std::error_code ec;
    boot.data = std::filesystem::absolute(boot.data, ec).string();
    if (levels.empty()) levels = boot.assets + "/levels";
    // The build's view bundle is the built form of the views in --assets: a
    // file that no longer holds what the bundle was made from is refused
    // rather than silently not played (its time alone says nothing: a checkout sets it).
    if (!viewsGiven) {
        const std::filesystem::path source = std::filesystem::path(boot.assets) / "views" / "item_views.json";
        const std::filesystem::path built = std::filesystem::path(views) / "item_views_bundle.json";
        std::string sourceBytes, manifestText;
        if (engine::FileReader::ReadAll(source.string(), sourceBytes) && engine::FileReader::ReadAll(built.string(), manifestText)) {
            const nlohmann::json manifest = nlohmann::json::parse(manifestText, nullptr, false);
            const nlohmann::json madeFrom = manifest.is_object() ? manifest.value("source", nlohmann::json()) : nlohmann::json();
            if (madeFrom != AssetBundleMgr::Md5Utility::GetMd5FromString(sourceBytes))
                return Fail("the item views " + source.string() + " differ from the file their built bundle " +
                            built.string() + " was made from: build it again (scripts/build release item_views_bundle), " +
                            "or give --views");
        }
    }

    // Standard output carries the summary only: anything else written there
    // (the boot scripts' prints) goes to standard error with --log info, else nowhere.
    std::fflush(stdout);
    const int jsonFd = dup(STDOUT_FILENO);
    FILE* json = jsonFd >= 0 ? fdopen(jsonFd, "w") : nullptr;
    const int chatter = engine::LogConsole::Echoes(engine::LogType::Log) ? dup(STDERR_FILENO) : ::open("/dev/null", O_WRONLY);
    if (json == nullptr || chatter < 0 || dup2(chatter, STDOUT_FILENO) < 0) return Fail("cannot set up standard output");
    ::close(chatter);

    ordered_json summary;
    host::HostBoot host;
    if (!host.Start(boot, error)) return Fail(error);
    int ran = 0;
    if (!host.RunPipeline(100000, ran)) return Fail(host.pipelineError());
    if (!host.contentError().empty()) return Fail(host.contentError());

    // The player state of the previous start, read before anything changes it.
    const std::string statePath = engine::Application::persistentDataPath() + kStateFile;
    storage::PlayerArchiveTable table(false);
    const bool hadState = table.Initialize(statePath);
    // A state that does not read is kept for a look, never played over.
    const std::string keep = " (it is kept as it is): move it away to start with a new player state, or give another --data";
    if (table.LoadFailed()) return Fail("the stored player state " + statePath + " cannot be read" + keep);
    std::optional<PlayerState> loaded;
    if (hadState && !(loaded = Read(table))) return Fail("the stored player state " + statePath + " is not one" + keep);
    PlayerState state = loaded.value_or(PlayerState{});
    // The level the game reads (the login's reports, the unlocks, the story
    // characters' placement) is the player data's: the stored one until the
    // server's arrives, which the boot then takes.
    UsePlayerDataLevel(state.properties);

    // Content: the update check, then the first packs the package lacks, each checked.
    AppConfig::Instance().SetCdns({content});
    // A newer version's files arrive with the check, so what this start
    // fetched is told by the folder before it.
    const std::set<std::string> stored = host::HostBoot::StoredContentFiles();
    auto check = BootingUpResourceSystem::CheckHotUpdate();
    if (!Await(check)) return Fail("the content update check did not end");
    // A content server that cannot be asked leaves the content in place: the
    // run goes on offline with it, and says so.
    const std::string contentError = BootingUpResourceSystem::checkError();
    if (!engine::AssetPackage::isInitialized())
        return Fail("the content package is not usable: " + engine::AssetPackage::lastError());
    if (!BootingUpResourceSystem::hotUpdateError().empty())
        return Fail("the content update to a newer version failed, " + engine::AssetPackage::version() +
                    " is kept: " + BootingUpResourceSystem::hotUpdateError());
    if (!contentError.empty())
        engine::LogConsole::Write(engine::LogType::Error, "tessily_client: the content check at " + content +
                                                              " failed, going on offline with content version " +
                                                              engine::AssetPackage::version() + ": " + contentError);
    auto packs = BootingUpResourceSystem::DownloadAssetPacks();
    if (!Await(packs) || !packs.Result()) return Fail("the content download failed");
    std::vector<std::string> downloaded;
    for (const char* pack : BootingUpResourceSystem::FirstPacks) {
        const auto files = FilesOf(pack);
        if (std::any_of(files.begin(), files.end(), [&](const engine::PackageFile& f) {
                return !stored.count(f.md5) && engine::AssetPackage::LocalPath(f).rfind(engine::AssetPackage::downloadFolder() + "/", 0) == 0;
            }))
            downloaded.emplace_back(pack);
    }
    std::vector<std::string> verified;
    if (!VerifyDownloads(verified, error)) return Fail(error);
    std::vector<std::string> background;
    if (boot.backgroundDownload && !DownloadInBackground(background, error)) return Fail(error);
    summary["contentVersion"] = engine::AssetPackage::version();
    summary["contentError"] = contentError.empty() ? ordered_json(nullptr) : ordered_json(contentError);
    summary["codePatchRecords"] = engine::HotPatchRuntime::LoadedImages().size();
    summary["downloaded"] = downloaded;
    summary["verified"] = verified;
    if (boot.backgroundDownload) summary["backgroundDownloaded"] = background;
    updateBar.Settle();
    summary["updateScreen"] = BootingUpResourceSystem::updateView()
                                  ? ordered_json{{"bar", updateBar.values}}
                                  : ordered_json(nullptr);
    const nlohmann::json tree = uiTree ? engine::DumpAllCanvases() : nlohmann::json();
    BootingUpResourceSystem::CloseUpdateView();

    // The game server: login, then the player data.
    const host::LoginOutcome login = host::LogIn(gameServer);
    if (!login.ok) return Fail("the login failed: " + login.error);
    const host::PlayerDataOutcome data = host::PullPlayerData(gameServer.timeoutMs);
    // A journey keeps the connection through its worlds, as the game does (the
    // heartbeat goes on), and tells its loss; a level play needs no more of it.
    if (!script || !data.ok) host::CloseGameServer(gameServer.timeoutMs);
    const uint64_t serverEnds = host::GameServerEnds();
    struct CloseAtEnd {
        int timeoutMs;
        ~CloseAtEnd() { host::CloseGameServer(timeoutMs); }
    } closeAtEnd{gameServer.timeoutMs};  // a run that stops early ends the connection too
    if (!data.ok) return Fail(data.error);
    if (data.data.userdata().userid() != login.userId) return Fail("the player data is another user's");
    state.userId = login.userId;
    state.nick = data.data.userdata().nick();
    state.properties = {data.data.properties().begin(), data.data.properties().end()};
    summary["userId"] = login.userId;
    const ordered_json received = state.ToJson();
    summary["playerData"] = {{"userId", received["userId"]}, {"nick", received["nick"]},
                             {"properties", received["properties"]}};
    summary["loadedState"] = loaded ? loaded->ToJson() : ordered_json(nullptr);
    // The content address given above makes the update component's own check
    // due: it has its answer before the worlds swap packages in and out.
    host::HostBoot::AwaitContentCheck();

    // The fault drill: the chosen save stops before its rename and waits to
    // be killed; a journey's step line names the files its saves wrote.
    int saves = 0;
    journey::Runner* runner = nullptr;
    struct DropHook {
        ~DropHook() { engine::AtomicFileWriter::SetFaultHook({}); }
    } dropHook;  // before the locals the hook names go
    if (stopInSave > 0 || script)
        engine::AtomicFileWriter::SetFaultHook([&](engine::AtomicFileWriter::Step step, const std::string& path) {
            if (step != engine::AtomicFileWriter::Step::Rename) return 0;
            if (stopInSave > 0 && path == statePath && saves + 1 == stopInSave) {
                std::cerr << "tessily_client: stopped in save " << stopInSave << std::endl;
                for (;;) ::pause();
            }
            if (runner) runner->NoteSave(path);
            return 0;
        });

    // A level as the game plays it, with the in-app robot; the state is
    // saved after each play. An attempt cut off by a kill is resumed at the
    // next start.
    Core::QA::LevelSceneEntry::Options options;
    options.levelsDir = levels;
    options.itemViewsFile = boot.assets + "/views/item_views.json";
    options.viewBundleDir = views;
    std::optional<Core::QA::LevelResult> last;
    std::vector<ordered_json> played;  // every play's level line, in order
    // Told once a play's state is set, before it is saved; false stops the play unsaved.
    std::function<bool(std::string& why)> beforeSave;
    auto play = [&](int32_t number, int times) {
        Core::QA::LevelSceneEntry level(options);
        if (const std::string why = level.contentError(); !why.empty()) return error = why, false;
        level.onMoveUsed = [&](int32_t used) {
            // The fault drill: the level stops once the K-th move is recorded and waits to be killed.
            if (stopAtMove <= 0 || used != stopAtMove || level.resumedAtMove()) return;
            std::cerr << "tessily_client: stopped at move " << stopAtMove << std::endl;
            for (;;) ::pause();
        };
        for (int t = 0; t < times; ++t) {
            std::string why;
            if (!level.Play(number, why)) return error = "the level could not be played: " + why, false;
            for (int f = 0; f < kLevelFrames && !level.Ended(); ++f) host::HostBoot::Frame();
            if (!level.Ended()) return error = "the level did not end in " + std::to_string(kLevelFrames) + " frames", false;
            const Core::QA::LevelResult& r = level.result();
            last = r;
            played.push_back(r.ToJson());
            ++state.plays;
            state.wins += r.success ? 1 : 0;
            state.lastLevel = r.level;
            state.lastSuccess = r.success ? 1 : 0;
            state.lastStepsUsed = r.stepsUsed;
            if (std::string why; beforeSave && !beforeSave(why)) return error = why, false;
            Store(table, state);
            storage::ArchiveFileAccess::CreateDirectory(std::filesystem::path(statePath).parent_path().string());
            if (!storage::ArchiveFileAccess::TryWriteBytes(statePath, table.SerializeArchive()))
                return error = "cannot save the player state to " + statePath, false;
            ++saves;
            if (engine::LogConsole::Echoes(engine::LogType::Log))
                std::cerr << "tessily_client: saved " << state.ToJson().dump() << std::endl;
            // The fault drill: the save is whole; the run waits to be killed before it goes on.
            if (stopAfterSave > 0 && saves == stopAfterSave) {
                std::cerr << "tessily_client: stopped after save " << stopAfterSave << std::endl;
                for (;;) ::pause();
            }
        }
        return error.empty();
    };

    if (script) {
        // The summary is the boot's line; the journey's steps follow it.
        const std::string dataFolder = engine::Application::persistentDataPath();
        journey::Progress progress;
        bool resumed = false;
        if (!journey::Progress::Load(dataFolder, *script, progress, resumed, error)) return Fail(error);
        ordered_json bootLine = {{"world", "boot"}};
        for (const auto& [key, value] : summary.items()) bootLine[key] = value;
        bootLine["serverMessages"] = {"login", "player data"};
        bootLine["journey"] = {{"round", progress.round}, {"resumeAt", progress.next + 1}, {"resumed", resumed}};
        tools::LineWriter::Write(json, bootLine.dump());
        bool ok = false;
        ordered_json wired;
        // Its built files may be this run's own, kept while the journey runs.
        std::optional<tools::StoryContent> storyContent;
        {
            journey::Context context;
            context.assets = boot.assets;
            context.dataFolder = dataFolder;
            // The story world's built content: the build's own for the sample's folder.
            std::string storyWhy;
            // Rebuilt files, if any, go under the data folder, and a kill leaves none behind past the next start.
            storyContent = tools::ResolveStoryContent(boot.assets + "/story", TESSILY_STORY_SOURCE_ASSETS_DIR,
                                                      TESSILY_STORY_ASSETS_DIR, storyWhy, dataFolder + "/story_built");
            if (storyContent)
                context.storyAssets = storyContent->built;
            else
                context.storyError = storyWhy;
            const auto levelLine = [&] { return ordered_json{{"result", last->ToJson()}, {"savedState", state.ToJson()}}; };
            context.playLevel = [&](int32_t number, const journey::Context::BeforeLevelSave& saving,
                                    std::string& why) -> std::optional<ordered_json> {
                const int before = saves;
                beforeSave = [&](std::string& failed) { return saving(levelLine(), state.plays, failed); };
                const bool ok = play(number, 1);
                beforeSave = nullptr;
                if (!ok) return why = error, std::nullopt;
                if (!last || saves != before + 1) return why = "the robot played no level", std::nullopt;
                return levelLine();
            };
            context.savedPlays = [&] { return static_cast<int64_t>(state.plays); };
            context.gameServerLost = [serverEnds, told = false]() mutable -> std::optional<std::string> {
                if (told) return std::nullopt;
                std::optional<std::string> lost = host::GameServerEndedSince(serverEnds);
                told = lost.has_value();
                return lost;
            };
            journey::Runner steps(std::move(context));
            runner = &steps;
            ok = steps.Run(*script, progress, json, error);
            wired = steps.Wiring();
            // What the boot put in place for the game, beside the worlds.
            wired["game"] = journey::WiringObject(GameBoot::Wiring());
            runner = nullptr;
        }
        host::CloseGameServer(gameServer.timeoutMs);
        engine::AssetBundle::CompletePendingRequests();
        engine::AssetPackage::CompletePendingRequests();
        host.Shutdown();
        if (!ok) return Fail("the journey stopped at " + error);
        if (wiring) tools::LineWriter::Write(json, ordered_json{{"wiring", wired}}.dump());
        std::fclose(json);
        return 0;
    }

    if (!play(level, plays) && error.empty()) error = "the level could not be played";
    // After the level: its sounds load from the content package the boot
    // opened; loads the last frame asked for finish before the package goes.
    engine::AssetBundle::CompletePendingRequests();
    engine::AssetPackage::CompletePendingRequests();
    host.Shutdown();
    if (!error.empty()) return Fail(error);
    if (!last || saves != plays) return Fail("the robot played no level");
    summary["level"] = last->ToJson();
    // With several plays, each one's line; "level" is the last of them.
    if (plays > 1) summary["levels"] = played;
    summary["savedState"] = state.ToJson();
    tools::LineWriter::Write(json, summary.dump());
    if (uiTree) tools::LineWriter::Write(json, nlohmann::json{{"uiTree", tree}}.dump());
    std::fclose(json);
    return 0;
}
