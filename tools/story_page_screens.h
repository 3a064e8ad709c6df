#pragma once
// The sample screens of a cut-scene run: the cut-scene's pack packaged from
// "cutscenes/<name>_pack.json" of the content folder (pictures and object
// templates by key), a Lua machine with the page modules' bindings running
// "Lua/PageScreens.lua" once per frame, and one line per page event raised
// ("event": id, name, data) and per step the screens take.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class StoryPageScreens;

struct StoryPageScreensDeleter {
    void operator()(StoryPageScreens* s) const;
};
using StoryPageScreensPtr = std::unique_ptr<StoryPageScreens, StoryPageScreensDeleter>;

// Null, with the reason on stderr, when the screens' script cannot run; the
// screens answer until the returned object goes.
StoryPageScreensPtr OpenStoryPageScreens(const std::string& assets, const std::string& data, const std::string& name,
                                         std::function<double()> now,
                                         std::function<void(nlohmann::ordered_json)> line);
