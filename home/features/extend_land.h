#pragma once
// A land-extension plot: the building over a locked zone being unlocked. It
// shows the extension's progress, selects itself on a tap (offering
// acceleration) and unselects on a later tap or drag, moves the zone to
// UnlockConfirm when the time is up, and completes the extension on the
// next tap: the extension ends, the zone opens, and when the zone refuses to
// open the extension building is deleted instead.

#include <functional>

#include "home/features/base_func_build_manager.h"
#include "home/terrain/terrain_forbidden_zone_data.h"

namespace home {

class IExtendDataManager;

class ExtendLand : public BaseFuncBuild {
public:
    static constexpr int32_t kProgressExtend = 1;
    static constexpr int32_t kActionEndExtend = 103;

    void Init(home::InstanceObject& object) override;
    void OnAssetLoaded() override;
    bool NeedUpdate() const override { return true; }
    void Update() override;
    void Reset() override;
    void Destroy() override;
    void OnClick() override;

    void UpdateExtendProgress();
    void Select();
    void Unselect();
    void TryUnselect() {
        if (_selected) _tryUnselect = true;
    }
    bool Selected() const { return _selected; }
    ForbiddenZoneState ZoneState() const { return _state; }

    std::function<void()> OnUpdate, OnSelect, OnUnselect;

private:
    void RegisterEvents();
    void DeregisterEvents();
    int64_t RemainingSecond() const;
    void ShowExtendProgress();
    void HideExtendProgress();

    IExtendDataManager* _extendDataManager = nullptr;
    uint32_t _updateProgressObserverId = 0;
    uint32_t _unselectObserverId = 0;
    int _tapHandle = 0;
    int _dragHandle = 0;
    bool _selected = false;
    bool _tryUnselect = false;
    bool _clickSelect = false;
    ForbiddenZoneState _state = ForbiddenZoneState::Invalid;
};

class ExtendLandManager final : public BaseFuncBuildManager<ExtendLand> {
public:
    bool NeedUpdate() const override { return true; }
};

}  // namespace home
