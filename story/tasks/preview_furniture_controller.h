#pragma once
// Shows or hides story furniture for a preview by furniture id. Each request
// changes the node at once and is applied again at the next check, at most
// about a second later, after the scene has settled its own patches.

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/core/singleton_instance_base.h"

namespace storyworld {
class IFurnitureWorld;
}

namespace story {

class PreviewFurnitureController : public Global::SingletonInstanceBase {
public:
    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }
    void Update() override;

    // The loaded story world; none means nothing is changed.
    void SetWorld(storyworld::IFurnitureWorld* world) { world_ = world; }
    // The story world loaded now, asked at each change when none was set
    // (installed by the story world's entry).
    static inline std::function<storyworld::IFurnitureWorld*()> LoadedWorld;
    // Game time in seconds; the engine's scaled time unless a test sets it.
    std::function<float()> Clock;

    void ShowFurniture(int64_t fid);
    void ShowPreviewFurniture(const std::vector<int64_t>& fids);
    void DestroyFurniture(int64_t fid);
    void DestroyPreviewFurniture(const std::vector<int64_t>& fids);
    void ChangeFurnitureState(int64_t fid, bool show);

    const std::vector<int64_t>& WaitShow() const { return previewWaitShowList; }
    const std::vector<int64_t>& WaitDestroy() const { return previewWaitDestroyList; }

private:
    float Now() const;

    bool _isInitialized = false;
    float lastCheckTime = 0.0f;
    std::vector<int64_t> previewWaitShowList;
    std::vector<int64_t> previewWaitDestroyList;
    storyworld::IFurnitureWorld* world_ = nullptr;
};

}  // namespace story
