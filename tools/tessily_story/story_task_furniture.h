#pragma once
// The furniture side of `tessily_story tasks`: what the player sees of the
// world's furniture as the task line plays. The scripts reach it as
// "CS.StoryTaskFurniture": Begin(task) brings the task's furniture into view
// through the world's camera controller (a "camera" line: the furniture, and
// where the camera stands once its move is over) and takes a look at each
// node's style; End(task) tells the nodes whose style changed since (a
// "built" line). Each frame it tells a furniture starting or stopping its
// blink ("twinkle") and the style choice's openings and confirmations
// ("choice").

#include <cstdint>
#include <functional>
#include <memory>

namespace Lua {
class Env;
}
namespace story {
class StoryWorldHost;
}

class StoryTaskFurniture {
public:
    // `frame`: one frame of the run's world and characters.
    StoryTaskFurniture(story::StoryWorldHost& host, std::function<void(float dt)> frame);
    ~StoryTaskFurniture();
    StoryTaskFurniture(const StoryTaskFurniture&) = delete;
    StoryTaskFurniture& operator=(const StoryTaskFurniture&) = delete;

    void Install(Lua::Env& lua);
    // After each frame: the blinks that started or stopped.
    void Step();

private:
    struct State;
    std::unique_ptr<State> s_;
};
