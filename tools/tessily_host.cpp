// The start-up host: runs the game's entry headless with the packaged
// configuration and the boot pipeline script under assets/startup, to the
// first idle frame after the pipeline finished, printing the steps.
// Usage: tessily_host [--assets DIR] [--data DIR] [--vendor-sdk] [--patch-key HEX] [--content URL]
//                     [--game-server URL [--ca FILE]] [frames]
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
// Exit status 0 when the pipeline finished (and the login, when asked, was
// accepted), 1 when it did not, 2 for a usage error.

#include <charconv>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "data/storage/archive_data_manager.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/web_request.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/tracking/event_tracker_mgr.h"
#include "services/tracking/local_databases.h"
#include "startup/config/app_config.h"
#include "tools/game_server_session.h"
#include "tools/host_boot.h"

namespace {

constexpr int kDefaultFrames = 300;
constexpr int kMaxFrames = 1000000;

int Usage() {
    std::cerr << "usage: tessily_host [--assets DIR] [--data DIR] [--vendor-sdk] [--patch-key HEX] [--content URL] "
                 "[--game-server URL [--ca FILE]] "
                 "[frames]   (frames: 1.."
              << kMaxFrames << ", default " << kDefaultFrames << ")\n";
    return 2;
}

bool ParseFrames(std::string_view text, int& frames) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, frames);
    return ec == std::errc() && ptr == end && frames >= 1 && frames <= kMaxFrames;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = kDefaultFrames;
    host::BootOptions options;
    host::GameServerOptions gameServer;
    bool haveFrames = false;
    std::string content;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        std::string* value = a == "--assets"        ? &options.assets
                             : a == "--data"        ? &options.data
                             : a == "--game-server" ? &gameServer.url
                             : a == "--ca"          ? &gameServer.caFile
                             : a == "--patch-key"   ? &options.patchKey
                             : a == "--content"     ? &content
                                                    : nullptr;
        if (value && i + 1 < argc) {
            *value = argv[++i];
        } else if (a == "--vendor-sdk") {
            options.vendorSdk = true;
        } else if (!haveFrames && ParseFrames(a, frames)) {
            haveFrames = true;
        } else {
            return Usage();
        }
    }
    if (!gameServer.caFile.empty() && gameServer.url.empty()) return Usage();
    if (!content.empty() && !engine::WebRequest::IsAddress(content)) {
        std::cerr << "tessily_host: --content is not an address (it needs an http or https scheme and a host): " << content
                  << "\n";
        return 2;
    }

    host::HostBoot boot;
    if (std::string error; !boot.Start(options, error)) {
        std::cerr << "tessily_host: " << error << "\n";
        return 1;
    }
    // A content server switches the downloads on: the in-game update check and
    // the packages the content asks for on demand come from it.
    if (!content.empty()) {
        AppConfig::Instance().SetCdns({content});
        ZBDebug::Log("host", "content downloads from {0}", {content});
    }
    int ran = 0;
    const bool finished = boot.RunPipeline(frames, ran);
    const float frameDelta = 1.0f / 60.0f;
    bool loggedIn = true;
    if (finished && !gameServer.url.empty()) {
        const host::LoginOutcome login = host::LogIn(gameServer);
        loggedIn = login.ok;
        if (!login.ok) std::cerr << "tessily_host: the login failed: " << login.error << "\n";
        host::CloseGameServer(gameServer.timeoutMs);
    }

    // The local databases in the persistent folder: prepared in the background,
    // then one save job and one tracking event. The preparation takes wall-clock
    // time, which the virtual clock does not wait for.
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
    boot.Shutdown();
    if (!finished || !loggedIn) return 1;
    return engine::Application::exitCode();
}
