#pragma once
// Plays a journey script through the worlds' entries, one JSON line a step,
// and keeps where it is in the data folder: a run resumes at the step after
// the last one whose line went out, and a journey played to its end starts
// its next round from the first step over the worlds' saved states.
// Main thread only.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/wiring_report.h"
#include "tools/shared/journey_script.h"

namespace journey {

// Where a journey is, as saved after each step.
struct Progress {
    std::string digest;
    int64_t round = 1;
    int64_t next = 0;  // the step to play next
    // A level step whose play was about to be saved: the step, the plays the
    // player state counts once that save is whole, and the step's level line.
    // Saved before the player state, so a run killed between that save and
    // the step's line finds the play saved and prints its line, not playing
    // it again.
    struct SavedPlay {
        int64_t step = 0;
        int64_t plays = 0;
        nlohmann::ordered_json line;
    };
    std::optional<SavedPlay> levelPlay;

    static constexpr const char* kFile = "/Journey/journey_state.json";
    // Nothing stored: the first step of the first round. False, with the
    // reason, for a stored state that does not read or is another script's.
    static bool Load(const std::string& dataFolder, const Script& script, Progress& out, bool& resumed,
                     std::string& error);
    bool Save(const std::string& dataFolder, std::string& error) const;
};

struct Context {
    std::string assets;      // the content folder (home/, merge/, levels/ under it)
    std::string dataFolder;  // the player's persistent files
    std::string storyAssets; // the story content's built folder (empty: no story world)
    std::string storyError;  // why there is none: a story step fails with it
    // Told once a level's play has ended, before the player state is saved:
    // the level's line and the plays the state counts with this one; false,
    // with `error`, stops the play unsaved.
    using BeforeLevelSave = std::function<bool(const nlohmann::ordered_json& line, int64_t plays, std::string& error)>;
    // The client's level play with the robot; the level's result line, or
    // nothing with `error`.
    std::function<std::optional<nlohmann::ordered_json>(int32_t level, const BeforeLevelSave& beforeSave, std::string& error)>
        playLevel;
    // The plays the saved player state counts.
    std::function<int64_t()> savedPlays;
    // How the game server's connection ended since the login, told once;
    // nothing while it holds (or without one).
    std::function<std::optional<std::string>()> gameServerLost;
};

class Runner {
public:
    explicit Runner(Context context);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Plays the steps from `progress` on, writing each line to `out` and the
    // progress after it; false, with `error`, at the first step that failed.
    bool Run(const Script& script, Progress& progress, FILE* out, std::string& error);
    // A file a save wrote whole; shown on the line of the step that made it.
    void NoteSave(const std::string& path);
    // {"home": {...}, "story": {...}, "merge": {...}}: what each world's entry installed.
    nlohmann::ordered_json Wiring() const;

private:
    struct Line;
    bool Home(const Step& step, Line& line, std::string& error);
    bool Story(const Step& step, Line& line, std::string& error);
    bool Level(const Step& step, Progress& progress, Line& line, std::string& error);
    bool Merge(const Step& step, Line& line, std::string& error);
    bool EnterHome(Line& line, std::string& error);
    bool OpenMerge(const Step& step, Line& line, std::string& error);
    bool MergeItems(const Step& step, Line& line, std::string& error);
    void CloseMerge();
    // Leaves the story world, keeping its entry's report; noted on the line given.
    void CloseStory(Line* line = nullptr);

    struct Worlds;
    Context _context;
    std::unique_ptr<Worlds> _worlds;
    std::vector<std::string> _saves;
};

// A report's items as one object, {name: set}, in install order.
nlohmann::ordered_json WiringObject(const WiringReport& report);

}  // namespace journey
