#pragma once
// The home of a journey: entered through the home world's entry as the game
// enters it (the entry script, the scene world manager, frames until the
// first blocks are shown), played by touches through the touch system, its
// edited blocks kept in the data folder. The home's content package stands
// in for the client's while the home's scene is shown; the client's comes
// back when the scene is unloaded. As in the game, a level unloads only the
// home's scene: the entry, its scripts and their data stay, and the home is
// entered again through them. Main thread only.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/wiring_report.h"
#include "tools/shared/journey_script.h"

namespace journey {

class JourneyHome {
public:
    // `assets`: the home's content folder; `dataFolder`: the player's files.
    JourneyHome(std::string assets, std::string dataFolder);
    ~JourneyHome();
    JourneyHome(const JourneyHome&) = delete;
    JourneyHome& operator=(const JourneyHome&) = delete;

    // Until WorldReady; false, with the reason, when the home cannot be shown.
    bool Enter(nlohmann::ordered_json& happened, std::string& error);
    // The home's scene taken down for another scene; false when none was shown.
    bool UnloadScene();
    // A tap on the cell of a function building, outside the edit mode.
    bool Tap(const Step& step, nlohmann::ordered_json& happened, std::string& error);
    // The edit mode: a bought furniture taken from the shop and placed.
    bool Edit(const Step& step, nlohmann::ordered_json& happened, std::string& error);
    // Out of the edit mode; the edited blocks kept.
    bool Leave(nlohmann::ordered_json& happened, std::string& error);
    WiringReport Wiring() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace journey
