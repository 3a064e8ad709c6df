#pragma once
// The cottage: an unlockable house; unlocked, a tap opens its screen.

#include "home/features/base_func_build_manager.h"
#include "runtime/core/event_manager.h"

namespace home {

class Cottage : public BaseFuncBuild {
public:
    bool NeedUpdate() const override { return true; }
    bool NeedUnlock() const override { return true; }
    // Also in a friend's home.
    void OnClick() override {
        BaseFuncBuild::OnClick();
        Core::Event::EventManager::Instance()->DispatchEvent(kOnClickCottageView, functionId);
    }
    static constexpr uint32_t kOnClickCottageView = 12500;
};

class CottageManager final : public BaseFuncBuildManager<Cottage> {
public:
    bool NeedUpdate() const override { return true; }
};

}  // namespace home
