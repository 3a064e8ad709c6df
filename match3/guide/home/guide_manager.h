#pragma once
// The home guide service: owns the guides by guide type (always registered
// under 0), forwards the scripts' requests to the current one and steps it
// every frame. Completion is kept per guide data path for the app's run only.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "match3/guide/home/guide.h"
#include "runtime/core/singleton_instance_base.h"

namespace Core {

class GuideManager final : public Global::SingletonInstanceBase {
public:
    ~GuideManager() override;
    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return true; }
    void Update() override;

    void Setup(int32_t guideType);
    void SetCurGuideType(int32_t guideType);
    void ClearGuide();
    void Trigger(int32_t triggerId);
    int32_t TriggerImmediate(int32_t triggerId, int32_t& type);
    bool CanTrigger(int32_t triggerId);
    void Exit(bool clearTriggerQueue);
    void ExitExtraGuide();
    int32_t GetTriggerId() const;
    int32_t GetCurrentGuideId() const;
    bool IsOn() const;
    bool IsExited() const;
    bool InForcedBlackMaskGuide() const;
    void OnSceneLoaded();

    std::shared_ptr<IGuide> guide;

private:
    IGuide* Ready() const { return guide && guide->IsInitialized() ? guide.get() : nullptr; }

    std::shared_ptr<IGuideEvent> _guideEvent;
    std::unordered_map<int32_t, std::shared_ptr<IGuide>> _guides;
    CompletedGuides _completedGuides;
    CompletedGroups _completedGroups;
    int _sceneLoadedHandle = 0;
};

}  // namespace Core
