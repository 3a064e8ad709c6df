#pragma once
// The release build's debug overlay: panels that report their state in a box
// of their own. The overlay is closed in this build, so registering a panel
// keeps nothing.

#include <cstdint>
#include <vector>

namespace Core {

class IReleaseDebugInfoMsg {
public:
    virtual ~IReleaseDebugInfoMsg() = default;
    virtual bool IsEnabled() const = 0;
    virtual void OnGui() = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual float Rate() const = 0;
    virtual void SetRate(float rate) = 0;
};

class ReleaseDebugInfoMgr {
public:
    static constexpr bool isOpen = false;
    static void AddReleaseDebugInfo(IReleaseDebugInfoMsg* msg) {
        if (isOpen && msg != nullptr) msgs().push_back(msg);
    }
    static const std::vector<IReleaseDebugInfoMsg*>& Messages() { return msgs(); }

private:
    static std::vector<IReleaseDebugInfoMsg*>& msgs() {
        static std::vector<IReleaseDebugInfoMsg*> list;
        return list;
    }
};

}  // namespace Core
