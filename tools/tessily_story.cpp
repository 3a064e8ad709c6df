// Runs the story world's tables headless.
//   tessily_story [--assets DIR] [--data DIR] worlds N
// --assets: the built story content folder (default <build>/assets/story);
// --data: the player data folder (default a scratch folder removed at the end).
// worlds N loads world N's task and character tables in one batch and prints
// one JSON line per table a holder keeps: world, holder, table, rows, ready
// and native bytes. Progress goes to stderr. The same order gives the same
// lines. Exit status: 0 done, 1 content that cannot be loaded (each missing
// table named on stderr), 2 a bad order.
#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "engine/data_folder_lock.h"
#include "engine/log_console.h"
#include "storyworld/scenes/table_batch_npc_data.h"
#include "storyworld/story/task_id_mapping_table.h"
#include "tables/fid_tables.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "usage: tessily_story [--assets DIR] [--data DIR] worlds N\n";

struct Order {
    std::string assets = TESSILY_STORY_ASSETS_DIR;
    std::string data;
    int32_t world = 0;
};

// Nothing, with the reason, for a bad order.
std::optional<Order> Parse(int argc, char** argv, std::string& error) {
    Order o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--assets" || a == "--data") && i + 1 < argc) {
            (a == "--assets" ? o.assets : o.data) = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown or incomplete option " + a;
            return std::nullopt;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() != 2 || words[0] != "worlds") {
        error = words.empty() ? "no subcommand" : "expected: worlds N";
        return std::nullopt;
    }
    const std::string& n = words[1];
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.world);
    if (ec != std::errc() || p != n.data() + n.size() || o.world < 1 || o.world > 99) {
        error = "world must be a number from 1 to 99, not \"" + n + "\"";
        return std::nullopt;
    }
    return o;
}

struct ScratchData {
    fs::path path;
    bool owned = false;
    ~ScratchData() {
        std::error_code ec;
        if (owned) fs::remove_all(path, ec);
    }
};

void Line(int32_t world, const char* holder, const std::string& table, int32_t rows, bool ready, int32_t bytes) {
    nlohmann::ordered_json j;
    j["world"] = world;
    j["holder"] = holder;
    j["table"] = table;
    j["rows"] = rows;
    j["ready"] = ready;
    j["nativeBytes"] = bytes;
    std::cout << j.dump() << "\n";
}

int Worlds(const Order& o) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return 1;
    }
    ScratchData data;
    if (o.data.empty()) {
        data.path = fs::temp_directory_path() / ("tessily_story_" + std::to_string(::getpid()));
        data.owned = true;
    } else {
        data.path = o.data;
    }
    engine::DataFolderLock lock(data.path.string());
    if (!lock.ok()) {
        std::cerr << "tessily_story: " << lock.error() << "\n";
        return 1;
    }

    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(o.assets)));
    manager.SetApplicationDataPath(data.path.string());

    storyworld::TaskIdMappingTable mapping(o.world, manager);
    storyworld::TableBatchNpcData npcs(manager);
    npcs.SetTaskNpcWorldId(o.world, false);
    std::cerr << "tessily_story: world " << o.world << " of " << o.assets << "\n";

    // Prepare, collect, load, process and ready, as the world's batch loader runs them.
    std::vector<storyworld::ISceneTableBatchLoading*> members = {&mapping, &npcs};
    for (auto* m : members) m->PrepareTable().get();
    storyworld::BatchTableList list;
    for (auto* m : members) m->CollectTablePaths(list);
    std::cerr << "tessily_story: " << list.size() << " tables in the batch\n";
    for (auto* m : members) m->ProcessTable(list);
    for (auto* m : members) m->TableReadyAndClearTmp();

    tables::AreaColorMap colours;
    colours.Init(manager);

    std::vector<std::string> missing;
    const std::string mappingName = storyworld::TaskIdMappingTable::TablePath(o.world);
    Line(o.world, "TaskIdMappingTable", mappingName, mapping.Count(), mapping.Initialized(), mapping.CalNativeSize());
    if (!mapping.Initialized()) missing.push_back(mappingName);
    for (const auto& t : npcs.Tables()) {
        Line(o.world, "TableBatchNpcData", t.table, t.rows, t.ready, t.nativeBytes);
        if (!t.ready) missing.push_back(t.table);
    }
    const bool coloursReady = colours.Count() > 0;
    Line(o.world, "FurnitureColorManager", tables::AreaColorMap::kTableName, static_cast<int32_t>(colours.Count()),
         coloursReady, 0);
    if (!coloursReady) missing.push_back(tables::AreaColorMap::kTableName);

    for (const std::string& m : missing) std::cerr << "tessily_story: world " << o.world << ": cannot load " << m << "\n";
    return missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::cout << kUsage;
            return 0;
        }
    std::string error;
    std::optional<Order> o = Parse(argc, argv, error);
    if (!o) {
        std::cerr << "tessily_story: " << error << "\n" << kUsage;
        return 2;
    }
    engine::LogConsole::SetEcho(false);
    engine::LogConsole::AddSink([](engine::LogType, std::string_view m) { std::cerr << m << "\n"; });
    return Worlds(*o);
}
