#pragma once
// Whether the host shows a tutorial step; false until the host installs a query.

#include <functional>

namespace Core {

class GuideBridge {
public:
    static void SetIsGuideIsOn(std::function<bool()> query);
    static bool IsGuideIsOn();
};

}  // namespace Core
