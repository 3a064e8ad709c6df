#pragma once
// The game's boot as every build of it wires it: the entry with the packaged
// configuration and the boot pipeline script under <assets>/startup, the
// content package of <assets>/streaming, the script, sound, table, archive
// and content-module hooks, and the frame loop to the first idle frame after
// the pipeline finished. What stands above startup (the worlds, the screens,
// the languages) goes in through `GameBootLayers`.

#include <functional>
#include <memory>
#include <string>

#include "engine/data_folder_lock.h"
#include "runtime/core/wiring_report.h"

struct BootContentHooks;

// The boot's engine frame: 60 a second.
inline constexpr float kGameBootFrameDelta = 1.0f / 60.0f;

struct GameBootOptions {
    std::string name = "tessily host";  // how the log lines name the program
    std::string assets = "assets";       // the folder holding startup/ (and streaming/)
    std::string data;                    // the application's data root; empty: the engine's
    bool vendorSdk = false;              // the mainland channel's SDK binding instead of the recording one
    // The Ed25519 public key (64 hexadecimal digits) code patches must be
    // signed with; empty: the build's setting, by default none, so no patch applies.
    std::string patchKey;
    // Content modules go to the app's background download plug-in (here the
    // headless one, fetching from the content server) instead of the update
    // manager's own downloads.
    bool backgroundDownload = false;
};

// What the layers above startup add to the boot, each called at its point;
// an empty one adds nothing.
struct GameBootLayers {
    // With the update screen's kinds: further kinds the first screens are built of.
    std::function<void()> registerKinds;
    // After the boot's own Lua bindings: the worlds and screens (their hooks,
    // kinds and Lua classes) and the texts the boot asks of the languages.
    std::function<void(BootContentHooks&)> installWorlds;
    // After every boot hook, before the first scene: the screens' services
    // and the text assets they read.
    std::function<void()> beforeFirstScene;
};

class GameBoot {
public:
    GameBoot();
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    // Everything up to the first scene; false with `error` when the pipeline
    // script cannot be read or another process holds the data folder
    // (nothing is started then). The data folder stays locked until this
    // object goes, past Shutdown, so that the saves after it are covered.
    bool Start(const GameBootOptions& options, const GameBootLayers& layers, std::string& error);
    // Runs at most `frames` frames until the pipeline finished, then the
    // first idle one; `ran` is the count run. False when it did not finish.
    bool RunPipeline(int frames, int& ran);
    // Why the last RunPipeline did not finish: a boot script that did not
    // load (the pipeline's file named), or the frames it ran out of; empty
    // after one that finished.
    const std::string& pipelineError() const;
    // Runs frames while the update component's content check asks the
    // content server, or is due to start (it gets one frame to start), so
    // that what comes next does not run beside it. Returns the frames run.
    static int AwaitContentCheck();
    // The sample content's welcome text the boot loaded by key; empty when none loaded.
    const std::string& welcomeText() const;
    // A content file the boot needs that is there but broken, named with its
    // fault; empty when the content is fine (or absent).
    const std::string& contentError() const;
    // One engine frame at 60 per second.
    static void Frame();
    // Quits the engine and stops the content package.
    void Shutdown();
    // What the boot puts in place for the game, read from each service's
    // state: the scripts' A/B-test resolver, the GM hooks and scene speeds,
    // the frame-rate controller, the scripts' analytics senders, the save
    // database and the event tracker.
    static WiringReport Wiring();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<engine::DataFolderLock> folderLock_;
    std::string name_;
    bool started_ = false;
};
