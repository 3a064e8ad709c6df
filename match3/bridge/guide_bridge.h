#pragma once
// Whether the host shows a tutorial step; false until the host installs a query.

#include <functional>

namespace Core {

class GuideBridge {
public:
    static void SetIsGuideIsOn(std::function<bool()> query);
    static bool IsGuideIsOn();
    // Whether the host's current window covers the board; false without a query.
    static void SetIsCurrentWindowDirty(std::function<bool(bool ignoreSession, bool ignoreImmersive)> query);
    static bool IsCurrentWindowDirty(bool ignoreSession, bool ignoreImmersive);
};

}  // namespace Core
