#pragma once
// The story world of a journey: switched to through the story world's entry
// as the game switches (the world behaviour, its clicks and camera, the
// character tables of the world, every service the entry attaches), over the
// story content's built tables and section packs. Its templates stand in for
// the client's content package while the world is shown; the client's comes
// back when it is left. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/wiring_report.h"
#include "tools/shared/journey_script.h"

namespace journey {

class JourneyStory {
public:
    // `assets`: the story content's built folder; `dataFolder`: the player's files.
    JourneyStory(std::string assets, std::string dataFolder);
    ~JourneyStory();
    JourneyStory(const JourneyStory&) = delete;
    JourneyStory& operator=(const JourneyStory&) = delete;

    // Switches into the world and waits for its loading to end; false, with
    // the reason, when the world cannot be shown. A second call does nothing.
    bool Enter(int32_t worldId, nlohmann::ordered_json& happened, std::string& error);
    // The world set up for a task: its furniture and its characters placed.
    bool Task(const Step& step, nlohmann::ordered_json& happened, std::string& error);
    // The task line's current task played (opening the player's task archive
    // first, as the scripts do): started, its cut-scene with its dialogs
    // played to its end, submitted, and the archive stored.
    bool PlayTask(const Step& step, nlohmann::ordered_json& happened, std::string& error);
    // The style choice of one furniture: opened by its long tap, a style
    // confirmed and kept; `saved` gets the files keeping it wrote.
    bool Style(const Step& step, nlohmann::ordered_json& happened, std::vector<std::string>& saved, std::string& error);
    // A tap at a point of the world ("at" [x, y]) as a player's finger taps
    // there: the furniture it picks and the tap events the world raised.
    bool Tap(const Step& step, nlohmann::ordered_json& happened, std::string& error);
    // The entry's report, read while the world is shown.
    WiringReport Wiring() const;
    // The worlds the content's worlds table ("Worlds.bin") holds, in its order;
    // nothing, with the reason, when the table does not load.
    static std::optional<std::vector<int32_t>> Worlds(const std::string& assets, std::string& error);

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace journey
