#pragma once
// The start-up code's periodic content version check, as the layers below
// start-up reach it: the boot installs the switch. Without one installed no
// periodic check runs, so there is nothing to switch.

#include <functional>
#include <mutex>
#include <utility>

namespace AssetBundleMgr {

class ContentVersionCheck {
public:
    static void SetSwitch(std::function<void(bool)> onOff) {
        std::lock_guard<std::mutex> lock(mutex());
        slot() = std::move(onOff);
    }
    static bool HasSwitch() {
        std::lock_guard<std::mutex> lock(mutex());
        return static_cast<bool>(slot());
    }
    // False when no switch is installed.
    static bool SetNeedUpdate(bool on) {
        std::function<void(bool)> onOff;
        {
            std::lock_guard<std::mutex> lock(mutex());
            onOff = slot();
        }
        if (!onOff) return false;
        onOff(on);
        return true;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::function<void(bool)>& slot() {
        static std::function<void(bool)> s;
        return s;
    }
};

}  // namespace AssetBundleMgr
