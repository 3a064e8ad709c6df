#pragma once
// The fishing port: an unlockable building; unlocked, a tap opens fishing.

#include "home/features/base_func_build_manager.h"
#include "home/features/home_feature_host.h"
#include "runtime/core/event_manager.h"

namespace home {

class Port : public BaseFuncBuild {
public:
    bool NeedUpdate() const override { return true; }
    bool NeedUnlock() const override { return true; }
    // Fishing opens in the own home only.
    void OnClick() override {
        if (IHomeFeatureHost::Current().FriendAccess()) return;
        BaseFuncBuild::OnClick();
        Core::Event::EventManager::Instance()->DispatchEvent(kOpenFishingHudView);
    }
    static constexpr uint32_t kOpenFishingHudView = 12400;
};

class PortManager final : public BaseFuncBuildManager<Port> {
public:
    bool NeedUpdate() const override { return true; }
};

}  // namespace home
