#include "match3/scene/res_releaser.h"

#include <algorithm>

namespace Core {

ResReleaser& ResReleaser::Instance() {
    static ResReleaser instance;
    return instance;
}

void ResReleaser::removeTracker(IResTracker* tracker) {
    auto it = std::find(trackers.begin(), trackers.end(), tracker);
    if (it != trackers.end()) trackers.erase(it);
}

void ResReleaser::releaseAllTracker() {
    // A release may register or remove trackers; walk by index over a live list.
    for (size_t i = 0; i < trackers.size();) {
        IResTracker* t = trackers[i];
        if (t == nullptr || !t->isAlive()) {
            trackers.erase(trackers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        t->release();
        ++i;
    }
}

}  // namespace Core
