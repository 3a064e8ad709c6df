/*
 * Turns the command line of `tessily_story` into a checked StoryOrder and holds the start-up steps
 * that its runs share. Parsing goes in two passes: switches are written straight into the order
 * while the plain words are collected, and then the words choose the subcommand. OpenFolders takes
 * its folders from the finished order and fills a ScratchData, whose destructor removes a folder
 * the run made for itself. The other helpers bring a batch of table members through its stages,
 * read a script through its checker, and name or round values for the output.
 */
#include "tools/tessily_story/story_order.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <any>
#include <map>
#include <span>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <fstream>
#include <lua.hpp>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/camera.h"
#include "engine/application.h"
#include "engine/data_folder_lock.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/file_reader.h"
#include "story/npc/npc_hand_object.h"
#include "runtime/core/frame_clock.h"
#include "engine/tween.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "tools/tessily_story/story_build_run.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "tools/tessily_story/story_script_reader.h"

namespace fs = std::filesystem;

namespace tools {

const char* const kStoryUsage =
    "usage: tessily_story [--assets DIR] [--data DIR] worlds N\n"
    "       tessily_story [--assets DIR] [--data DIR] walk\n"
    "       tessily_story [--assets DIR] [--data DIR] walk --npc N --to X,Y\n"
    "       tessily_story [--assets DIR] [--data DIR] state --world N [--script FILE]\n"
    "       tessily_story [--assets DIR] [--data DIR] [--budget N] tasks\n"
    "       tessily_story [--assets DIR] [--data DIR] [--frames N] scene --world N\n"
    "       tessily_story [--assets DIR] [--data DIR] [--skip-at SECONDS] cutscene NAME\n"
    "       tessily_story [--assets DIR] [--data DIR] dialog ID\n"
    "       (--wiring before any of them: the story world entry's report first)\n";


// "X,Y" as two finite numbers; nothing for anything else.
static std::optional<engine::Vector2> ParsePoint(const std::string& v) {
    // The split is at the first comma, so a further comma lands in the Y part and fails the check
    // below: "1,2,3" becomes "1" and "2,3", and reading "2,3" stops at the comma.
    const size_t comma = v.find(',');
    if (comma == std::string::npos) return std::nullopt;
    float xy[2];
    const std::string parts[2] = {v.substr(0, comma), v.substr(comma + 1)};
    for (int k = 0; k < 2; ++k) {
        const std::string& t = parts[k];
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), xy[k]);
        // from_chars reports no error when it stops early, so the end pointer must also have
        // reached the end of the text: "3x" reads 3 and is refused here. It accepts "inf" and
        // "nan" as numbers, which is why isfinite is asked as well.
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(xy[k])) return std::nullopt;
    }
    return engine::Vector2(xy[0], xy[1]);
}

// Switches may stand before or after the subcommand, and a repeated one keeps its last value;
// `--world` differs, because it goes back among the words. `error` is written only on the paths
// that return nothing.
std::optional<StoryOrder> ParseStoryOrder(int argc, char** argv, std::string& error) {
    StoryOrder o;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A switch that takes a value is recognised only when another argument follows. As the
        // last argument it falls through to the "--" branch further down and is reported there as
        // incomplete.
        if ((a == "--budget" || a == "--frames") && i + 1 < argc) {
            const std::string v = argv[++i];
            // n refers to the order's own field, so from_chars writes the number in place. 0 is
            // accepted and a negative number is not.
            int& n = a == "--budget" ? o.budget : o.frames;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
                error = "bad " + a + " " + v;
                return std::nullopt;
            }
        } else if ((a == "--assets" || a == "--data" || a == "--script") && i + 1 < argc) {
            (a == "--assets" ? o.assets : a == "--data" ? o.data : o.script) = argv[++i];
        } else if (a == "--skip-at" && i + 1 < argc) {
            const std::string v = argv[++i];
            double t = 0;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), t);
            if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(t) || t < 0) {
                error = "--skip-at must be a time in seconds, not \"" + v + "\"";
                return std::nullopt;
            }
            o.skipAt = t;
        } else if (a == "--npc" && i + 1 < argc) {
            const std::string v = argv[++i];
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.npc);
            if (ec != std::errc() || end != v.data() + v.size() || o.npc < 1 || o.npc > 999) {
                error = "--npc must be a character id from 1 to 999, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--to" && i + 1 < argc) {
            const std::string v = argv[++i];
            o.to = ParsePoint(v);
            if (!o.to) {
                error = "--to must be X,Y, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--world" && i + 1 < argc) {
            // The switch and its number are kept as two words so that the form check below can
            // demand their place: `state --world 2` gives three words in the expected order, while
            // `--world 2 state` matches no form and is refused.
            words.push_back("--world");
            words.push_back(argv[++i]);
        } else if (a == "--wiring") {
            o.wiring = true;
        } else if (a.rfind("--", 0) == 0) {
            error = "unknown or incomplete option " + a;
            return std::nullopt;
        } else {
            words.push_back(a);
        }
    }
    if (words.size() == 2 && words[0] == "cutscene") {
        o.cutscene = words[1];
        // The name becomes a file of the cut-scene folder: a plain name only.
        const bool plain = !o.cutscene.empty() && o.cutscene.size() <= 64 &&
                           std::all_of(o.cutscene.begin(), o.cutscene.end(),
                                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
        if (!plain) {
            error = "cutscene needs a cut-scene name (letters, digits, '_' and '-'), not \"" + o.cutscene + "\"";
            return std::nullopt;
        }
        return o;
    }
    if (words.size() == 2 && words[0] == "dialog") {
        const std::string& v = words[1];
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.dialog);
        if (ec != std::errc() || end != v.data() + v.size() || o.dialog < 1) {
            error = "dialog needs an area, task or dialog id, not \"" + v + "\"";
            return std::nullopt;
        }
        return o;
    }
    if (words.size() == 1 && words[0] == "tasks") {
        o.tasks = true;
        return o;
    }
    if (words.size() == 1 && (words[0] == "walk" || words[0] == "npc")) {
        o.walk = true;
        // Both switches or neither: npc stays 0 until `--npc` sets it, since that switch takes
        // nothing below 1. `walk` alone passes, `walk --npc 3` fails because only one side is
        // true, and the word `npc` demands both.
        if ((o.npc != 0) != o.to.has_value() || (words[0] == "npc" && o.npc == 0)) {
            error = "the character run needs both --npc N and --to X,Y";
            return std::nullopt;
        }
        return o;
    }
    // The cutscene, dialog, tasks and walk forms have returned by now, so this concerns state,
    // scene, worlds and unknown words.
    if (o.npc != 0 || o.to) {
        error = "--npc and --to belong to walk";
        return std::nullopt;
    }
    if (words.size() == 3 && (words[0] == "state" || words[0] == "scene") && words[1] == "--world") {
        (words[0] == "state" ? o.state : o.scene) = true;
        // Dropping the subcommand leaves "--world" and the number. The number is then words[1],
        // just as in `worlds N`, and one check below serves all three forms.
        words.erase(words.begin());
    } else if (words.size() != 2 || words[0] != "worlds") {
        error = words.empty() ? "no subcommand" : "expected: worlds N, walk, npc, state --world N, scene --world N, tasks, cutscene NAME or dialog ID";
        return std::nullopt;
    }
    const std::string& n = words[1];
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), o.world);
    // The upper bound of 99 matches the two digits that AreaConfigLocation prints.
    if (ec != std::errc() || p != n.data() + n.size() || o.world < 1 || o.world > 99) {
        error = "world must be a number from 1 to 99, not \"" + n + "\"";
        return std::nullopt;
    }
    return o;
}

// The error_code form of remove_all reports a failed removal without throwing, which a destructor
// must not do. A folder named in the order leaves owned false and stays on disk.
ScratchData::~ScratchData() {
    std::error_code ec;
    if (owned) fs::remove_all(path, ec);
}

// The content folder checked and the data folder taken (a scratch folder,
// removed with data, when none is named); none, the reason on stderr, when
// either fails.
std::unique_ptr<engine::DataFolderLock> OpenFolders(const StoryOrder& o, ScratchData& data) {
    std::error_code ec;
    if (!fs::is_directory(o.assets, ec)) {
        std::cerr << "tessily_story: no content folder " << o.assets << "\n";
        return nullptr;
    }
    if (o.data.empty()) {
        // The process id gives two runs at the same time a scratch folder each.
        data.path = fs::temp_directory_path() / ("tessily_story_" + std::to_string(::getpid()));
        data.owned = true;
    } else {
        data.path = o.data;
    }
    // data.path is filled in before the lock is tried, so a scratch folder is removed even when
    // locking fails. A caller that declares its ScratchData before the returned lock destroys the
    // lock first and removes the folder afterwards.
    auto lock = std::make_unique<engine::DataFolderLock>(data.path.string());
    if (!lock->ok()) {
        std::cerr << "tessily_story: " << lock->error() << "\n";
        return nullptr;
    }
    // What the run keeps of the player (preferences, the device id) goes there too, never under the user's home.
    engine::Application::SetDataRoot(fs::absolute(data.path, ec).string());
    return lock;
}

// A world's area configuration, as the world configuration names it.
std::string AreaConfigLocation(int32_t world) {
    // World 2 gives "AreaConfig/AreaConfig_W02". For the accepted worlds 1 to 99 the text is 25
    // characters long and fits the buffer with its terminator.
    char location[32];
    std::snprintf(location, sizeof location, "AreaConfig/AreaConfig_W%02d", world);
    return location;
}

// Prepare, collect, load, process and ready, as the world's batch loader runs them.
void LoadBatch(const std::vector<storyworld::ISceneTableBatchLoading*>& members, storyworld::BatchTableList& list) {
    // Each stage is finished for the whole batch before the next begins, so a member can rely on
    // what the others did in an earlier stage. The list filled while collecting is the same one
    // handed to processing.
    for (auto* m : members) m->PrepareTable().get();
    for (auto* m : members) m->CollectTablePaths(list);
    for (auto* m : members) m->ProcessTable(list);
    for (auto* m : members) m->TableReadyAndClearTmp();
}

// A script of the run, read and checked: 0, or 1 (the file cannot be read)
// or 2 (it is no JSON or a step's field is wrong), the reason on stderr.
int ReadScript(const fs::path& path, bool (*check)(const nlohmann::json&, std::string&), nlohmann::json& script) {
    // `script` is assigned only on success; with answer 1 or 2 the caller's value is left as it
    // was.
    std::string text;
    if (!engine::FileReader::ReadAll(path.string(), text)) {
        std::cerr << "tessily_story: cannot read " << path.string() << "\n";
        return 1;
    }
    std::string error;
    std::optional<nlohmann::json> read = tools::ReadStoryScript(text, path.string(), check, error);
    if (!read) {
        std::cerr << "tessily_story: " << error << "\n";
        return 2;
    }
    script = std::move(*read);
    return 0;
}


// The value is widened to double before rounding, so the result prints short in JSON: 0.1f is
// about 0.1000000015 as a double, becomes 1000.000015, rounds to 1000 and comes back as 0.1.
double Round4(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

}  // namespace tools
