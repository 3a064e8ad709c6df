#pragma once
// The checks of the JSON scripts tessily_story plays: the walk (walk_w2.json),
// the state run's frames (state_w<N>.json, --script) and the home scene's
// camera walk (home_scene.json). A script that
// passes its check has every field the run reads, of its type and inside
// its range, so the run's reads never throw and no number is cut to fit;
// one that fails names its file, the step and the field.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tools {

// The whole walk: world, the areas it opens, walker, furniture changes,
// covers, talk and props.
bool CheckWalkScript(const nlohmann::json& script, std::string& error);
// The state run: its camera and frames (camera, patches, level).
bool CheckStateScript(const nlohmann::json& script, std::string& error);
// The home scene's description as the worlds run reads it: its modules,
// texts, worlds, click files, characters and scripted camera walk.
bool CheckHomeSceneScript(const nlohmann::json& script, std::string& error);

// The script of text parsed and checked; nothing, the reason prefixed by
// name, when it is no JSON or fails the check.
std::optional<nlohmann::json> ReadStoryScript(std::string_view text, const std::string& name,
                                              bool (*check)(const nlohmann::json&, std::string&), std::string& error);

}  // namespace tools
