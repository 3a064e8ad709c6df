#pragma once
// The task cut-scenes of `tessily_story tasks`: a task whose row names an
// Animation plays the cut-scene of that name from <assets>/cutscenes/ on the
// task cut-scene module, its dialogs on the headless dialog screen (one JSON
// line per line said and per finished dialog). The scripts drive it:
// "CS.StoryCutscenes.DialogScreen" is the screen's controller and
// "CS.StoryCutscenes.PlayFrames(fn)" plays frames of 1/30 s of virtual time,
// calling fn after each, until it returns true (false when a minute of
// frames passes first).

#include <functional>
#include <memory>
#include <string>

#include "tools/shared/story_dialog_screen.h"

namespace Lua {
class Env;
}

class StoryTaskCutscenes {
public:
    // `lines`: where the dialog screen's lines go (none: stdout).
    explicit StoryTaskCutscenes(std::string assets, StoryDialogScreen::LineSink lines = {});
    ~StoryTaskCutscenes();
    StoryTaskCutscenes(const StoryTaskCutscenes&) = delete;
    StoryTaskCutscenes& operator=(const StoryTaskCutscenes&) = delete;

    // Offers "StoryCutscenes", the dialog module and screen, the task
    // cut-scene module, and the modules the driver requires from <assets>/Lua.
    void Install(Lua::Env& lua);
    // The world's frame (one story::StoryFrame::Step that moves the run's
    // clock, the world's characters with it), run for each played frame;
    // without one a played frame is a story frame of no world on the task
    // line's clock.
    void OnFrame(std::function<void(float dt)> step) { _onFrame = std::move(step); }

private:
    std::string _assets;
    std::unique_ptr<StoryDialogScreen> _screen;
    std::function<void(float)> _onFrame;
};
