#pragma once
// The home scene built from its description under the content folder: the
// root with the scene world controller, the sea, and one child per scene
// with its iso world, camera controller and scene; the rooms' function
// buildings get their click routers (the main world adds its own when it
// starts). The scripts load it as "HomeScene.Load(path)". Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace home {

class INewHomeSystemDataManager;
class IsoWorld;
class SceneFuncObjClickScene;
class SceneRoomBehavior;
class SceneWorldBehavior;
class SceneWorldController;

class HomeSceneLoader {
public:
    HomeSceneLoader();
    ~HomeSceneLoader();
    HomeSceneLoader(const HomeSceneLoader&) = delete;
    HomeSceneLoader& operator=(const HomeSceneLoader&) = delete;

    // The content folder the descriptions are read from, and the data manager
    // the scenes load their blocks through.
    void SetSource(std::string assets, INewHomeSystemDataManager* dataManager);
    // Builds the scene of a description (a path inside the content folder);
    // empty, or why not. A second load replaces the first scene.
    std::string Load(const std::string& path);
    // Before the camera goes: the scenes' camera controllers still call it as
    // they are switched off.
    void Destroy();

    // The scene description the entry script loads, inside the content folder.
    static constexpr const char* SceneFile = "scene/home_scene.json";
    // Puts the tile values of the scene of `worldId` in the content folder's
    // scene description on an iso world, for the programs and tests that
    // build a world without the scene; values the description leaves out stay
    // the iso world's. Empty, or why the description could not be used.
    static std::string ApplyTiles(const std::string& assets, int32_t worldId, IsoWorld& iso);

    engine::GameObject* root = nullptr;
    SceneWorldBehavior* main = nullptr;
    SceneRoomBehavior* room = nullptr;
    SceneWorldController* controller = nullptr;
    // The scenes' node names, in the description's order.
    std::vector<std::string> names;

private:
    std::string _assets;
    INewHomeSystemDataManager* _dataManager = nullptr;
    std::vector<std::unique_ptr<SceneFuncObjClickScene>> _clickScenes;
};

}  // namespace home
