#include "tools/shared/host_boot.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "content/bundles/asset_bundle_utility.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/log_console.h"
#include "qa/test_game_robot_lua.h"
#include "runtime/logging/zb_debug.h"
#include "story/entry/story_boot_layer.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "tools/shared/damaged_table.h"

namespace host {

// The tables whose bytes were there but did not load, as the table manager
// logs each (with why), in the order met. Sinks run on the thread that logged.
struct HostBoot::DamagedTables {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> tables;
    int sink = engine::LogConsole::AddSink([this](engine::LogType, std::string_view line) {
        const std::optional<std::string> table = tools::DamagedTable(line);
        if (!table) return;
        const std::string failed = *table + " failed, ";
        const size_t why = line.find(failed);
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [name, fault] : tables)
            if (name == *table) return;
        tables.emplace_back(*table, why == std::string_view::npos ? std::string() : std::string(line.substr(why + failed.size())));
    });
    ~DamagedTables() { engine::LogConsole::RemoveSink(sink); }
};

HostBoot::HostBoot() : damaged_(std::make_unique<DamagedTables>()) {}

HostBoot::~HostBoot() = default;

std::string HostBoot::contentError() const {
    if (!boot_.contentError().empty()) return boot_.contentError();
    std::lock_guard<std::mutex> lock(damaged_->mutex);
    if (damaged_->tables.empty()) return {};
    const auto& [table, why] = damaged_->tables.front();
    // The table's file in the packaged content, where the table manager reads it.
    const std::string file = engine::Application::streamingAssetsPath() + "/" + config::FlatbufferObjManager::transKey(table);
    std::error_code ec;
    const std::string named = std::filesystem::is_regular_file(file, ec) ? file : table;
    return named + " is broken: the table " + table + " does not load" + (why.empty() ? std::string() : ": " + why);
}

bool HostBoot::Start(const BootOptions& options, std::string& error) {
    // The hosts' frames run on a virtual clock: the loaders' per-frame slices
    // are measured on it too, as in tessily_story.
    storyworld::TaskAutoSlicing::MeasureOnEngineTime();
    // The one-click build starts the content manager's own download.
    story::StoryWorldEntry::Options storyOptions;
    layers_ = std::make_unique<story::StoryBootLayer>(std::move(storyOptions));
    GameBootLayers layers;
    layers_->Fill(layers);
    // The QA scripts reach the robot from the game's Lua host.
    Core::QA::InstallTestGameRobotLuaFace();
    return boot_.Start(options, layers, error);
}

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
    const std::string folder = engine::AssetPackage::downloadFolder() + "/";
    for (const auto& f : engine::AssetPackage::Files())
        if (!before.count(f.md5) && engine::AssetPackage::LocalPath(f).rfind(folder, 0) == 0) out.push_back(f.name);
    return out;
}

}  // namespace host
