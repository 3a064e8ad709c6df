#pragma once
// The sample screens of a cut-scene run: the cut-scene's pack packaged from
// "cutscenes/<name>_pack.json" of the content folder (pictures, object
// templates, videos and sounds by key), a Lua machine with the page and
// dialog modules' bindings running "Lua/PageScreens.lua" and the dialog
// screen module "Lua/DialogScreen.lua" (over the headless dialog screen,
// which prints the lines said) once per frame of `frameSeconds`, one line per
// step the screens take, and what the page events carry as the run prints them.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace Core::Event {
class GameEvent;
}

class CutsceneRunPackage;
class StoryPageScreens;

struct StoryPageScreensDeleter {
    void operator()(StoryPageScreens* s) const;
};
using StoryPageScreensPtr = std::unique_ptr<StoryPageScreens, StoryPageScreensDeleter>;

// Null, with the reason on stderr, when the screens' script cannot run; the
// screens answer until the returned object goes.
// The cut-scene's pack joins the run's package, which must not be open yet.
StoryPageScreensPtr OpenStoryPageScreens(const std::string& assets, const std::string& name,
                                         float frameSeconds, std::function<double()> now,
                                         std::function<void(nlohmann::ordered_json)> line, CutsceneRunPackage& package);

// The data of a choice, page, illustration or name-editor event as the run
// prints it; false for another event.
bool StoryPageEventData(const Core::Event::GameEvent& e, nlohmann::ordered_json& data);
