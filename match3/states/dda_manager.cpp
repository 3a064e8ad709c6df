#include "match3/states/dda_manager.h"

namespace Core {

DDAManager& DDAManager::Instance() {
    static DDAManager instance;
    return instance;
}

void DDAManager::SetLogic(GameLogic* level) { logic_ = level; }
void DDAManager::InitDDAProgress(int32_t targetCount) { trackers_ = targetCount > 0 ? targetCount : 0; }
void DDAManager::ResetDDA() {
    logic_ = nullptr;
    trackers_ = 0;
}

}  // namespace Core
