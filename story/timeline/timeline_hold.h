#pragma once
// A clip that holds the cut-scene until a screen answers remembers which play
// it held: an answer that comes after that play stopped (and maybe another
// began) must neither move the director nor set the player going again.

#include <cstdint>
#include <sstream>
#include <string>

#include "engine/timeline.h"
#include "story/timeline/timeline_manager.h"

namespace story {

struct TimelineHold {
    uint64_t generation = 0;
    engine::PlayableDirector* director = nullptr;
    bool taken = false;

    // The play the player is in now.
    static TimelineHold Take(engine::PlayableDirector* director) {
        TimelineHold h;
        if (TimelineManager* m = TimelineManager::Existing()) {
            h.generation = m->PlayGeneration();
            h.taken = true;
        }
        h.director = director;
        return h;
    }
    // The held play is still the one playing.
    bool Current() const {
        TimelineManager* m = TimelineManager::Existing();
        return taken && m != nullptr && m->PlayGeneration() == generation && !m->IsFinished() &&
               m->Director() == director;
    }
};

// What a clip's failure messages name it by: the stored clip's name and start.
struct ClipLabel {
    std::string name;
    double start = 0;
    std::string ToString() const {
        std::ostringstream s;
        s << "clip \"" << name << "\" at " << start << " s";
        return s.str();
    }
};

}  // namespace story
