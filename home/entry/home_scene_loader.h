#pragma once
// The home scene built from its description under the content folder: the
// root with the scene world controller, the sea, and one child per scene
// with its iso world, camera controller and scene; the rooms' function
// buildings get their click routers (the main world adds its own when it
// starts). The scripts load it as "HomeScene.Load(path)". Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace home {

class INewHomeSystemDataManager;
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
