#pragma once
// What the world switch stands in when the game enters a story world: the
// world behaviour's object (its root the characters stand under), the click
// world the scene's tap objects go to, the main camera with its controller,
// and the character
// tables of the world switched to. Build attaches the world through the
// story world's entry (its services, its home scene's tables and clicks);
// the end detaches it before the world goes. Main thread only; one at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "story/entry/story_frame.h"

namespace config {
class FlatbufferObjManager;
}
namespace Lua {
class Env;
}
namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace storyworld {
class BaseCameraController;
class HomeClickMgr;
class IsometricWorld;
class IsometricWorldBehavior;
class SectionInfoManager;
class VirtualWorld;
}  // namespace storyworld

namespace story {

class NpcControllerManager;

class StoryWorldHost {
public:
    struct Parts {
        // The world's tables and sections; both outlive the host.
        config::FlatbufferObjManager* tables = nullptr;
        storyworld::SectionInfoManager* sections = nullptr;
    };

    StoryWorldHost();
    ~StoryWorldHost();
    StoryWorldHost(const StoryWorldHost&) = delete;
    StoryWorldHost& operator=(const StoryWorldHost&) = delete;

    // The character tables of the world to switch to, loaded ahead of the
    // switch (before Build; none loaded: the world has no characters); false
    // when they did not load.
    bool LoadCharacterTables(config::FlatbufferObjManager& tables, int32_t worldId);
    // Makes the world behaviour and its neighbours and attaches them.
    void Build(Parts parts);
    // The switch's answer; its loading goes on over the frames.
    bool Switch(int32_t worldId);
    // The home scene's world switcher, as its template in `folder` carries it
    // ("HomeSceneQuor", its clouds and shared objects beside it), on the main
    // camera and its controller, its scripts run in `lua` (which outlives the
    // host). The game's story worlds are entered through it: the scripts'
    // loader it asks switches this world. Null with the reason when the
    // template does not load.
    storyworld::VirtualWorld* BuildSwitcher(const std::string& folder, Lua::Env& lua, std::string& error);
    storyworld::VirtualWorld* Switcher() const;
    // One frame of the world as the game runs it (StoryFrame::Step), the
    // caller's clock moved first when given.
    void Frame(float seconds, const StoryFrame::ClockAdvance& advance = nullptr);
    // Frames until the world's loading ended (at most `frames`); true once it has.
    bool Settle(int frames, float seconds);
    int LoadingsEnded() const { return _loadingsEnded; }
    // The main camera moves to (x, y) and the world's render grid streams in
    // what it sees, as at the end of a camera move.
    void LookAt(float x, float y);
    // The switched world's character manager gets the world's task placement
    // and the behaviour cut-scenes their root; false without a manager or
    // when the world's task records did not load.
    bool AttachCharacters(int32_t worldId);

    storyworld::IsometricWorld* World() const;
    storyworld::IsometricWorldBehavior* Behaviour() const { return _behaviour; }
    storyworld::HomeClickMgr& Clicks();
    engine::GameObject* Root() const { return _root; }
    engine::Camera* Camera() const { return _camera; }
    // The main camera's controller, the world behaviour's camera controller.
    storyworld::BaseCameraController* CameraController() const { return _cameraController; }

private:
    struct Owned;
    std::unique_ptr<Owned> _owned;
    engine::GameObject* _root = nullptr;
    storyworld::IsometricWorldBehavior* _behaviour = nullptr;
    engine::Camera* _camera = nullptr;
    storyworld::BaseCameraController* _cameraController = nullptr;
    config::FlatbufferObjManager* _tables = nullptr;
    int _loadingsEnded = 0;
};

}  // namespace story
