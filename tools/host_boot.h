#pragma once
// The headless boot the command-line hosts share: the game's entry with the
// packaged configuration and the boot pipeline script under <assets>/startup,
// the content package of <assets>/streaming, the script, sound, table and
// archive hooks, and the frame loop to the first idle frame after the
// pipeline finished.

#include <memory>
#include <string>
#include <string_view>

#include "engine/data_folder_lock.h"

namespace host {

// The hosts' engine frame: 60 a second.
inline constexpr float kFrameDelta = 1.0f / 60.0f;

struct BootOptions {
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

// Whether a --patch-key value has the key's form, so a bad order is refused
// before anything starts.
inline bool IsPatchKey(std::string_view hex) {
    return hex.size() == 64 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

class HostBoot {
public:
    HostBoot();
    ~HostBoot();
    HostBoot(const HostBoot&) = delete;
    HostBoot& operator=(const HostBoot&) = delete;

    // Everything up to the first scene; false with `error` when the pipeline
    // script cannot be read or another process holds the data folder
    // (nothing is started then). The data folder stays locked until this
    // object goes, past Shutdown, so that the saves after it are covered.
    bool Start(const BootOptions& options, std::string& error);
    // Runs at most `frames` frames until the pipeline finished, then the
    // first idle one; `ran` is the count run. False when it did not finish.
    bool RunPipeline(int frames, int& ran);
    // The sample content's welcome text the boot loaded by key; empty when none loaded.
    const std::string& welcomeText() const;
    // A content file the boot needs that is there but broken, named with its
    // fault; empty when the content is fine (or absent).
    const std::string& contentError() const;
    // One engine frame at 60 per second.
    static void Frame();
    // Quits the engine and stops the content package.
    void Shutdown();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::unique_ptr<engine::DataFolderLock> folderLock_;
    std::string name_;
    bool started_ = false;
};

}  // namespace host
