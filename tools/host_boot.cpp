/*
 * Starts the boot pipeline with the story layers filled in, and tells which content files a run
 * downloaded. For the latter, take StoredContentFiles before the run and pass its set to
 * ContentFetchedSince afterwards.
 */
#include "tools/host_boot.h"

#include <filesystem>
#include <utility>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/asset_package.h"
#include "qa/test_game_robot_lua.h"
#include "runtime/logging/zb_debug.h"
#include "story/entry/story_boot_layer.h"
#include "storyworld/loading/task_auto_slicing.h"

namespace host {

HostBoot::HostBoot() = default;

// Defined here because the header only declares the type a unique_ptr member holds, and deleting
// it needs the complete type.
HostBoot::~HostBoot() = default;

bool HostBoot::Start(const BootOptions& options, std::string& error) {
    // The hosts' frames run on a virtual clock: the loaders' per-frame slices
    // are measured on it too, as in tessily_story.
    storyworld::TaskAutoSlicing::MeasureOnEngineTime();
    story::StoryWorldEntry::Options storyOptions;
    storyOptions.startDownload = [] {
        ZBDebug::Log("host", "story task download: the host's content is already in place");
    };
    // Held in a member, so the layer object lives on after Start returns.
    layers_ = std::make_unique<story::StoryBootLayer>(std::move(storyOptions));
    GameBootLayers layers;
    layers_->Fill(layers);
    // The QA scripts reach the robot from the game's Lua host.
    Core::QA::InstallTestGameRobotLuaFace();
    return boot_.Start(options, layers, error);
}

// A folder that is missing or can't be read gives an empty set, not an exception.
std::set<std::string> HostBoot::StoredContentFiles() {
    std::set<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(AssetBundleMgr::AssetBundleUtility::LocalAssetBundlePath(), ec), end;
         !ec && it != end; it.increment(ec))
        out.insert(it->path().filename().string());
    return out;
}

std::vector<std::string> HostBoot::ContentFetchedSince(const std::set<std::string>& before) {
    std::vector<std::string> out;
    // The closing slash keeps a sibling folder whose name merely begins the same from matching.
    const std::string folder = engine::AssetPackage::downloadFolder() + "/";
    for (const auto& f : engine::AssetPackage::Files())
        if (!before.count(f.md5) && engine::AssetPackage::LocalPath(f).rfind(folder, 0) == 0) out.push_back(f.name);
    return out;
}

}  // namespace host
