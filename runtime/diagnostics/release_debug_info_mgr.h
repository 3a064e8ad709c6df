#pragma once
// The release builds' on-screen debug overlay: a toggle and, while shown,
// one box per enabled message, stacked down the screen in columns. Adding
// messages is switched off in this build (isOpen), so the list stays empty
// unless a developer fills it directly. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "runtime/platform/mono_singleton.h"

namespace Global {

class IReleaseDebugInfoMsg {
public:
    virtual ~IReleaseDebugInfoMsg() = default;
    virtual bool IsEnabled() const = 0;
    virtual void OnGui() = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual float Rate() const = 0;
    virtual void Rate(float rate) = 0;
};

class ReleaseDebugInfoMgr : public HotUpdate::MonoSingleton<ReleaseDebugInfoMgr> {
public:
    static constexpr bool isOpen = false;
    static void AddReleaseDebugInfo(std::shared_ptr<IReleaseDebugInfoMsg> msg);

    struct GuiItem {
        std::string kind;  // "Toggle" or "Box"
        engine::Rect rect{};
    };
    // Draws the overlay: what it placed, in order.
    std::vector<GuiItem> OnGUI();

    std::vector<std::shared_ptr<IReleaseDebugInfoMsg>> _msgs;
    float rate = 1;
    bool _isAwake = false;
    bool _isShow = false;
    engine::Rect _isShowToggerRect{0, 0, 100, 40};
};

}  // namespace Global
