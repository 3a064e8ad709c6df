#pragma once
// One flight of an object along a fly path: per leg a Catmull-Rom path tween
// with the leg's ease, a spin about the local z axis and a scale curve. The
// curve-data assets are loaded by name once and cached for the whole run (a
// failed load too). A flight works on its own copy of the legs, pinned to
// its start and end, so flights of one asset never disturb each other.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/vector.h"
#include "runtime/core/task.h"
#include "runtime/core/time_manager.h"
#include "runtime/motion/fly_path_asset.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

namespace Core {

class FlyPathControl : public std::enable_shared_from_this<FlyPathControl> {
public:
    // Typed asynchronous asset load by key: calls done with the loaded object
    // (a FlyPathAssetPtr when it is a curve-data asset) or an empty value.
    using AssetLoader = std::function<void(const std::string& key, std::function<void(std::any)> done)>;
    static void SetAssetLoader(AssetLoader loader);
    static bool HasAssetLoader();

    // Assets by the name as requested (with or without ".asset").
    static std::map<std::string, FlyPathAssetPtr>& FlyPathDataDic();
    // At once when cached; else loads name (+ ".asset") and caches the result.
    static Framework::Tasks::Task<void> LoadFlyPathConfig(std::string name);

    // Loads when needed and starts the movement; returns once it has started
    // (or failed: an invalid asset is logged and nothing moves).
    Framework::Tasks::Task<void> Play(engine::Transform* targetObj, engine::Vector3 start, engine::Vector3 end,
                                      std::string flyPathData, bool resetScale);
    // Stops where the object is: no completion, duration back to 0.
    void Destroy();

    bool inFlyPath() const { return _inFlyPath; }
    float flyDuration() const { return _flyDuration; }
    const std::vector<FlyPathConfig>& flyPathConfigs() const { return _flyPathConfigs; }

    engine::Vector3 startPos{};
    engine::Vector3 endPos{};

private:
    void StartFlight(const FlyPathAsset& asset, bool resetScale);
    void ScaleStep();

    engine::Transform* _target = nullptr;
    engine::ObjectRef<engine::GameObject> _targetRef;
    std::vector<FlyPathConfig> _flyPathConfigs;
    bool _inFlyPath = false;
    float _flyDuration = 0;
    float _scalex = 1;
    float _scaley = 1;
    std::shared_ptr<Core::Manager::ICancel> timer;
    engine::SequencePtr seqPath;
    engine::SequencePtr seqRotate;
    float _scaleTime = 0;
    int _index = 0;
};

}  // namespace Core
