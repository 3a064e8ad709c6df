#pragma once
// The order of `tessily_story` (its subcommand and switches, parsed and
// checked) and what its modes share: the folders taken, the world's table
// batch loaded as the world loads it, the run's checked scripts.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data_folder_lock.h"
#include "engine/vector.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"

namespace tools {

extern const char* const kStoryUsage;

struct StoryOrder {
    std::string assets = TESSILY_STORY_SOURCE_ASSETS_DIR;  // after the start: the built files' folder
    std::string source;  // the source folder --assets names
    std::string data;
    int32_t world = 0;
    bool walk = false;
    // The character run: a character id and its target.
    int32_t npc = 0;
    std::optional<engine::Vector2> to;
    bool state = false;
    std::string script;  // the state run's frames; default: state_w<N>.json of the content
    bool tasks = false;
    int budget = 0;
    bool scene = false;
    int frames = 8;  // the scene run's camera steps
    std::string cutscene;
    double skipAt = -1;  // the cut-scene's skip time (negative: none)
    int64_t dialog = 0;  // an area, task or dialog id
    bool wiring = false;  // the story world entry's report first
};

// Nothing, with the reason, for a bad order.
std::optional<StoryOrder> ParseStoryOrder(int argc, char** argv, std::string& error);

// A scratch data folder, removed at the end when the run made it.
struct ScratchData {
    std::filesystem::path path;
    bool owned = false;
    ~ScratchData();
};

// The content folder checked and the data folder taken (a scratch folder,
// removed with data, when none is named); none, the reason on stderr, when
// either fails.
std::unique_ptr<engine::DataFolderLock> OpenFolders(const StoryOrder& o, ScratchData& data);

// A world's area configuration, as the world configuration names it.
std::string AreaConfigLocation(int32_t world);

// Prepare, collect, load, process and ready, as the world's batch loader runs them.
void LoadBatch(const std::vector<storyworld::ISceneTableBatchLoading*>& members, storyworld::BatchTableList& list);

// A script of the run, read and checked: 0, or 1 (the file cannot be read)
// or 2 (it is no JSON or a step's field is wrong), the reason on stderr.
int ReadScript(const std::filesystem::path& path, bool (*check)(const nlohmann::json&, std::string&), nlohmann::json& script);

double Round4(float v);

// The modes.
int RunStoryWorlds(const StoryOrder& o);
int RunStoryState(const StoryOrder& o);
int RunStoryWalk(const StoryOrder& o);

}  // namespace tools
