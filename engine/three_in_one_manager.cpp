/*
 * Keeps the single open view and its counters in one shared instance; opening stores the request,
 * closing hands the reason to its callback.
 */
#include "engine/three_in_one_manager.h"

#include <utility>

namespace engine {

ThreeInOneManager& ThreeInOneManager::Instance() {
    static ThreeInOneManager m;
    return m;
}

void ThreeInOneManager::Reset() { Instance() = ThreeInOneManager(); }

void ThreeInOneManager::Open4ThreeInOneView(ThreeInOneViewRequest request) {
    // A view opened over an open one replaces it without its finish.
    _open = std::move(request);
    ++_openCount;
}

void ThreeInOneManager::SetFurnitureProgress(int32_t current, int32_t count) {
    if (current >= count) current = count = 0;
    _progressCurrent = current;
    _progressCount = count;
}

void ThreeInOneManager::Close(ThreeInOneFinishReason reason) {
    if (!_open) return;
    // The callback is taken out and the view cleared first, so a view opened from inside the
    // callback is still open afterwards.
    auto done = std::move(_open->onFinish);
    _open.reset();
    curSelectStateReason = reason;
    if (done) done(reason);
}

}  // namespace engine
