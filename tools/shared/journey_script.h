#pragma once
// The journey script of tessily_client --journey: the steps a player takes
// through the worlds, one a line of output. A script is one JSON object:
//   {"steps": [{"world": "home", "do": "enter"}, {"world": "level", "do": "play", "level": 1}, ...]}
// "world" is one of "home", "story", "level", "merge"; "do" one of that
// world's actions (Actions); any other key of a step is its argument.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/shared/merge_gesture.h"

namespace journey {

struct Step {
    std::string world;
    std::string action;
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

struct Script {
    std::vector<Step> steps;
    // A digest of the steps: a resumed run refuses a state left by another script.
    std::string digest;
};

// The actions a world takes; empty for a world that is none.
const std::vector<std::string>& Actions(const std::string& world);

// A merge step's drag, {"from": [row, col], "to": [row, col]}; nothing,
// with the reason, for cells that are not the board's.
std::optional<tools::MergeGesture> MergeDrag(const Step& step, std::string& error);

// The whole script, checked before anything runs; nothing, with the reason
// (the file, the step and what is wrong), for a script that is none.
std::optional<Script> ReadScript(const std::string& path, std::string& error);
std::optional<Script> ParseScript(const std::string& text, const std::string& name, std::string& error);

}  // namespace journey
