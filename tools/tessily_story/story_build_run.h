#pragma once
// What `tessily_story cutscene` shows of a cut-scene that changes the world:
// with world-building tracks in it, the sample story world is loaded before
// the cut-scene is prepared, and one JSON line is printed per queued patch
// (area, node, type, value), per change of a watched node's cover, for the
// pick-one-of-three answer (the scripts' choice screen gives it) and the variant that
// plays, for a skip asked by --skip-at, and the area's node styles at the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CutsceneRunPackage;

namespace story {
class TimelineManager;
}

class StoryBuildRun {
public:
    // The cut-scene time of --skip-at (negative: none).
    static inline double SkipAt = -1;

    // Loads the sample world when the named cut-scene needs one.
    // The world's sections join the run's package, which it opens.
    StoryBuildRun(const std::string& assets, const std::string& data, const std::string& name, std::function<double()> now,
                  CutsceneRunPackage& package);
    ~StoryBuildRun();
    StoryBuildRun(const StoryBuildRun&) = delete;
    StoryBuildRun& operator=(const StoryBuildRun&) = delete;
    // False when the cut-scene needs the world and it did not load.
    bool ok() const;
    // After each frame of the run (which is the world's frame as well).
    void Frame(story::TimelineManager& manager);
    // Before the run's last line: the final node styles.
    void End();

private:
    struct State;
    std::unique_ptr<State> state_;
};
