#pragma once
// Plays a gift's build cut-scene: loads it by name, holds touches and the
// characters it uses while it plays, and lets them go when it stops.

#include <functional>
#include <memory>
#include <string>

#include "runtime/core/task.h"

namespace engine {
class CutscenePlayer;
}
namespace AssetBundleMgr {
class AssetRequestHandle;
}

namespace storyworld {

class GiftFurnitureTimelineController {
public:
    GiftFurnitureTimelineController() = default;
    GiftFurnitureTimelineController(const GiftFurnitureTimelineController&) = delete;
    GiftFurnitureTimelineController& operator=(const GiftFurnitureTimelineController&) = delete;
    virtual ~GiftFurnitureTimelineController();

    // True once the cut-scene plays; onFinish runs when it stops. False (and
    // onFinish never called) for a name that is empty, does not start with a
    // digit, or does not load.
    Framework::Tasks::Task<bool> Play(std::string timelineAssetName, std::function<void()> onFinish);
    // The installed cut-scene player, or null.
    static engine::CutscenePlayer* TimelineMgr();
    static void MarkEmptyAssetName();
    virtual void Dispose();

    bool _timelinePlaying = false;

private:
    void OnStop(bool realFinish, const std::function<void()>& onFinish);
    void ReleaseHandle();
    AssetBundleMgr::AssetRequestHandle* _tlHandle = nullptr;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace storyworld
