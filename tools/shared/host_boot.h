#pragma once
// The headless boot the command-line hosts share: the game's boot
// (startup/boot/game_boot.h) with the story world's boot layer (which brings
// the interface kit's) and the hosts' own: the sample screens' kinds and the
// story task download's line.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "startup/boot/game_boot.h"

namespace story {
class StoryBootLayer;
}

namespace host {

// The hosts' engine frame: 60 a second.
inline constexpr float kFrameDelta = kGameBootFrameDelta;

using BootOptions = GameBootOptions;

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

    // The game's boot up to the first scene (GameBoot::Start).
    bool Start(const BootOptions& options, std::string& error);
    bool RunPipeline(int frames, int& ran) { return boot_.RunPipeline(frames, ran); }
    // Why the pipeline did not finish (GameBoot::pipelineError).
    const std::string& pipelineError() const { return boot_.pipelineError(); }
    const std::string& welcomeText() const { return boot_.welcomeText(); }
    // A content file the boot needs that is there but broken, named with its
    // fault: the game boot's, else the first table whose bytes were there
    // but did not load since the start; empty when the content is fine.
    std::string contentError() const;
    static void Frame() { GameBoot::Frame(); }
    static int AwaitContentCheck() { return GameBoot::AwaitContentCheck(); }
    // The file names in the content package's download folder.
    static std::set<std::string> StoredContentFiles();
    // The files of the package (by their names in its manifest) that are in
    // the download folder and were not among `before`: what a run fetched.
    static std::vector<std::string> ContentFetchedSince(const std::set<std::string>& before);
    void Shutdown() { boot_.Shutdown(); }

private:
    struct DamagedTables;
    std::unique_ptr<DamagedTables> damaged_;
    // Declared before the boot so that the boot's shutdown runs while the
    // layers' text assets live.
    std::unique_ptr<story::StoryBootLayer> layers_;
    GameBoot boot_;
};

}  // namespace host
