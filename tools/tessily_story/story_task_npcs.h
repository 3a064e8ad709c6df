#pragma once
// The characters of `tessily_story tasks`: world 1 entered as the game enters
// a story world (the world switch through the story world's entry: its
// sections, furniture, covers, clicks and navigation maps from the content),
// its character manager the one the switch makes, whose task placement loads
// the characters from their packaged models; the task cut-scene module places
// through it at each cut-scene's end. The scripts reach it as
// "CS.StoryTaskNpcs" (Place(task): the task's characters, waited for) and
// the behaviour manager as "CS.NPCBehaviorManager", its cut-scenes read from
// <assets>/cutscenes/. JSON lines: "world" (what the switch brought in:
// areas, furniture shown, click areas, whether the maps are up), "npc_placed" (each present character's
// id, position and state), "timeline_play", "timeline_complete",
// "task_end", and the characters' balloons and props. The characters walk
// the world's navigation maps; each walk's way is an "npc" line ("path", its
// points).

#include <functional>
#include <memory>
#include <string>

namespace Lua {
class Env;
}
namespace config {
class FlatbufferObjManager;
}
namespace story {
class StoryWorldHost;
}

class StoryTaskNpcs {
public:
    StoryTaskNpcs(config::FlatbufferObjManager& tables, const std::string& assets, const std::string& data);
    ~StoryTaskNpcs();
    StoryTaskNpcs(const StoryTaskNpcs&) = delete;
    StoryTaskNpcs& operator=(const StoryTaskNpcs&) = delete;

    // Empty when the characters are up.
    const std::string& error() const;
    void Install(Lua::Env& lua);
    // One frame of the characters and their behaviour cut-scenes.
    void Step(float dt);
    // Runs after each of its frames (the world's furniture).
    void OnFrame(std::function<void()> after) { after_ = std::move(after); }
    // The world entered, none when it did not load.
    story::StoryWorldHost* WorldHost() const;

private:
    struct State;
    std::unique_ptr<State> s_;
    std::string error_;
    std::function<void()> after_;
};
