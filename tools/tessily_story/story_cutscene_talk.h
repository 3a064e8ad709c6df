#pragma once
// What `tessily_story cutscene` adds for the cut-scenes that talk and wait:
// one line for every application event raised (id, name, data), the skip
// button's enabling, the music's pauses and resumes, the sounds played, the
// video's skip (pressed 2 s after its button shows). The black screen's
// overlays are answered at once; the dialogs are the sample screens' (see
// story_page_screens.h). The events are heard from the making on, before any
// screen that answers them.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

namespace story {
class TimelineManager;
}

class CutsceneTalkRun {
public:
    using Line = std::function<void(nlohmann::ordered_json)>;
    CutsceneTalkRun(std::function<double()> now, Line line);
    ~CutsceneTalkRun();
    CutsceneTalkRun(const CutsceneTalkRun&) = delete;
    CutsceneTalkRun& operator=(const CutsceneTalkRun&) = delete;

    // After the run has set the skip button's callbacks.
    void Watch(story::TimelineManager& manager);
    // Once per frame, after the cut-scene's step and the engine's frame.
    void Frame();

private:
    struct State;
    std::unique_ptr<State> _state;
};
