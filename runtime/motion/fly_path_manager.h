#pragma once
// Flies objects along named fly paths (for the scripts and the farm's
// harvest effect). A registry service; the current flight of each name is
// kept until a newer flight of the name replaces it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "runtime/motion/fly_path_control.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Core {

class FlyPathManager : public Global::SingletonInstanceBase {
public:
    void Init() override;
    bool IsInitialized() const override { return _isInitialized; }
    void OnDestroy() override;

    // Completes one frame after the movement started plus the flight's
    // duration divided by timeScale (which changes only this wait).
    Framework::Tasks::Task<void> PlayFlyPath(engine::Transform* targetObj, engine::Vector3 start, engine::Vector3 end,
                                             std::string flyPathData, bool resetScale, float timeScale);
    Framework::Tasks::Task<void> LoadFlyPathData(std::string flyPathData);
    float GetFlyDuration(const std::string& flyPathData);
    // True while the flight of that name is still in the air.
    bool IsFlyFinished(const std::string& flyPathData);
    void SetFlyFinish(const std::string& flyPathData);
    // flyPathName + "_" + the screen column (1..number) in which the position
    // is seen by the user-interface camera; the name alone without one.
    std::string GetHandleFlyPathName(int number, engine::Vector3 position, const std::string& flyPathName);

    // Loads every fly path the name source lists, ahead of use, cached under
    // its key (the name and ".asset"); without a source (the table layer
    // installs it) there is nothing to load.
    Framework::Tasks::Task<void> PreLoadFlyPathData();
    static void SetFlyPathNameSource(std::function<std::vector<std::string>()> source);

    // The user-interface camera (the UI manager installs it; none before).
    static void SetUiCameraProvider(std::function<engine::Camera*()> provider);

    std::shared_ptr<FlyPathControl> CurrentFlight(const std::string& name) const;

private:
    std::shared_ptr<FlyPathControl> Find(const std::string& name);
    bool _isInitialized = false;
    std::map<std::string, std::shared_ptr<FlyPathControl>> _flyPathDic;
};

}  // namespace Core
