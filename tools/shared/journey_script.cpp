/*
 * Turns the JSON text of a journey into a Script, refusing the whole text at the first step that
 * does not fit. ReadScript loads the file and passes it to ParseScript, which checks a step's
 * world and action against Actions, copies its other members into args and then checks the values
 * that world uses. MergeDrag serves both as the check of a merge step and as the way to get its
 * gesture. Failures return nullopt with the reason in error.
 */
#include "tools/shared/journey_script.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"

namespace journey {

namespace {
// 1048576 bytes. ReadScript gives this limit to the file reader; ParseScript puts no limit on the
// length of text handed to it directly.
constexpr size_t kMaxScriptBytes = size_t{1} << 20;
constexpr size_t kMaxSteps = 1000;
constexpr int64_t kMaxCell = 10000;
// How far from the scene's origin a tap in the story world may go: past the worlds laid side by side.
constexpr double kMaxStoryPoint = 100000;
// The largest unsigned 32-bit value, 2^32 - 1, held in 64 bits so that Within can compare it
// without wrapping.
constexpr int64_t kMaxConfigId = 4294967295;

// A whole number from least to most (1e20, 2.5 or "7" are none).
bool Within(const nlohmann::ordered_json& v, int64_t least, int64_t most) {
    const auto n = engine::JsonNumber<int64_t>(v);
    return n && *n >= least && *n <= most;
}

// The value an error refuses, as it names it: ", not 1e+20"; empty when the step has none.
std::string Was(const nlohmann::ordered_json& args, const char* key) {
    const auto it = args.find(key);
    return it == args.end() ? "" : ", not " + engine::JsonValueText(*it);
}
}  // namespace

// An empty list is how ParseScript recognises an unknown world, so a world added here needs at
// least one action. Both the map and the empty list are static, which keeps the returned reference
// valid after the call.
const std::vector<std::string>& Actions(const std::string& world) {
    static const std::map<std::string, std::vector<std::string>> actions = {
        {"home", {"enter", "tap", "edit", "leave"}},
        {"story", {"switch", "task", "dialog", "cutscene", "style", "tap"}},
        {"level", {"play"}},
        {"merge", {"open", "merge", "close"}},
    };
    static const std::vector<std::string> none;
    const auto it = actions.find(world);
    return it == actions.end() ? none : it->second;
}

// The error set here does not say which step failed; ParseScript puts the name and the step number
// in front of it.
std::optional<tools::MergeGesture> MergeDrag(const Step& step, std::string& error) {
    const auto cell = [&](const char* key) {
        const auto it = step.args.find(key);
        return it != step.args.end() && it->is_array() && it->size() == 2;
    };
    // The shape has to be settled before the cells are indexed: step is const, and reading a
    // missing key or element of const JSON is undefined.
    if (!cell("from") || !cell("to")) {
        error = "a merge step drags \"from\" [row, col] \"to\" [row, col]";
        return std::nullopt;
    }
    // Checked as the board's program checks a drag of its gesture order.
    const nlohmann::json drag = {{"drag", {step.args["from"][0], step.args["from"][1], step.args["to"][0], step.args["to"][1]}}};
    std::string why;
    // A drag from [2, 3] to [2, 4] is passed as {"steps": [{"drag": [2, 3, 2, 4]}]}, so the cell
    // values are judged by the gesture reader and its reason is passed on.
    auto read = tools::MergeGesture::Read(nlohmann::json{{"steps", {drag}}}.dump(), "the merge", why);
    if (!read) {
        error = "a merge step's cells: " + why;
        return std::nullopt;
    }
    // One drag was written into the order, so the first gesture is this step's.
    return read->front();
}

std::optional<Script> ReadScript(const std::string& path, std::string& error) {
    std::string text;
    if (auto r = engine::FileReader::ReadAll(path, text, kMaxScriptBytes); !r) {
        error = "cannot read the journey " + path + ": " + r.reason;
        return std::nullopt;
    }
    return ParseScript(text, path, error);
}

std::optional<Script> ParseScript(const std::string& text, const std::string& name, std::string& error) {
    // The ordered type keeps members as they were written, which the digest at the end depends on.
    nlohmann::ordered_json doc;
    // Where the text stops reading, or the number no double holds: the parser's own words.
    if (std::string why; !engine::ParseJson(text, doc, why)) {
        error = name + " is not JSON: " + why;
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = name + ": not a journey {\"steps\": [...]}";
        return std::nullopt;
    }
    if (doc["steps"].empty() || doc["steps"].size() > kMaxSteps) {
        error = name + ": a journey has 1 to " + std::to_string(kMaxSteps) + " steps";
        return std::nullopt;
    }
    Script script;
    for (size_t i = 0; i < doc["steps"].size(); ++i) {
        const auto& s = doc["steps"][i];
        // Steps are counted from 1 in errors: index 0 is reported as "step 1".
        const std::string at = name + ": step " + std::to_string(i + 1) + ": ";
        if (!s.is_object() || !s.contains("world") || !s["world"].is_string() || !s.contains("do") ||
            !s["do"].is_string()) {
            error = at + "not a step {\"world\": ..., \"do\": ...}";
            return std::nullopt;
        }
        Step step;
        step.world = s["world"].get<std::string>();
        step.action = s["do"].get<std::string>();
        const auto& actions = Actions(step.world);
        if (actions.empty()) {
            error = at + "no world \"" + step.world + "\"";
            return std::nullopt;
        }
        if (std::find(actions.begin(), actions.end(), step.action) == actions.end()) {
            error = at + "the " + step.world + " does not \"" + step.action + "\"";
            return std::nullopt;
        }
        // Copied before the checks below, because they, Was and MergeDrag all read from args. A
        // member that no check looks at stays in args as written.
        for (const auto& [key, value] : s.items())
            if (key != "world" && key != "do") step.args[key] = value;
        if (step.world == "level") {
            const auto level = step.args.find("level");
            if (level == step.args.end() || !Within(*level, 1, 100000)) {
                error = at + "a level step names its \"level\" (1 to 100000)" + Was(step.args, "level");
                return std::nullopt;
            }
        }
        // The board may be left out, and this applies to every merge action, not just the drag;
        // only its type is checked here.
        if (step.world == "merge" && step.args.contains("board") && !step.args["board"].is_string()) {
            error = at + "a merge step's \"board\" is the name of a board" + Was(step.args, "board");
            return std::nullopt;
        }
        // The gesture is dropped and just the verdict is used. The step keeps its cells in args,
        // from which MergeDrag can build the gesture again.
        if (step.world == "merge" && step.action == "merge" && !MergeDrag(step, error)) {
            error = at + error;
            return std::nullopt;
        }
        if (step.world == "story") {
            // The story world, the task and the furniture a step names, checked before they reach the world.
            struct Bound {
                const char* key;
                int64_t most;
                bool needed;
            };
            // Built anew for each step because the needed flags depend on its action. A value that
            // is not needed is still held to its range when present, so a "switch" step with
            // "task": 0 is refused.
            const Bound bounds[] = {{"storyWorld", 99, false},
                                    {"task", 999999999, step.action == "task"},
                                    {"fid", 999999999999999, step.action == "style"},
                                    {"style", 15, false}};
            for (const Bound& b : bounds) {
                const auto value = step.args.find(b.key);
                if (value == step.args.end() && !b.needed) continue;
                // A style may be 0, while the other three start at 1. A style step with a good
                // "fid" and "style": 16 fails with "is a number (0 to 15), not 16".
                const int64_t least = std::string_view(b.key) == "style" ? 0 : 1;
                if (value == step.args.end() || !Within(*value, least, b.most)) {
                    error = at + "a story " + step.action + " step's \"" + b.key + "\" is a number (" + std::to_string(least) +
                            " to " + std::to_string(b.most) + ")" + Was(step.args, b.key);
                    return std::nullopt;
                }
            }
        }
        if (step.world == "story" && step.action == "tap") {
            // A point of the world, as far as the worlds reach.
            const auto point = step.args.find("at");
            const auto inWorld = [](const nlohmann::ordered_json& v) {
                // Read as a double, unlike the whole-number cells of the home, so [-100000, 250.5]
                // passes and [100001, 0] does not.
                const auto n = engine::JsonNumber<double>(v);
                return n && std::abs(*n) <= kMaxStoryPoint;
            };
            // The tests run left to right: the array and its size are confirmed before either
            // element is read.
            if (point == step.args.end() || !point->is_array() || point->size() != 2 || !inWorld((*point)[0]) || !inWorld((*point)[1])) {
                error = at + "a story tap step's \"at\" is a point [x, y] (-" + std::to_string(static_cast<int>(kMaxStoryPoint)) + " to " +
                        std::to_string(static_cast<int>(kMaxStoryPoint)) + ")" + Was(step.args, "at");
                return std::nullopt;
            }
        }
        if (step.world == "home") {
            // The home's cells and its furniture, checked before they reach the world.
            for (const char* key : {"cell", "at", "openZone"}) {
                // These keys are optional here whatever the home action is; a missing one is
                // skipped, and one that is present must be two whole numbers, both ends of the
                // range included.
                const auto cell = step.args.find(key);
                if (cell == step.args.end()) continue;
                if (!cell->is_array() || cell->size() != 2 || !Within((*cell)[0], 0, kMaxCell) ||
                    !Within((*cell)[1], 0, kMaxCell)) {
                    error = at + "\"" + key + "\" is a cell [x, y] (0 to " + std::to_string(kMaxCell) + ")" + Was(step.args, key);
                    return std::nullopt;
                }
            }
            const auto furniture = step.args.find("furniture");
            if (furniture != step.args.end() && !Within(*furniture, 1, kMaxConfigId)) {
                error = at + "\"furniture\" is a config object id (1 to " + std::to_string(kMaxConfigId) + ")" +
                        Was(step.args, "furniture");
                return std::nullopt;
            }
        }
        script.steps.push_back(std::move(step));
    }
    // Taken over the steps written out again from the parsed document, so spacing and members
    // beside "steps" do not change it. Reordering the members inside a step does.
    script.digest = engine::AssetPackage::Md5Hex(doc["steps"].dump());
    return script;
}

}  // namespace journey
